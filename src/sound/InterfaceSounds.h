// The cues of the mission dialog: comms on and off as it opens and closes, and three text cues the
// mission code plays. Each cue's sound object is made on its first play.
#pragma once
#include <memory>
#include <string>

namespace Ogre { class SceneManager; }
class SoundObject;

class InterfaceSounds
{
public:
    enum Cue { COMMS_ON, COMMS_OFF, TEXT_SOUND_0, TEXT_SOUND_1, TEXT_SOUND_2, CUE_COUNT };

    explicit InterfaceSounds(Ogre::SceneManager* sceneManager);
    ~InterfaceSounds();
    InterfaceSounds(const InterfaceSounds&) = delete;
    InterfaceSounds& operator=(const InterfaceSounds&) = delete;

    void playCommsOn() { playCue(COMMS_ON); }
    void playCommsOff() { playCue(COMMS_OFF); }
    void playTextSound0() { playCue(TEXT_SOUND_0); }
    void playTextSound1() { playCue(TEXT_SOUND_1); }
    void playTextSound2() { playCue(TEXT_SOUND_2); }
    // Stops the three text cues (their tails play).
    void stopTextSounds();

    // The cue's sound object, null until it was first played successfully.
    SoundObject* getCue(Cue cue) const;
    // The cue's word ("commsOn00" ...), which is also its sound's id.
    static const char* getCueWord(Cue cue);
    // The cue's sound name: its word for the first live set, prefixed for sets alive at the same time, so
    // two sets never ask the sound library for the same name.
    std::string getCueName(Cue cue) const;

private:
    void playCue(Cue cue);

    Ogre::SceneManager* mSceneManager;
    std::unique_ptr<SoundObject> mCues[CUE_COUNT];
    int mSlot;
};
