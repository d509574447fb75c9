/*
 * Tests the sound layer in two ways. The SoundLayerTest cases drive a SoundManager inside this
 * process with short Ogg tones, sleeping real time where OpenAL has to play something out and
 * stepping update() by hand. The disabled SoundScenario cases run in a child process that
 * runScenario() starts with its own driver settings; SoundHeard then reads the WAV file that child
 * rendered and compares the energy of both sides. Parent and child share one folder, whose path
 * travels in KV_SOUND_TEST_DIR, so SoundFiles must exist before the fork.
 */
#include "platform/Sound.h"
#include "sound/OggEncoder.h"
#include "support/HeadlessEngine.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Test sounds written once per test program: a short blip, a long tone and a stereo "track".
struct SoundFiles
{
    std::string dir;
    std::string blip;  // 0.1 s mono
    std::string tone;  // 2 s mono
    std::string track; // 1 s stereo

    static const SoundFiles& get()
    {
        // Built on the first call and destroyed at normal program exit, so the folder outlasts the
        // tests that use it.
        static const SoundFiles files;
        return files;
    }

private:
    SoundFiles()
    {
        // Scenario children write into their parent's folder, which the parent removes at exit.
        const char* parentDir = std::getenv("KV_SOUND_TEST_DIR");
        // The process that finds the variable unset made the folder and deletes it. A scenario
        // child finds it set, so its exit leaves the report and the WAV file for the parent to
        // read.
        owner = !parentDir;
        dir = parentDir ? parentDir : (fs::temp_directory_path() / ("kv-sound-layer-" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        // Exported so that a child inherits it through fork and exec. Without it the child would
        // make a folder of its own.
        setenv("KV_SOUND_TEST_DIR", dir.c_str(), 1);
        // A child writes the same three files again over its parent's, while the parent is blocked
        // in waitpid().
        blip = write("blip.ogg", 0.1, 1);
        tone = write("tone.ogg", 2.0, 1);
        track = write("track.ogg", 1.0, 2);
    }
    ~SoundFiles()
    {
        // With an error code a failed delete is dropped instead of thrown out of a destructor,
        // which would end the program.
        std::error_code ignored;
        if (owner)
            fs::remove_all(dir, ignored);
    }
    bool owner = false;
    // Writes a 440 Hz sine at half amplitude, interleaved by channel. 0.1 s mono is 2205 samples;
    // 1 s stereo is 22050 frames and so 44100 samples, with the same value on both sides.
    std::string write(const char* name, double seconds, int channels)
    {
        std::vector<float> samples;
        for (int i = 0; i < static_cast<int>(seconds * 22050); ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back(0.5f * static_cast<float>(std::sin(i * 2.0 * M_PI * 440.0 / 22050)));
        const std::string path = dir + "/" + name;
        // A failure here counts against whichever test first asks for the files, since that test's
        // fixture triggers the writing.
        EXPECT_TRUE(writeOggVorbis(path, samples, channels, 22050));
        return path;
    }
};

// Real time, apart from the delta handed to update(): OpenAL plays by its own clock, while fades
// follow the delta.
void waitSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class SoundLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No scene manager is given here, so a test that attaches a sound to a node passes its own
        // to createSound().
        mManager.init("Generic Software", 200, 64, nullptr);
        mManager.setDistanceModel(AL_LINEAR_DISTANCE);
    }
    const SoundFiles& files = SoundFiles::get();
    SoundManager mManager;
};

TEST_F(SoundLayerTest, OpensAFallbackDeviceAndIsTheProcessWideManager)
{
    // "Generic Software" is no device here: the default one is taken instead.
    EXPECT_TRUE(mManager.hasDevice());
    EXPECT_EQ(SoundManager::getSingletonPtr(), &mManager);
    EXPECT_EQ(mManager.getMaxSources(), 200);
}

TEST_F(SoundLayerTest, CreateByUniqueNameFromAnExistingOggFile)
{
    Sound* sound = mManager.createSound("laser", files.blip);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(mManager.getSound("laser"), sound);
    EXPECT_NEAR(sound->getDuration(), 0.1f, 0.01f);

    // Three refusals: a name in use, a file that is not there and one that does not decode. Each
    // gives null and leaves nothing registered, so the count below stays at 1.
    EXPECT_EQ(mManager.createSound("laser", files.tone), nullptr);
    EXPECT_EQ(mManager.createSound("missing", files.dir + "/nothing.ogg"), nullptr);
    const std::string notOgg = files.dir + "/notOgg.ogg";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // createSound() reads it.
    std::ofstream(notOgg) << "not a sound";
    EXPECT_EQ(mManager.createSound("broken", notOgg), nullptr);
    EXPECT_EQ(mManager.getNumSounds(), 1u);

    mManager.destroySound(sound);
    EXPECT_EQ(mManager.getSound("laser"), nullptr);
    EXPECT_NE(mManager.createSound("laser", files.tone), nullptr) << "the name is free again";
    // Null must be accepted; the test passes if the call returns.
    mManager.destroySound(nullptr);
}

TEST_F(SoundLayerTest, PlayStopAndPlayingToTheEnd)
{
    Sound* tone = mManager.createSound("tone", files.tone);
    Sound* blip = mManager.createSound("blip", files.blip);
    // Taken after both sounds exist but before either plays: the drop of 2 below shows that play()
    // takes the source, not createSound().
    const int freeSources = mManager.getNumFreeSources();

    tone->play();
    blip->play();
    EXPECT_TRUE(tone->isPlaying());
    EXPECT_TRUE(blip->isPlaying());
    EXPECT_EQ(mManager.getNumFreeSources(), freeSources - 2);

    tone->pause();
    EXPECT_FALSE(tone->isPlaying());
    EXPECT_TRUE(tone->isPaused());
    tone->play();
    EXPECT_TRUE(tone->isPlaying());
    tone->stop();
    EXPECT_FALSE(tone->isPlaying());

    // The blip lasts 0.1 s, so it is over by now. Its source is counted as free after the update()
    // that follows, and the tone's came back through stop().
    waitSeconds(0.3);
    mManager.update(0.3f);
    EXPECT_FALSE(blip->isPlaying());
    EXPECT_EQ(mManager.getNumFreeSources(), freeSources) << "finished sounds give their sources back";

    blip->setLoop(true);
    blip->play();
    // Three times the blip's length, so without the loop it would have ended.
    waitSeconds(0.3);
    mManager.update(0.3f);
    EXPECT_TRUE(blip->isPlaying()) << "a looping sound goes on past its end";
}

TEST_F(SoundLayerTest, StreamedSoundPlaysAndLoops)
{
    Sound* music = mManager.createSound("GameMusic", files.track, true, true);
    ASSERT_NE(music, nullptr);
    music->disable3D(true);
    music->setSoundType(SOUND_MUSIC);
    music->play();
    // 30 steps of 0.05 s make about 1.5 s, so the 1 s track has to wrap. No setLoop(true) is
    // called: looping comes from the flags given to createSound().
    for (int frame = 0; frame < 30; ++frame)
    {
        waitSeconds(0.05);
        mManager.update(0.05f);
    }
    EXPECT_TRUE(music->isPlaying()) << "1.5 s into a looping 1 s track";
    music->setLoop(false);
    // At most 2 s, enough for the rest of the current pass of a 1 s track. The loop leaves early
    // once the music stops.
    for (int frame = 0; frame < 40 && music->isPlaying(); ++frame)
    {
        waitSeconds(0.05);
        mManager.update(0.05f);
    }
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundLayerTest, FadesEndAsAsked)
{
    Sound* sound = mManager.createSound("engine", files.tone, false, true);
    sound->play();
    // False fades out, true fades in. Nothing sleeps in this test because a fade advances by the
    // delta passed to update(): 0.25 is halfway through 0.5 s, and 0.25 + 0.3 = 0.55 is past its
    // end.
    sound->startFade(false, 0.5f, FADE_END_STOP);
    mManager.update(0.25f);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->isFading());
    mManager.update(0.3f);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(sound->isFading());

