/*
 * Tests MusicPlayer and InterfaceSounds against a real SoundManager, with definitions and Ogg
 * files generated into a temporary folder. Players and cue sets are given only a scene: they reach
 * the sound and definition managers on their own, so both managers must exist before a play can
 * succeed. Time passes in two ways: mSounds.update moves fades on by a number of seconds, while
 * short sounds end in real time and are waited for with a sleep. The last test plays shipped
 * definitions from the game folder instead.
 */
#include "sound/InterfaceSounds.h"
#include "sound/MusicPlayer.h"

#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/MusicDefinition.h"
#include "platform/Sound.h"
#include "sound/OggEncoder.h"
#include "sound/SoundObject.h"
#include "support/HeadlessEngine.h"

#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A data folder of its own: three tracks (two looping, one short and played once) and the five cues,
// so that tracks can be made to end within a test.
struct MusicData
{
    // The root handed to DefinitionManager. The Ogg files lie directly in it and the XML
    // definitions below its Data folder.
    std::string dir;

    static const MusicData& get()
    {
        // Built on the first call and shared by the tests of this process; its destructor removes
        // the folder when the process exits.
        static const MusicData data;
        return data;
    }

private:
    MusicData()
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir = (fs::temp_directory_path() / ("kv-music-" + std::to_string(::getpid()))).string();
        fs::create_directories(dir + "/Data/Music");
        fs::create_directories(dir + "/Data/Sounds/UI");
        writeMusic("musicCalm", writeOgg("calm.ogg", 3.0, 220.0), "0.6", true);
        writeMusic("musicFight", writeOgg("fight.ogg", 3.0, 330.0), "0.8", true);
        // The one track that does not loop lasts 0.1 s, so it can run out while a test waits.
        writeMusic("musicOnce", writeOgg("once.ogg", 0.1, 440.0), "0.5", false);
        const std::string cue = writeOgg("cue.ogg", 0.05, 880.0);
        const std::string longCue = writeOgg("longCue.ogg", 3.0, 660.0);
        for (const char* word : {"commsOn00", "commsOff00", "textSound00", "textSound02"})
            writeCue(word, "basic", cue);
        // Picked from a pool: a play while one still sounds overlaps it instead of restarting.
        writeCue("textSound01", "pick_one", longCue);
    }
    ~MusicData()
    {
        // With an error_code, remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string writeOgg(const std::string& name, double seconds, double frequency)
    {
        // One sample for each 1/22050 s: 3.0 s gives 66150 samples.
        std::vector<float> samples(static_cast<size_t>(seconds * 22050));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.3f * static_cast<float>(std::sin(i * 2.0 * M_PI * frequency / 22050));
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(writeOggVorbis(path, samples, 1, 22050));
        return path;
    }
    void writeMusic(const std::string& id, const std::string& file, const char* volume, bool looping)
    {
        std::ofstream out(dir + "/Data/Music/" + id + ".xml");
        // The elements stand side by side without a root element, and the sound file is named by
        // its full path in the temporary folder.
        out << "<effectType attr1=\"music\"/><objectID attr1=\"" << id << "\"/><musicFile attr1=\"" << file
            << "\"/><defaultVolume attr1=\"" << volume << "\"/><bLooping attr1=\"" << (looping ? 1 : 0) << "\"/>";
    }
    void writeCue(const std::string& id, const char* type, const std::string& file)
    {
        std::ofstream out(dir + "/Data/Sounds/UI/" + id + ".xml");
        out << "<effectType attr1=\"sound\"/><objectID attr1=\"" << id << "\"/><soundType attr1=\"" << type
            << "\"/><soundFile attr1=\"" << file << "\"/><bDisable3D attr1=\"1\"/>";
    }
};

