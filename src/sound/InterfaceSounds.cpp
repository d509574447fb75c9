/*
 * Plays the dialog's five cues through sound objects that are created on first use and then kept
 * until the set is destroyed. Each live set holds a number from a shared pool, and that number
 * goes into its sound names.
 */
#include "sound/InterfaceSounds.h"

#include "common/StringId.h"
#include "sound/NameSlots.h"
#include "sound/SoundObject.h"


namespace
{
// Indexed by the Cue value, so the order must match the enum.
const char* const CueWords[InterfaceSounds::CUE_COUNT] = {"commsOn00", "commsOff00", "textSound00",
                                                          "textSound01", "textSound02"};

// The cue sets alive now (see NameSlots).
NameSlots& liveSlots()
{
    static NameSlots slots;
    return slots;
}
} // namespace

InterfaceSounds::InterfaceSounds(Ogre::SceneManager* sceneManager)
    : mSceneManager(sceneManager), mSlot(liveSlots().take())
{
}

InterfaceSounds::~InterfaceSounds()
{
    // The sounds go before the number is released; otherwise a new set could take the number while
    // its names are still in use.
    for (auto& cue : mCues)
        cue.reset();
    liveSlots().release(mSlot);
}

const char* InterfaceSounds::getCueWord(Cue cue)
{
    return cue >= 0 && cue < CUE_COUNT ? CueWords[cue] : "";
}

std::string InterfaceSounds::getCueName(Cue cue) const
{
    // A prefix ending in '/' keeps the names apart whatever digits a sound object appends to them.
    const std::string word = getCueWord(cue);
    // Slot 1 gives "ui1/commsOn00".
    return mSlot == 0 ? word : "ui" + std::to_string(mSlot) + "/" + word;
}

SoundObject* InterfaceSounds::getCue(Cue cue) const
{
    return cue >= 0 && cue < CUE_COUNT ? mCues[cue].get() : nullptr;
}

void InterfaceSounds::playCue(Cue cue)
{
    std::unique_ptr<SoundObject>& object = mCues[cue];
    // The id comes from the plain word, so it is the same for every set. A failed creation leaves
    // the pointer empty, and the next play tries again.
    if (!object)
        object.reset(createSound(hashString(getCueWord(cue)), getCueName(cue), mSceneManager, nullptr));
    if (object)
        object->play();
}

void InterfaceSounds::stopTextSounds()
{
    for (Cue cue : {TEXT_SOUND_0, TEXT_SOUND_1, TEXT_SOUND_2})
        if (mCues[cue])
            mCues[cue]->stop();
}