    // Without an end action the sound simply goes on playing once the fade is over.
    sound->startFade(true, 0.2f);
    EXPECT_TRUE(sound->isPlaying()) << "a fade-in starts the sound";
    mManager.update(0.3f);
    EXPECT_TRUE(sound->isPlaying());

    sound->startFade(false, 0.2f, FADE_END_PAUSE);
    mManager.update(0.3f);
    EXPECT_TRUE(sound->isPaused());

    // Played again while a fade-out runs: the fade is called off, the sound keeps playing.
    sound->play();
    sound->startFade(false, 0.2f, FADE_END_STOP);
    // If this did not cancel the fade, the 0.3 s step below would pass its 0.2 s end and stop the
    // sound.
    sound->play();
    mManager.update(0.3f);
    EXPECT_TRUE(sound->isPlaying());
    // Even a fade-out that begins at silence, right after a fade-in started.
    sound->stop();
    sound->startFade(true, 0.2f);
    // No update() runs between the two fades, so the fade-in has not yet raised the volume when
    // the fade-out takes over.
    sound->startFade(false, 0.2f, FADE_END_STOP);
    sound->play();
    mManager.update(0.3f);
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(SoundLayerTest, SettingsAndChannels)
{
    Sound* sound = mManager.createSound("voice", files.tone);
    sound->setVolume(0.4f);
    sound->setMaxDistance(500.0f);
    sound->setReferenceDistance(0.0f);
    sound->setAddToQueue(true);
    sound->setSoundType(SOUND_VOICE);
    EXPECT_FLOAT_EQ(sound->getVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sound->getMaxDistance(), 500.0f);
    EXPECT_FLOAT_EQ(sound->getReferenceDistance(), 0.0f);
    EXPECT_TRUE(sound->isAddToQueue());
    EXPECT_EQ(sound->getSoundType(), SOUND_VOICE);
    // An unknown type falls back to effects; the SOUND_VOICE set just before is not kept.
    sound->setSoundType(7);
    EXPECT_EQ(sound->getSoundType(), SOUND_EFFECTS);

    mManager.setChannelVolume(SOUND_MUSIC, 0.25f);
    // The sound counts as an effect by now, so switching the voices off does not concern it.
    mManager.setChannelEnabled(SOUND_VOICE, false);
    EXPECT_FLOAT_EQ(mManager.getChannelVolume(SOUND_MUSIC), 0.25f);
    EXPECT_FLOAT_EQ(mManager.getChannelVolume(SOUND_EFFECTS), 1.0f);
    EXPECT_FALSE(mManager.isChannelEnabled(SOUND_VOICE));
    EXPECT_TRUE(mManager.isChannelEnabled(SOUND_MUSIC));
    // A channel out of range reads as switched off.
    EXPECT_FALSE(mManager.isChannelEnabled(9));
    mManager.setChannelVolume(9, 1.0f); // ignored, no crash

    // Pausing while nothing plays must not use up the pause: the sound started next still has to
    // be caught by the second call.
    mManager.pauseAllSounds();
    sound->play();
    mManager.pauseAllSounds();
    EXPECT_TRUE(sound->isPaused());
    mManager.resumeAllSounds();
    EXPECT_TRUE(sound->isPlaying());
    mManager.stopAllSounds();
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundLayerTest, QueuedSoundsWaitForAFreeSource)
{
    std::vector<Sound*> busy;
    for (int i = 0; i < mManager.getMaxSources(); ++i)
    {
        // The names must differ, because a repeated one gives null and the play() below would go
        // through it. The 2 s tone is long enough to hold its source while the others start.
        busy.push_back(mManager.createSound("busy" + std::to_string(i), files.tone));
        busy.back()->play();
    }
    // Stops the test here if a source is left, since the sounds below would then simply play.
    ASSERT_EQ(mManager.getNumFreeSources(), 0);
    Sound* dropped = mManager.createSound("dropped", files.tone);
    Sound* queued = mManager.createSound("queued", files.tone);
    queued->setAddToQueue(true);
    dropped->play();
    queued->play();
    EXPECT_FALSE(dropped->isPlaying());
    EXPECT_FALSE(queued->isPlaying());

    busy.front()->stop();
    // A zero step is enough: handing a freed source to a waiting sound does not depend on elapsed
    // time. The sound without the queue flag was dropped at play() and is not tried again.
    mManager.update(0.0f);
    EXPECT_TRUE(queued->isPlaying());
    EXPECT_FALSE(dropped->isPlaying());
}

TEST_F(SoundLayerTest, SoundsFollowTheirNodeAndTheListenerFollowsTheCamera)
{
    Ogre::SceneManager* scene = kvtest::HeadlessEngine::get().createScene("SoundTestScene");
    Ogre::SceneNode* shipNode = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(10, 0, 0));
    Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, 50));
    // The scene is passed here because the fixture's init() was given none.
    Sound* sound = mManager.createSound("shipEngine", files.tone, false, true, false, scene);
    shipNode->attachObject(sound);
    mManager.attachListener(cameraNode);
    EXPECT_EQ(mManager.getListener()->getParentSceneNode(), cameraNode);
    sound->play();

    shipNode->setPosition(30, 20, 10);
    // No frame is rendered, so update() itself has to read the moved nodes' positions.
    mManager.update(0.016f);
    ALfloat position[3];
    alGetListener3f(AL_POSITION, &position[0], &position[1], &position[2]);
    // The camera node is at z = 50 and the ship at z = 10, so taking the wrong node would show.
    EXPECT_FLOAT_EQ(position[2], 50.0f);

    mManager.destroySound(sound);
    EXPECT_EQ(shipNode->numAttachedObjects(), 0u) << "a destroyed sound leaves its node";
    // The manager outlives this scene, so the listener has to leave its node before the scene and
    // its nodes are destroyed.
    mManager.attachListener(nullptr);
    kvtest::HeadlessEngine::get().destroyScene(scene);
}

