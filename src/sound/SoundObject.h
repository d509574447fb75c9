// Game sounds built from sound definitions: one kind per SoundType, each deciding how repeated plays
// behave (restart, keep looping, overlap from a pool, play the files in order or shuffled). A definition
// may name a tail sound that plays once whenever a started sound is stopped or faded out.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Ogre { class SceneManager; class SceneNode; }
class Sound;
class SoundDefinition;
class SoundManager;

class SoundObject
{
public:
    SoundObject(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode,
                const SoundDefinition* definition, SoundManager* soundManager);
    virtual ~SoundObject();
    SoundObject(const SoundObject&) = delete;
    SoundObject& operator=(const SoundObject&) = delete;

    virtual void play();
    virtual void stop();
    virtual void fadeOut(float seconds);

    const std::string& getName() const { return mName; }
    const SoundDefinition* getDefinition() const { return mDefinition; }
    // Whether the object was started and not stopped since, not whether its sound still sounds.
    bool isPlaying() const { return mPlaying; }
    Sound* getCurrent() const { return mCurrent; }
    Sound* getTail() const { return mTail; }

protected:
    // A new sound of the library set up from the definition and attached to the node; null when the
    // library could not make it.
    Sound* createInstance(const std::string& instanceName, const std::string& fileName, bool loop);
    void destroyInstance(Sound* instance);
    void startTail();
    // False once the sound manager has destroyed the sounds this object made (it went, or dropped all
    // its sounds): the object then plays nothing and leaves its stale pointers alone.
    bool soundsAlive() const { return mSoundManager && !mSoundsToken.expired(); }

    std::string mName;
    Ogre::SceneManager* mSceneManager;
    Ogre::SceneNode* mAttachNode;
    const SoundDefinition* mDefinition;
    SoundManager* mSoundManager;
    std::weak_ptr<const void> mSoundsToken;
    Sound* mTail = nullptr;
    Sound* mCurrent = nullptr;
    bool mPlaying = false;
};

// Each play restarts its one sound.
class BasicSoundObject : public SoundObject
{
public:
    BasicSoundObject(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode,
                     const SoundDefinition* definition, SoundManager* soundManager);
    ~BasicSoundObject() override;
    void play() override;
};

// One loop that a second play leaves running.
class LoopingSoundObject : public SoundObject
{
public:
    LoopingSoundObject(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode,
                       const SoundDefinition* definition, SoundManager* soundManager);
    ~LoopingSoundObject() override;
    void play() override;
};

// A pool of instances that grows only when a play would cut off one still sounding.
class MultiSoundObject : public SoundObject
{
public:
    ~MultiSoundObject() override;
    void play() override;
    // Lets the current instance play to its end.
    void stop() override;
    // One more instance of the first file, appended to the pool; null when the library cannot make it.
    virtual Sound* addInstance();

    size_t getNumInstances() const { return mInstances.size(); }
    Sound* getInstance(size_t index) const { return index < mInstances.size() ? mInstances[index] : nullptr; }
    const std::vector<std::string>& getFiles() const { return mFiles; }

protected:
    MultiSoundObject(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode,
                     const SoundDefinition* definition, SoundManager* soundManager);
    // One instance per file, named after its position; instances that cannot be made are left out.
    void createPool();
    // The pool's next instance name (the object's name and the pool size, or the next number free).
    std::string nextInstanceName() const;
    Sound* appendInstance(const std::string& fileName);

    std::vector<Sound*> mInstances;
    std::vector<std::string> mFiles;
    size_t mNext = 0;
};

// Plays one file chosen at random when the object is made.
class PickOneSoundObject : public MultiSoundObject
{
public:
    PickOneSoundObject(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode,
                       const SoundDefinition* definition, SoundManager* soundManager);
};

// Plays the files in their order, wrapping around.
class SequenceSoundObject : public MultiSoundObject
{
public:
    SequenceSoundObject(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode,
                        const SoundDefinition* definition, SoundManager* soundManager);
};

// Plays every file once in a fresh random order per cycle.
class RandomSequenceSoundObject : public MultiSoundObject
{
public:
    RandomSequenceSoundObject(const std::string& name, Ogre::SceneManager* sceneManager,
                              Ogre::SceneNode* attachNode, const SoundDefinition* definition,
                              SoundManager* soundManager);
    void play() override;
    // An instance of a file drawn at random; it joins the pool, not the current cycle.
    Sound* addInstance() override;

private:
    void refillQueue();
    std::vector<Sound*> mQueue;
};

// A new sound object of the kind the definition's sound type names, owned by the caller; null for an id
// without a definition, a definition without files or an unknown sound type.
SoundObject* createSound(int soundId, const std::string& name, Ogre::SceneManager* sceneManager,
                         Ogre::SceneNode* attachNode);
SoundObject* createSound(const SoundDefinition* definition, const std::string& name,
                         Ogre::SceneManager* sceneManager, Ogre::SceneNode* attachNode);
