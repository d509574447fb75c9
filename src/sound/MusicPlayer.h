// The one music track of a state: missions start a track by its music id, stop it or fade it out. The
// track is streamed on the music channel and heard the same wherever the listener is.
#pragma once
#include <memory>
#include <string>

namespace Ogre { class SceneManager; }
class MusicDefinition;
class Sound;
class SoundManager;

class MusicPlayer
{
public:
    // Becomes the process's current music player.
    explicit MusicPlayer(Ogre::SceneManager* sceneManager);
    // Stops and destroys the track; the process's current player stays when it is a newer one.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // The player constructed last and still alive, or null.
    static MusicPlayer* getCurrent();

    // An unknown id leaves the music as it is; the id already loaded plays again only when it has ended.
    void playMusic(int musicId);
    void stopMusic();
    // Over one second; the track stays loaded, so the same id later plays it again from its start.
    void fadeOutMusic();

    Sound* getTrack() const;
    const MusicDefinition* getCurrentMusic() const { return mCurrent; }
    // "GameMusic" for the first live player; players alive at the same time each get a name of their own,
    // because the sound library knows its sounds by name.
    const std::string& getTrackName() const { return mTrackName; }

private:
    bool soundsAlive() const;

    Ogre::SceneManager* mSceneManager;
    SoundManager* mSoundManager;
    std::weak_ptr<const void> mSoundsToken;
    Sound* mTrack = nullptr;
    const MusicDefinition* mCurrent = nullptr;
    int mSlot;
    std::string mTrackName;
};