// ---- Scenarios run in a child process: OpenAL reads its driver settings once per process ----------

// Runs this test program again for one disabled scenario test, with extra environment, and answers
// whether it passed. A filter that matches no test passes as well, so the child's report must also
// show that exactly that one test ran.
bool runScenario(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env)
{
    const std::string report = SoundFiles::get().dir + "/" + test + ".report.xml";
    // Otherwise a child that dies early would leave an earlier run's report to be read as its own.
    std::remove(report.c_str());
    const pid_t child = fork();
    if (child == 0)
    {
        // Set after the fork, so the parent's environment stays as it was.
        for (const auto& entry : env)
            setenv(entry.first.c_str(), entry.second.c_str(), 1);
        const std::string filter = "--gtest_filter=SoundScenario.DISABLED_" + test;
        const std::string output = "--gtest_output=xml:" + report;
        // /proc/self/exe is the running test program; "test_platform" is merely its argv[0].
        // Disabled tests must be allowed explicitly, or the filter would match a scenario without
        // running it.
        execl("/proc/self/exe", "test_platform", filter.c_str(), "--gtest_also_run_disabled_tests", output.c_str(),
              nullptr);
        // Reached when exec fails. _exit skips static destructors; a plain exit would run the
        // SoundFiles copy inherited from the parent, which may count as owner and delete the
        // shared folder.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           text.find("<testsuites tests=\"1\" failures=\"0\"") != std::string::npos;
}

// 16-bit stereo PCM of a WAV file written by OpenAL's wave driver: the sum of squares per side.
bool sideEnergy(const std::string& path, double& left, double& right)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 44 bytes is the plain WAV header: 12 for RIFF, 24 for the format chunk and 8 for the data
    // chunk's head. Anything shorter has no samples, and left and right are not touched.
    if (bytes.size() < 44)
        return false;
    size_t at = 12;
    left = right = 0;
    // Walks the chunks, each a 4-byte id, a 4-byte size and then its content, until it meets the
    // samples; other chunks are stepped over by their size.
    while (at + 8 <= bytes.size())
    {
        const std::string id(bytes.data() + at, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        at += 8;
        if (id == "data")
        {
            // Bounded by the file as well as by the chunk, in case the stored size runs past the
            // end. A frame is 4 bytes, so 10 bytes give two frames and the odd two are dropped.
            for (size_t i = at; i + 4 <= bytes.size() && i + 4 <= at + size; i += 4)
            {
                std::int16_t l, r;
                std::memcpy(&l, bytes.data() + i, 2);
                std::memcpy(&r, bytes.data() + i + 2, 2);
                // Summed as double: two full-scale samples squared, 2 * 32768 * 32768, already
                // exceed a 32-bit int.
                left += double(l) * l;
                right += double(r) * r;
            }
            return true;
        }
        at += size;
    }
    return false;
}

class SoundHeard : public ::testing::Test
{
protected:
    // Plays the scenario with the wave driver and measures what reached each ear.
    bool hear(const std::string& scenario, double& left, double& right)
    {
        const std::string dir = SoundFiles::get().dir;
        const std::string wav = dir + "/" + scenario + ".wav";
        const std::string conf = dir + "/" + scenario + ".conf";
        // Stereo int16 is the layout sideEnergy() reads. The temporary stream closes with the
        // statement, so the settings are complete before the child starts.
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n[wave]\nfile = " << wav << "\n";
        // False means either that the scenario failed or, further down, that its WAV file had no
        // samples to measure.
        if (!runScenario(scenario, {{"ALSOFT_CONF", conf}, {"ALSOFT_DRIVERS", "wave"}}))
            return false;
        return sideEnergy(wav, left, right);
    }
};

TEST_F(SoundHeard, ASoundOnTheLeftIsHeardOnTheLeft)
{
    double left = 0, right = 0;
    ASSERT_TRUE(hear("LeftSound", left, right));
    EXPECT_GT(left, 0.0);
    // Twice the energy is about 1.4 times the amplitude, well short of what a source straight to
    // the left should give.
    EXPECT_GT(left, 2.0 * right);
}

TEST_F(SoundHeard, ChannelVolumeAndSwitchReachTheOutput)
{
    double fullLeft = 0, fullRight = 0, quietLeft = 0, quietRight = 0, offLeft = 0, offRight = 0;
    ASSERT_TRUE(hear("MusicFull", fullLeft, fullRight));
    ASSERT_TRUE(hear("MusicQuiet", quietLeft, quietRight));
    ASSERT_TRUE(hear("MusicOff", offLeft, offRight));
    ASSERT_GT(fullLeft, 0.0);
    // Energy goes with the square of the gain: a channel at 0.5 gives a quarter.
    EXPECT_NEAR(quietLeft / fullLeft, 0.25, 0.08);
    // Off is silence, but for the few samples OpenAL takes to ramp a new source to its gain.
    EXPECT_LT(offLeft + offRight, fullLeft * 1e-4);
    // Music with 3D off is centred whatever its node does.
    EXPECT_NEAR(fullLeft / fullRight, 1.0, 0.1);
}

TEST(SoundWithoutDevice, EverythingWorksSilently)
{
    EXPECT_TRUE(runScenario("NoDevice", {{"ALSOFT_DRIVERS", "kv-no-such-driver"}}));
}

TEST(SoundScenarioRunner, AScenarioThatDoesNotExistFails)
{
    // The child exits with 0 here because no test fails, so the check of the report alone makes
    // the answer false.
    EXPECT_FALSE(runScenario("NoSuchScenario", {{"ALSOFT_DRIVERS", "kv-no-such-driver"}}));
}

// A scene with the listener at the origin facing -Z.
class SoundScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mScene = kvtest::HeadlessEngine::get().createScene("SoundScenarioScene");
        mListenerNode = mScene->getRootSceneNode()->createChildSceneNode();
    }
    // The scene goes while mManager still exists, so the test bodies destroy their attached sounds
    // beforehand.
    void TearDown() override { kvtest::HeadlessEngine::get().destroyScene(mScene); }

    void playFor(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05)
        {
            waitSeconds(0.05);
            mManager.update(0.05f);
        }
    }

    // Music on a node far to the right, with 3D off, at the given channel volume and switch.
    void playMusic(float channelVolume, bool channelOn)
    {
        // ASSERT leaves just this helper, but the scenarios that call it do nothing afterwards.
        ASSERT_TRUE(mManager.init("", 16, 8, mScene));
        mManager.attachListener(mListenerNode);
        mManager.setChannelVolume(SOUND_MUSIC, channelVolume);
        mManager.setChannelEnabled(SOUND_MUSIC, channelOn);
        // With 3D on, a node 50 units to the right would tilt the balance; the parent's comparison
        // of both sides relies on this.
        Ogre::SceneNode* node = mScene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(50, 0, 0));
        Sound* music = mManager.createSound("GameMusic", SoundFiles::get().tone, true, true);
        ASSERT_NE(music, nullptr);
        node->attachObject(music);
        music->setSoundType(SOUND_MUSIC);
        music->disable3D(true);
        music->play();
        playFor(0.5);
        mManager.destroyAllSounds();
    }

    Ogre::SceneManager* mScene = nullptr;
    Ogre::SceneNode* mListenerNode = nullptr;
    SoundManager mManager;
};

