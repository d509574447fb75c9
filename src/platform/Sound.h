// Sound playback over OpenAL with Ogg Vorbis files.
//
// The manager is the one sound system of the process. A sound is a movable object: attached to a scene
// node it follows the node; the listener follows whatever node it is attached to (the active camera's).
// Every sound has a channel (effects, voice, music) whose volume and on/off switch apply on top of its
// own volume. Without a sound device the manager runs silently: sounds are still made, accept every
// call and report that they are not playing.
#pragma once
#include <OgreMovableObject.h>
#include <OgreAxisAlignedBox.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre { class Camera; class SceneManager; class SceneNode; }
struct ALCdevice_struct;
struct ALCcontext_struct;

enum SoundChannel { SOUND_EFFECTS = 0, SOUND_VOICE = 1, SOUND_MUSIC = 2, SOUND_CHANNEL_COUNT = 3 };

// OpenAL's AL_LINEAR_DISTANCE, for callers that do not include OpenAL.
constexpr int SOUND_LINEAR_DISTANCE = 0xD003;

// What happens when a fade has run its time.
enum SoundFadeEnd { FADE_END_NOTHING = 0, FADE_END_PAUSE = 1, FADE_END_STOP = 2 };

class SoundManager;
struct SoundData;
struct SoundStream;

class Sound : public Ogre::MovableObject
{
public:
    static const Ogre::String MOVABLE_TYPE;

    const std::string& getFileName() const { return mFileName; }

    // Plays from the start when stopped, continues when paused, nothing when already playing.
    void play();
    void stop();
    void pause();
    bool isPlaying() const;
    bool isPaused() const { return mPaused; }

    // Fades the volume in from 0 or out to 0 over the given seconds; at the end `endAction` runs.
    void startFade(bool fadeIn, float seconds, SoundFadeEnd endAction = FADE_END_NOTHING);
    bool isFading() const { return mFadeTime > 0.0f; }

    void setVolume(float volume);
    float getVolume() const { return mVolume; }
    void setMaxDistance(float distance);
    float getMaxDistance() const { return mMaxDistance; }
    void setReferenceDistance(float distance);
    float getReferenceDistance() const { return mReferenceDistance; }
    void setRolloffFactor(float factor);
    void setLoop(bool loop);
    bool isLooping() const { return mLoop; }
    // When every source is busy, a queued sound waits for a free one instead of being dropped.
    void setAddToQueue(bool queue) { mAddToQueue = queue; }
    bool isAddToQueue() const { return mAddToQueue; }
    void setSoundType(int channel);
    int getSoundType() const { return mChannel; }
    // A non-positional sound plays at the listener whatever its node does (music).
    void disable3D(bool disable);
    bool is3DDisabled() const { return mDisable3D; }
    // Length of the file in seconds (0 when it could not be read).
    float getDuration() const;

    // Ogre::MovableObject
    const Ogre::String& getMovableType() const override { return MOVABLE_TYPE; }
    const Ogre::AxisAlignedBox& getBoundingBox() const override { return mBounds; }
    Ogre::Real getBoundingRadius() const override { return 0; }
    void _updateRenderQueue(Ogre::RenderQueue*) override {}
    void visitRenderables(Ogre::Renderable::Visitor*, bool = false) override {}

private:
    friend class SoundManager;
    Sound(SoundManager* manager, const std::string& name, const std::string& fileName,
          std::shared_ptr<SoundData> data, bool stream, bool loop);
    ~Sound() override;

    void update(float seconds);
    void applyGain();
    void applyPosition();
    void applyDistances();
    bool startSource();
    void releaseSource();
    void refillStream();
    float effectiveGain() const;

    SoundManager* mManager;
    std::string mFileName;
    std::shared_ptr<SoundData> mData;
    std::unique_ptr<SoundStream> mStream;
    unsigned int mSource = 0;
    bool mHasSource = false;
    bool mLoop;
    bool mPaused = false;
    bool mQueued = false;
    bool mAddToQueue = false;
    bool mDisable3D = false;
    int mChannel = SOUND_EFFECTS;
    float mVolume = 1.0f;
    float mMaxDistance = 1000000.0f;
    float mReferenceDistance = 1.0f;
    float mRolloff = 1.0f;
    float mFadeGain = 1.0f;
    float mFadeFrom = 1.0f;
    float mFadeTo = 1.0f;
    float mFadeTime = 0.0f;
    float mFadeElapsed = 0.0f;
    SoundFadeEnd mFadeEnd = FADE_END_NOTHING;
    Ogre::AxisAlignedBox mBounds;
};

