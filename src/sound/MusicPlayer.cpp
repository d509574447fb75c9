#include "sound/MusicPlayer.h"

#include "common/Log.h"
#include "common/SceneQueries.h"
#include "data/DefinitionManager.h"
#include "data/MusicDefinition.h"
#include "platform/Sound.h"
#include "sound/NameSlots.h"

namespace
{
const char* const TrackBaseName = "GameMusic";
constexpr float FadeOutSeconds = 1.0f;

MusicPlayer* gCurrentPlayer = nullptr;

// The players alive now (see NameSlots).
NameSlots& liveSlots()
{
    static NameSlots slots;
    return slots;
}
} // namespace

MusicPlayer::MusicPlayer(Ogre::SceneManager* sceneManager)
    : mSceneManager(sceneManager), mSoundManager(SoundManager::getSingletonPtr()), mSlot(liveSlots().take())
{
    if (mSoundManager)
        mSoundsToken = mSoundManager->getSoundsToken();
    mTrackName = mSlot == 0 ? std::string(TrackBaseName) : TrackBaseName + ("/" + std::to_string(mSlot));
    gCurrentPlayer = this;
}

MusicPlayer::~MusicPlayer()
{
    stopMusic();
    liveSlots().release(mSlot);
    if (gCurrentPlayer == this)
        gCurrentPlayer = nullptr;
}

MusicPlayer* MusicPlayer::getCurrent()
{
    return gCurrentPlayer;
}

bool MusicPlayer::soundsAlive() const
{
    return mSoundManager && !mSoundsToken.expired();
}

Sound* MusicPlayer::getTrack() const
{
    return soundsAlive() ? mTrack : nullptr;
}

void MusicPlayer::playMusic(int musicId)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const MusicDefinition* music = definitions ? definitions->getMusic(musicId) : nullptr;
    if (!music)
        return;
    if (music == mCurrent && getTrack())
    {
        // Starts it again only when it has ended: a track still playing goes on as it is, and a fade-out
        // under way runs to its end.
        if (!mTrack->isPlaying())
            mTrack->play();
        return;
    }
    stopMusic();
    if (!soundsAlive())
        return;
    mTrack = mSoundManager->createSound(mTrackName, music->musicFile, true, music->bLooping, false, mSceneManager);
    // A track the library could not make does not count as loaded: the next play of the id tries again.
    if (!mTrack)
    {
        logMessage("Music '" + music->objectID + "' not played: its track '" + music->musicFile +
                   "' could not be made");
        return;
    }
    mCurrent = music;
    mTrack->setVolume(music->defaultVolume);
    mTrack->setSoundType(SOUND_MUSIC);
    setUnpickable(mTrack);
    mTrack->disable3D(true);
    mTrack->play();
}

void MusicPlayer::stopMusic()
{
    if (Sound* track = getTrack())
    {
        track->stop();
        mSoundManager->destroySound(track);
    }
    mTrack = nullptr;
    mCurrent = nullptr;
}

void MusicPlayer::fadeOutMusic()
{
    if (Sound* track = getTrack())
        track->startFade(false, FadeOutSeconds, FADE_END_STOP);
}