TEST_F(SoundScenario, DISABLED_LeftSound)
{
    ASSERT_TRUE(mManager.init("", 16, 8, mScene));
    mManager.setDistanceModel(AL_LINEAR_DISTANCE);
    mManager.attachListener(mListenerNode);
    // A node facing -Z has -X on its left.
    Ogre::SceneNode* node = mScene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(-20, 0, 0));
    Sound* sound = mManager.createSound("left", SoundFiles::get().tone);
    ASSERT_NE(sound, nullptr);
    node->attachObject(sound);
    // In the linear model, with OpenAL's default rolloff, the gain at distance 20 is 1 - 20 / 1000
    // = 0.98, so distance hardly weakens the sound.
    sound->setMaxDistance(1000.0f);
    sound->setReferenceDistance(0.0f);
    sound->play();
    playFor(0.5);
    mManager.destroyAllSounds();
}

// The names after DISABLED_ must match the strings given to hear(), since runScenario() builds its
// filter from them.
TEST_F(SoundScenario, DISABLED_MusicFull) { playMusic(1.0f, true); }
TEST_F(SoundScenario, DISABLED_MusicQuiet) { playMusic(0.5f, true); }
TEST_F(SoundScenario, DISABLED_MusicOff) { playMusic(1.0f, false); }