void letShortSoundsEnd()
{
    // Three times the length of the 0.1 s track, which is the longest of the short sounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

class MusicPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mSounds.init("Generic Software", 200, 64, nullptr));
        mDefinitions = std::make_unique<DefinitionManager>(MusicData::get().dir);
        mMenuScene = kvtest::HeadlessEngine::get().createScene("MusicMenuScene");
        // Two scenes, so that a menu player and a game player can be alive at once.
        mGameScene = kvtest::HeadlessEngine::get().createScene("MusicGameScene");
    }
    void TearDown() override
    {
        // Players and cue sets are locals of the test bodies, so they are gone before their scenes
        // are destroyed here. The members follow in reverse order: first mDefinitions, then
        // mSounds.
        kvtest::HeadlessEngine::get().destroyScene(mMenuScene);
        kvtest::HeadlessEngine::get().destroyScene(mGameScene);
    }

    SoundManager mSounds;
    std::unique_ptr<DefinitionManager> mDefinitions;
    Ogre::SceneManager* mMenuScene = nullptr;
    Ogre::SceneManager* mGameScene = nullptr;
    // playMusic takes the hash of the objectID, not its text.
    const int calm = hashString("musicCalm");
    const int fight = hashString("musicFight");
    const int once = hashString("musicOnce");
};

TEST_F(MusicPlayerTest, PlayingMakesAStreamedMusicTrackThatIgnoresTheListener)
{
    MusicPlayer player(mMenuScene);
    player.playMusic(calm);
    Sound* track = player.getTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track, mSounds.getSound("GameMusic"));
    EXPECT_EQ(player.getCurrentMusic(), mDefinitions->getMusic(calm));
    EXPECT_TRUE(track->isPlaying());
    EXPECT_TRUE(track->isLooping());
    EXPECT_TRUE(track->is3DDisabled());
    EXPECT_EQ(track->getSoundType(), SOUND_MUSIC);
    // The 0.6 comes from the defaultVolume written for musicCalm.
    EXPECT_FLOAT_EQ(track->getVolume(), 0.6f);
    EXPECT_EQ(track->getQueryFlags(), static_cast<Ogre::uint32>(UnpickableQueryFlag));
}

TEST_F(MusicPlayerTest, TheSameIdKeepsTheTrackAndPlaysItAgainOnlyOnceItEnded)
{
    MusicPlayer player(mMenuScene);
    player.playMusic(calm);
    Sound* track = player.getTrack();
    ASSERT_NE(track, nullptr);
    mSounds.update(0.5f);
    player.playMusic(calm);
    EXPECT_EQ(player.getTrack(), track);
    EXPECT_TRUE(track->isPlaying());

    // Asked for again while fading out: the fade runs to its end and the track stops.
    player.fadeOutMusic();
    EXPECT_TRUE(track->isFading());
    // The fade is caught halfway: after 0.5 s it still runs, and 0.5 + 0.6 = 1.1 s is past its
    // end.
    mSounds.update(0.5f);
    player.playMusic(calm);
    EXPECT_TRUE(track->isFading());
    mSounds.update(0.6f);
    EXPECT_FALSE(track->isPlaying());
    // A track that faded out stays the current music. That is why the next request for the same id
    // finds the old Sound and starts it again instead of making a new one.
    EXPECT_EQ(player.getCurrentMusic(), mDefinitions->getMusic(calm));
    player.playMusic(calm);
    EXPECT_EQ(player.getTrack(), track);
    EXPECT_TRUE(track->isPlaying());

    // Played once: it ends by itself and the same id starts it again.
    player.playMusic(once);
    Sound* short_ = player.getTrack();
    ASSERT_NE(short_, nullptr);
    EXPECT_FALSE(short_->isLooping());
    letShortSoundsEnd();
    mSounds.update(0.3f);
    EXPECT_FALSE(short_->isPlaying());
    player.playMusic(once);
    EXPECT_EQ(player.getTrack(), short_);
    EXPECT_TRUE(short_->isPlaying());
}