// Stands where the player hears from; attach it to the active camera's node.
class SoundListener : public Ogre::MovableObject
{
public:
    static const Ogre::String MOVABLE_TYPE;
    SoundListener();
    const Ogre::String& getMovableType() const override { return MOVABLE_TYPE; }
    const Ogre::AxisAlignedBox& getBoundingBox() const override { return mBounds; }
    Ogre::Real getBoundingRadius() const override { return 0; }
    void _updateRenderQueue(Ogre::RenderQueue*) override {}
    void visitRenderables(Ogre::Renderable::Visitor*, bool = false) override {}

private:
    Ogre::AxisAlignedBox mBounds;
};

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    static SoundManager* getSingletonPtr();

    // Opens the named device (the default one when that name is unknown). False when no device
    // could be opened: the manager then carries on silently.
    bool init(const std::string& deviceName = "", int maxSources = 200, int queueListSize = 64,
              Ogre::SceneManager* sceneManager = nullptr);
    bool hasDevice() const { return mDevice != nullptr; }
    // An OpenAL distance model constant (AL_LINEAR_DISTANCE ...).
    void setDistanceModel(int model);
    void setSceneManager(Ogre::SceneManager* sceneManager) { mSceneManager = sceneManager; }
    Ogre::SceneManager* getSceneManager() const { return mSceneManager; }

    // A new sound of that name playing the file (a path, or a name found in OGRE's resource groups).
    // Null (and a log line) when the name is taken or the file is missing or unreadable.
    Sound* createSound(const std::string& name, const std::string& fileName, bool stream = false,
                       bool loop = false, bool preBuffer = false, Ogre::SceneManager* sceneManager = nullptr);
    // Stops, detaches and destroys a sound made above; null is ignored.
    void destroySound(Sound* sound);
    void destroyAllSounds();
    // Expires when the sounds made so far go (destroyAllSounds, or this manager's end). Holders of sound
    // pointers keep it to know whether theirs still exist: unlike the manager's address, which a new
    // manager may take over, an expired token never comes back to life.
    std::weak_ptr<const void> getSoundsToken() const { return mSoundsToken; }
    Sound* getSound(const std::string& name) const;
    bool hasSound(const std::string& name) const { return getSound(name) != nullptr; }
    size_t getNumSounds() const { return mSounds.size(); }

    void stopAllSounds();
    void pauseAllSounds();
    // Continues the sounds pauseAllSounds paused.
    void resumeAllSounds();

    // The master switch and volume.
    void setEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }
    void setMasterVolume(float volume);
    float getMasterVolume() const { return mMasterVolume; }
    void setChannelVolume(int channel, float volume);
    float getChannelVolume(int channel) const;
    void setChannelEnabled(int channel, bool enabled);
    bool isChannelEnabled(int channel) const;

    SoundListener* getListener() const { return mListener; }
    // Moves the listener to the node (detaching it from its former one); null just detaches it.
    void attachListener(Ogre::SceneNode* node);
    // Puts the listener on the camera's node, so the player hears from where the camera looks; a camera on
    // no node (or none) leaves the listener where it last was.
    void followCamera(const Ogre::Camera* camera);

    // Once a frame: fades, positions that follow nodes, streaming and the waiting queue.
    void update(float seconds);

    int getMaxSources() const { return static_cast<int>(mSources.size()); }
    int getNumFreeSources() const { return static_cast<int>(mFreeSources.size()); }

private:
    friend class Sound;
    bool acquireSource(unsigned int& source);
    void returnSource(unsigned int source);
    bool enqueue(Sound* sound);
    void dequeue(Sound* sound);
    void startQueued();
    void updateListener();
    void refreshGains();
    std::shared_ptr<SoundData> loadData(const std::string& fileName, bool stream);
    void closeDevice();

    ALCdevice_struct* mDevice = nullptr;
    ALCcontext_struct* mContext = nullptr;
    Ogre::SceneManager* mSceneManager = nullptr;
    std::map<std::string, Sound*> mSounds;
    std::shared_ptr<const void> mSoundsToken = std::make_shared<char>(0);
    std::map<std::string, std::weak_ptr<SoundData>> mDataCache;
    std::vector<unsigned int> mSources;
    std::vector<unsigned int> mFreeSources;
    std::vector<Sound*> mQueue;
    size_t mQueueLimit = 64;
    std::vector<Sound*> mPausedByManager;
    SoundListener* mListener = nullptr;
    bool mEnabled = true;
    float mMasterVolume = 1.0f;
    float mChannelVolume[SOUND_CHANNEL_COUNT] = {1.0f, 1.0f, 1.0f};
    bool mChannelEnabled[SOUND_CHANNEL_COUNT] = {true, true, true};
};