TEST_F(SoundScenario, DISABLED_NoDevice)
{
    // A failed init() leaves a manager that still takes calls. Sounds are created, and duplicate
    // names and missing files are refused just as with a device.
    EXPECT_FALSE(mManager.init("Generic Software", 200, 64, mScene));
    EXPECT_FALSE(mManager.hasDevice());
    mManager.setDistanceModel(AL_LINEAR_DISTANCE);
    mManager.attachListener(mListenerNode);
    Sound* sound = mManager.createSound("laser", SoundFiles::get().blip);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(mManager.createSound("laser", SoundFiles::get().blip), nullptr);
    EXPECT_EQ(mManager.createSound("gone", SoundFiles::get().dir + "/gone.ogg"), nullptr);
    Sound* music = mManager.createSound("music", SoundFiles::get().track, true, true);
    ASSERT_NE(music, nullptr);
    mScene->getRootSceneNode()->createChildSceneNode()->attachObject(sound);
    sound->setVolume(0.5f);
    sound->setMaxDistance(100.0f);
    sound->setAddToQueue(true);
    sound->play();
    music->disable3D(true);
    music->play();
    // Without a device play() is accepted but nothing counts as playing.
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    // From here to the last line the calls check no result: they have to return without a crash.
    sound->startFade(true, 0.5f);
    music->startFade(false, 0.5f, FADE_END_STOP);
    mManager.setChannelVolume(SOUND_EFFECTS, 0.5f);
    mManager.setChannelEnabled(SOUND_MUSIC, false);
    mManager.pauseAllSounds();
    mManager.resumeAllSounds();
    mManager.update(1.0f);
    sound->pause();
    sound->stop();
    mManager.stopAllSounds();
    mManager.destroySound(sound);
    // One was destroyed, so the music is left; the two refused creations were not counted.
    EXPECT_EQ(mManager.getNumSounds(), 1u);
}
} // namespace