TEST_F(MusicPlayerTest, AnotherIdReplacesTheTrackAndUnknownIdsChangeNothing)
{
    MusicPlayer player(mMenuScene);
    // With no track yet, stopping and fading do nothing and create no sound.
    player.stopMusic();
    player.fadeOutMusic();
    EXPECT_EQ(mSounds.getNumSounds(), 0u);

    player.playMusic(calm);
    player.playMusic(fight);
    ASSERT_NE(player.getTrack(), nullptr);
    // A count of one shows that the calm track was destroyed and not just stopped. Both tracks use
    // the name GameMusic, so the first has to go before the second can be made.
    EXPECT_EQ(mSounds.getNumSounds(), 1u);
    EXPECT_EQ(mSounds.getSound("GameMusic")->getFileName(), mDefinitions->getMusic(fight)->musicFile);
    EXPECT_EQ(player.getCurrentMusic(), mDefinitions->getMusic(fight));

    player.playMusic(hashString("musicNone"));
    EXPECT_EQ(player.getCurrentMusic(), mDefinitions->getMusic(fight));
    EXPECT_TRUE(player.getTrack()->isPlaying());

    player.stopMusic();
    EXPECT_EQ(player.getTrack(), nullptr);
    EXPECT_EQ(player.getCurrentMusic(), nullptr);
    EXPECT_EQ(mSounds.getNumSounds(), 0u);
}

TEST_F(MusicPlayerTest, ATrackTheLibraryCannotMakeIsTriedAgain)
{
    MusicPlayer player(mMenuScene);
    // Takes the player's track name first, so that the player's own createSound fails.
    Sound* squatter = mSounds.createSound("GameMusic", mDefinitions->getMusic(fight)->musicFile);
    ASSERT_NE(squatter, nullptr);
    player.playMusic(calm);
    EXPECT_EQ(player.getTrack(), nullptr);
    // The failed id is not kept as current; otherwise the second request would look like a repeat
    // of music already chosen.
    EXPECT_EQ(player.getCurrentMusic(), nullptr);
    mSounds.destroySound(squatter);
    player.playMusic(calm);
    ASSERT_NE(player.getTrack(), nullptr);
    EXPECT_TRUE(player.getTrack()->isPlaying());
}

// The menu stays alive under the game: both players hold a track at once, each under its own name.
TEST_F(MusicPlayerTest, EachStateHasItsOwnTrackAndTheNewestPlayerIsTheCurrentOne)
{
    auto menu = std::make_unique<MusicPlayer>(mMenuScene);
    EXPECT_EQ(MusicPlayer::getCurrent(), menu.get());
    menu->playMusic(calm);
    Sound* menuTrack = menu->getTrack();
    ASSERT_NE(menuTrack, nullptr);

    auto game = std::make_unique<MusicPlayer>(mGameScene);
    EXPECT_EQ(MusicPlayer::getCurrent(), game.get());
    game->playMusic(fight);
    ASSERT_NE(game->getTrack(), nullptr);
    // Sound names are unique within the manager, so a player made while another lives needs a
    // different track name.
    EXPECT_NE(game->getTrackName(), menu->getTrackName());
    EXPECT_EQ(mSounds.getNumSounds(), 2u);
    EXPECT_EQ(menu->getTrack(), menuTrack);

    // The menu entered again: its new player replaces the old one, which leaves the game's registration.
    auto menuAgain = std::make_unique<MusicPlayer>(mMenuScene);
    // The old menu player dies after its successor was made. Its destructor must not clear
    // getCurrent, which already points to the newer player.
    menu.reset();
    EXPECT_EQ(MusicPlayer::getCurrent(), menuAgain.get());
    menuAgain->playMusic(calm);
    ASSERT_NE(menuAgain->getTrack(), nullptr);
    EXPECT_TRUE(game->getTrack()->isPlaying());
    // The game's track and the new menu track; the old menu player took its own away.
    EXPECT_EQ(mSounds.getNumSounds(), 2u);

    game.reset();
    EXPECT_EQ(MusicPlayer::getCurrent(), menuAgain.get());
    EXPECT_EQ(mSounds.getNumSounds(), 1u);
    menuAgain.reset();
    EXPECT_EQ(MusicPlayer::getCurrent(), nullptr);
    EXPECT_EQ(mSounds.getNumSounds(), 0u);
}

TEST_F(MusicPlayerTest, APlayerOutlivingTheSoundManagerLeavesItsTrackAlone)
{
    auto player = std::make_unique<MusicPlayer>(mMenuScene);
    player->playMusic(calm);
    // Destroys the track without the player being told. The calls after this must not reach the
    // dead Sound, and asking for the same id brings no new track.
    mSounds.destroyAllSounds();
    player->fadeOutMusic();
    player->playMusic(calm);
    EXPECT_EQ(player->getTrack(), nullptr);
    player.reset();
}

TEST_F(MusicPlayerTest, CuesAreMadeOnTheirFirstPlayAndReused)
{
    InterfaceSounds cues(mMenuScene);
    for (int cue = 0; cue < InterfaceSounds::CUE_COUNT; ++cue)
        EXPECT_EQ(cues.getCue(static_cast<InterfaceSounds::Cue>(cue)), nullptr);

    cues.playTextSound1();
    SoundObject* text1 = cues.getCue(InterfaceSounds::TEXT_SOUND_1);
    ASSERT_NE(text1, nullptr);
    EXPECT_EQ(text1->getName(), "textSound01");
    // A pool appends the instance number to the cue's name: textSound01 and 0 give textSound010.
    EXPECT_TRUE(mSounds.getSound("textSound010")->isPlaying());
    cues.playTextSound1();
    EXPECT_EQ(cues.getCue(InterfaceSounds::TEXT_SOUND_1), text1);
    // The first instance of the 3 s cue still sounds at the second play, so the pool grows from
    // one to two.
    EXPECT_EQ(static_cast<MultiSoundObject*>(text1)->getNumInstances(), 2u);

    // Pairs each play method with its cue and name. These four are basic cues, whose single Sound
    // carries the cue's name without a number.
    struct Case { void (InterfaceSounds::*play)(); InterfaceSounds::Cue cue; const char* name; };
    for (const Case& c : {Case{&InterfaceSounds::playCommsOn, InterfaceSounds::COMMS_ON, "commsOn00"},
                          Case{&InterfaceSounds::playCommsOff, InterfaceSounds::COMMS_OFF, "commsOff00"},
                          Case{&InterfaceSounds::playTextSound0, InterfaceSounds::TEXT_SOUND_0, "textSound00"},
                          Case{&InterfaceSounds::playTextSound2, InterfaceSounds::TEXT_SOUND_2, "textSound02"}})
    {
        (cues.*c.play)();
        SoundObject* object = cues.getCue(c.cue);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->getName(), c.name);
        ASSERT_NE(mSounds.getSound(c.name), nullptr) << c.name;
        EXPECT_TRUE(mSounds.getSound(c.name)->isPlaying()) << c.name;
    }

    cues.stopTextSounds();
    for (auto cue : {InterfaceSounds::TEXT_SOUND_0, InterfaceSounds::TEXT_SOUND_1, InterfaceSounds::TEXT_SOUND_2})
        EXPECT_FALSE(cues.getCue(cue)->isPlaying()) << InterfaceSounds::getCueWord(cue);
    // Stopping the text sounds leaves the comms cues alone.
    EXPECT_TRUE(cues.getCue(InterfaceSounds::COMMS_ON)->isPlaying());
}

TEST_F(MusicPlayerTest, AMissingCueStaysAbsentUntilItsSoundExists)
{
    auto cues = std::make_unique<InterfaceSounds>(mMenuScene);
    // Emptying the pointer first leaves mDefinitions null, ready for the new manager below.
    DefinitionManager* saved = mDefinitions.release();
    delete saved; // no definitions at all: no cue can be made
    cues->playCommsOn();
    EXPECT_EQ(cues->getCue(InterfaceSounds::COMMS_ON), nullptr);
    mDefinitions = std::make_unique<DefinitionManager>(MusicData::get().dir);
    // The failed first play was not remembered: the cue is looked up again and now gets made.
    cues->playCommsOn();
    EXPECT_NE(cues->getCue(InterfaceSounds::COMMS_ON), nullptr);
}

TEST_F(MusicPlayerTest, TwoLiveCueSetsNeverAskForTheSameSoundName)
{
    auto menu = std::make_unique<InterfaceSounds>(mMenuScene);
    auto game = std::make_unique<InterfaceSounds>(mGameScene);
    menu->playCommsOn();
    game->playCommsOn();
    menu->playTextSound1();
    game->playTextSound1();
    for (auto cue : {InterfaceSounds::COMMS_ON, InterfaceSounds::TEXT_SOUND_1})
    {
        ASSERT_NE(menu->getCue(cue), nullptr);
        ASSERT_NE(game->getCue(cue), nullptr);
        EXPECT_NE(menu->getCue(cue)->getName(), game->getCue(cue)->getName());
        EXPECT_NE(game->getCue(cue)->getCurrent(), nullptr) << "the second set's cue makes its sound";
    }
    // Two cues in each of two sets, each with one instance.
    EXPECT_EQ(mSounds.getNumSounds(), 4u);

    // The menu's set replaced while the game's lives on: its names are free again and the game's stay.
    menu = std::make_unique<InterfaceSounds>(mMenuScene);
    // make_unique built the new set before the assignment destroyed the old one, so three sets
    // were alive for a moment. This play comes after the old set is gone.
    menu->playCommsOn();
    EXPECT_NE(menu->getCue(InterfaceSounds::COMMS_ON)->getCurrent(), nullptr);
    game.reset();
    menu.reset();
    EXPECT_EQ(mSounds.getNumSounds(), 0u);
}

// The tracks the menu and the game start with, as shipped.
TEST(ShippedMusic, TheStatesTracksAndTheFiveCuesPlay)
{
    // Called for its effect: the engine must be up before the resource group singleton is asked
    // for.
    kvtest::HeadlessEngine::get();
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // The group outlasts this test, so a repeated run in the same process finds it already there.
    if (!groups.resourceGroupExists("KvShippedMusic"))
    {
        groups.addResourceLocation(kvtest::gameDir() + "/Generated/Sounds", "FileSystem", "KvShippedMusic");
        groups.initialiseResourceGroup("KvShippedMusic");
    }
    // The managers are declared before the player and the cues, so they are destroyed after them.
    SoundManager sounds;
    ASSERT_TRUE(sounds.init("Generic Software", 200, 64, nullptr));
    DefinitionManager definitions(kvtest::gameDir());
    MusicPlayer player(nullptr);
    for (const char* music : {"musicMenu", "musicAmbient"})
    {
        player.playMusic(hashString(music));
        ASSERT_NE(player.getTrack(), nullptr) << music;
        EXPECT_TRUE(player.getTrack()->isPlaying()) << music;
    }
    InterfaceSounds cues(nullptr);
    cues.playCommsOn();
    cues.playCommsOff();
    cues.playTextSound0();
    cues.playTextSound1();
    cues.playTextSound2();
    for (int cue = 0; cue < InterfaceSounds::CUE_COUNT; ++cue)
    {
        SoundObject* object = cues.getCue(static_cast<InterfaceSounds::Cue>(cue));
        ASSERT_NE(object, nullptr) << InterfaceSounds::getCueWord(static_cast<InterfaceSounds::Cue>(cue));
        // Asks for the current Sound and not whether it plays, so a cue short enough to have ended
        // by now still passes.
        EXPECT_NE(object->getCurrent(), nullptr) << object->getName();
    }
}
} // namespace
