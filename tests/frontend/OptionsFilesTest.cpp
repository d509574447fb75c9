// The options files: defaults of each missing element, the round trip, values out of range, broken and
// unwritable files, and what the menu's Apply and Default do with them.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/OgreFramework.h"
#include "frontend/FrontendTestSupport.h"
#include "frontend/MenuOptions.h"
#include "common/OptionsFiles.h"
#include "platform/Sound.h"
#include "support/HeadlessEngine.h"

namespace {

// Written options files start with exactly this line, and two tests compare whole files against
// it.
const char* const Header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Compares field by field, so a failure names the value that differs, and what tells which case it
// came from. Volumes are compared as floats with a small tolerance, since they pass through text.
void expectSound(const SoundOptions& actual, const SoundOptions& expected, const std::string& what)
{
    EXPECT_EQ(actual.masterOn, expected.masterOn) << what;
    EXPECT_EQ(actual.effectsOn, expected.effectsOn) << what;
    EXPECT_FLOAT_EQ(actual.effectsVolume, expected.effectsVolume) << what;
    EXPECT_EQ(actual.musicOn, expected.musicOn) << what;
    EXPECT_FLOAT_EQ(actual.musicVolume, expected.musicVolume) << what;
    EXPECT_EQ(actual.voiceOn, expected.voiceOn) << what;
    EXPECT_FLOAT_EQ(actual.voiceVolume, expected.voiceVolume) << what;
}

// Builds the options in one line, in the order of the file: the master switch, then a switch and a
// volume each for effects, music and voice.
SoundOptions sound(bool master, bool fx, float fxVolume, bool music, float musicVolume, bool voice, float voiceVolume)
{
    return SoundOptions{master, fx, fxVolume, music, musicVolume, voice, voiceVolume};
}

class OptionsFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { kvtest::HeadlessEngine::get(); }
    kvtest::ScratchFolder folder;
};

// Reading has a side effect here: a missing file is created, with no content at all, not even the
// XML header. The defaults are not written into it.
TEST_F(OptionsFilesTest, AMissingFileIsCreatedEmptyAndEveryValueKeepsItsDefault)
{
    OptionsFiles files(folder.path());
    expectSound(files.readSoundOptions(), sound(true, true, 0.5f, true, 0.35f, true, 0.5f), "no sound.xml");
    const GraphicsOptions graphics = files.readGraphicsOptions();
    EXPECT_FALSE(graphics.bareBones);
    EXPECT_FLOAT_EQ(graphics.fov, 120.0f);
    EXPECT_TRUE(folder.has("sound.xml"));
    EXPECT_TRUE(folder.has("graphics.xml"));
    EXPECT_EQ(folder.read("sound.xml"), "");
    EXPECT_EQ(folder.read("graphics.xml"), "");
}

// Each element the file has is taken as written. A channel switch the file lacks follows the switch
// read before it; a volume it lacks keeps its own default.
TEST_F(OptionsFilesTest, AMissingSwitchFollowsTheOneBeforeItAndAMissingVolumeItsDefault)
{
    struct Case
    {
        const char* body;
        SoundOptions expected;
    };
    // A switch passes its value down the order master, effects, music, voice until an element in
    // the file says otherwise. Music off alone thus turns voice off but leaves effects on, and
    // master off with voice on gives false, false, false, true. Volumes take no part in this.
    const Case cases[] = {
        {"<masterSoundOn attr1=\"0\"/>", sound(false, false, 0.5f, false, 0.35f, false, 0.5f)},
        {"<soundMusicOn attr1=\"0\"/>", sound(true, true, 0.5f, false, 0.35f, false, 0.5f)},
        {"<soundFXOn attr1=\"0\"/><soundMusicOn attr1=\"1\"/><soundVoiceVolume attr1=\"0.2\"/>",
         sound(true, false, 0.5f, true, 0.35f, true, 0.2f)},
        {"<masterSoundOn attr1=\"0\"/><soundVoiceOn attr1=\"1\"/>", sound(false, false, 0.5f, false, 0.35f, true, 0.5f)},
    };
    // One object reads all the cases, so a file changed on disk has to show at the next read,
    // without anything left over from the case before.
    OptionsFiles files(folder.path());
    for (const Case& c : cases)
    {
        folder.write("sound.xml", std::string(Header) + c.body);
        expectSound(files.readSoundOptions(), c.expected, c.body);
    }
}

// Any field of view that gives a picture is taken as written; only none at all falls back, with a warning.
TEST_F(OptionsFilesTest, TheFieldOfViewIsTakenAsWrittenUnlessItGivesNoPicture)
{
    struct Case
    {
        const char* value;
        float expected;
        bool warned;
    };
    // The accepted range lies strictly between 0 and 180: 0.5 and 179.9 pass, while both ends fall
    // back to 120. Infinity and not-a-number are parsed as values and must be turned down as well.
    const Case cases[] = {
        {"20", 20.0f, false},  {"175", 175.0f, false}, {"0.5", 0.5f, false}, {"179.9", 179.9f, false},
        {"0", 120.0f, true},   {"180", 120.0f, true},  {"-40", 120.0f, true}, {"400", 120.0f, true},
        {"inf", 120.0f, true}, {"nan", 120.0f, true},
    };
    OptionsFiles files(folder.path());
    for (const Case& c : cases)
    {
        // A new capture for each case, so a warning from an earlier value cannot count for this
        // one.
        kvtest::LogLines log;
        folder.write("graphics.xml", std::string(Header) + "<fov attr1=\"" + c.value + "\"/>");
        EXPECT_FLOAT_EQ(files.readGraphicsOptions().fov, c.expected) << c.value;
        // Compares against warned in both directions: a refused value must be logged with its file
        // and element, and an accepted one must not be.
        EXPECT_EQ(log.has("graphics.xml") && log.has("\"fov\""), c.warned) << c.value << "\n" << log.text;
    }
}

TEST_F(OptionsFilesTest, WrittenOptionsReadBackUnchanged)
{
    OptionsFiles files(folder.path());
    // Each field differs from its default, so a value lost in writing or reading cannot pass
    // unseen. The volumes are exact in binary, which keeps their text short enough to compare the
    // file as a whole.
    const SoundOptions written = sound(false, false, 0.25f, false, 0.75f, false, 0.125f);
    ASSERT_TRUE(files.writeSoundOptions(written));
    expectSound(files.readSoundOptions(), written, "round trip");
    EXPECT_EQ(folder.read("sound.xml"),
              std::string(Header) +
                  "<masterSoundOn attr1=\"0\"/>\n<soundFXOn attr1=\"0\"/>\n<soundFXVolume attr1=\"0.25\"/>\n"
                  "<soundMusicOn attr1=\"0\"/>\n<soundMusicVolume attr1=\"0.75\"/>\n<soundVoiceOn attr1=\"0\"/>\n"
                  "<soundVoiceVolume attr1=\"0.125\"/>\n");

    ASSERT_TRUE(files.writeGraphicsOptions(GraphicsOptions{true, 90.0f}));
    const GraphicsOptions graphics = files.readGraphicsOptions();
    EXPECT_TRUE(graphics.bareBones);
    EXPECT_FLOAT_EQ(graphics.fov, 90.0f);
    EXPECT_EQ(folder.read("graphics.xml"), std::string(Header) + "<bareBones attr1=\"1\"/>\n<fov attr1=\"90\"/>\n");
}

// Covers two kinds of damage. A single value out of range loses only that value, while a file that
// cannot be parsed gives the defaults for everything.
TEST_F(OptionsFilesTest, ValuesOutOfRangeAndBrokenFilesFallBackToDefaultsWithAWarning)
{
    OptionsFiles files(folder.path());
    kvtest::LogLines log;
    folder.write("sound.xml", std::string(Header) + "<soundFXVolume attr1=\"3\"/><soundMusicVolume attr1=\"-1\"/>");
    expectSound(files.readSoundOptions(), sound(true, true, 0.5f, true, 0.35f, true, 0.5f), "out of range");
    EXPECT_TRUE(log.has("soundFXVolume") && log.has("soundMusicVolume")) << log.text;

    folder.write("graphics.xml", std::string(Header) + "<bareBones attr1=\"1\"/><fov attr1=\"0\"/>");
    EXPECT_FLOAT_EQ(files.readGraphicsOptions().fov, 120.0f);
    // The warning quotes the refused value along with the element, so a player can find it in the
    // file.
    EXPECT_TRUE(log.has("\"fov\" 0")) << log.text;

    // The last element is never closed. The master switch must not come out as off, although its
    // value can be made out in the text.
    folder.write("sound.xml", std::string(Header) + "<masterSoundOn attr1=\"0\"");
    expectSound(files.readSoundOptions(), SoundOptions(), "malformed");
    EXPECT_TRUE(log.has("sound.xml") && log.has("cannot be read")) << log.text;

    // Nested deep enough to end the parser on the stack, or past the bound of elements: still defaults.
    std::string nested;
    // 200000 levels, far beyond the 256 the log speaks of. The reader has to refuse such a file by
    // itself, because a parser that calls itself once per level could exhaust the stack.
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    for (int i = 0; i < 200000; ++i)
        nested += "</a>";
    std::string many;
    // Well-formed and flat, so only the number of elements can be the reason to refuse it. The
    // warning is expected to name that number, 20001.
    for (int i = 0; i < 20001; ++i)
        many += "<masterSoundOn attr1=\"0\"/>";
    for (const std::string& broken : {nested, many})
    {
        folder.write("graphics.xml", std::string(Header) + broken);
        EXPECT_FLOAT_EQ(files.readGraphicsOptions().fov, GraphicsOptions().fov);
        folder.write("sound.xml", std::string(Header) + broken);
        expectSound(files.readSoundOptions(), SoundOptions(), "deep or large");
    }
    EXPECT_TRUE(log.has("nested more than 256 levels") && log.has("20001")) << log.text;
}

TEST_F(OptionsFilesTest, OptionsThatCannotBeWrittenAreReported)
{
    // A folder below a plain file: no one can write there, not even root.
    folder.write("blocker", "");
    const std::string unwritable = folder.path() + "/blocker/Config";
    OptionsFiles files(unwritable);
    kvtest::LogLines log;
    EXPECT_FALSE(files.writeSoundOptions(SoundOptions()));
    EXPECT_FALSE(files.writeGraphicsOptions(GraphicsOptions()));
    EXPECT_TRUE(log.has(unwritable + "/sound.xml")) << log.text;
    // Reading there still gives the defaults.
    expectSound(files.readSoundOptions(), SoundOptions(), "unwritable");

    OgreFramework framework;
    MenuOptions options(unwritable);
    // Passes no sound manager, which Apply has to cope with. Both files fail, yet bare bones still
    // reaches the framework, so a failed save does not undo the player's choice for this run.
    const OptionsApplyResult result = options.onApplyOptions(RenderOptions(), true, SoundOptions(), framework, nullptr);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.graphicsWritten);
    EXPECT_FALSE(result.soundWritten);
    EXPECT_FALSE(result.message().empty());
    EXPECT_TRUE(framework.bareBones) << "the options still hold for this run";
}

// Follows the values from the file into the objects that use them, then back out through
// showSoundOptions, which fills the panel from the sound manager and not from the file.
TEST_F(OptionsFilesTest, ReadingAppliesToTheSoundManagerAndTheFramework)
{
    SoundManager sounds; // no device: the switches and volumes still hold
    MenuOptions options(folder.path());
    folder.write("sound.xml", std::string(Header) + "<masterSoundOn attr1=\"0\"/><soundMusicOn attr1=\"0\"/>"
                                                    "<soundMusicVolume attr1=\"0.6\"/><soundFXVolume attr1=\"0.1\"/>");
    options.readSoundOptions(&sounds);
    EXPECT_FALSE(sounds.isEnabled());
    EXPECT_FALSE(sounds.isChannelEnabled(SOUND_EFFECTS));
    EXPECT_FALSE(sounds.isChannelEnabled(SOUND_MUSIC));
    // The file has no voice switch, so voice follows music, which is off. Effects are off in the
    // same way because of the master switch, while their volume is still taken from the file.
    EXPECT_FALSE(sounds.isChannelEnabled(SOUND_VOICE));
    EXPECT_FLOAT_EQ(sounds.getChannelVolume(SOUND_EFFECTS), 0.1f);
    EXPECT_FLOAT_EQ(sounds.getChannelVolume(SOUND_MUSIC), 0.6f);
    EXPECT_FLOAT_EQ(sounds.getChannelVolume(SOUND_VOICE), 0.5f);
    expectSound(MenuOptions::showSoundOptions(sounds), sound(false, false, 0.1f, false, 0.6f, false, 0.5f), "shown");

    OgreFramework framework;
    folder.write("graphics.xml", std::string(Header) + "<bareBones attr1=\"1\"/><fov attr1=\"100\"/>");
    options.readGraphicsOptions(framework, nullptr);
    EXPECT_TRUE(framework.bareBones);
    EXPECT_FLOAT_EQ(framework.getFov(), 100.0f);
}

TEST_F(OptionsFilesTest, ApplyStoresWhatThePanelShowsAndDefaultResetsWithoutWriting)
{
    SoundManager sounds;
    // Music is turned off beforehand so that Apply has a channel to turn back on.
    sounds.setChannelEnabled(SOUND_MUSIC, false);
    OgreFramework framework;
    // The panel has no field of view of its own. Apply must write the framework's current 90 and
    // not the default of 120, or saving the options would undo what was changed in a game.
    framework.setFov(90.0f); // changed in a game
    MenuOptions options(folder.path());

    const SoundOptions panel = sound(true, true, 0.3f, true, 0.2f, false, 0.9f);
    const OptionsApplyResult result = options.onApplyOptions(RenderOptions(), true, panel, framework, &sounds);
    EXPECT_TRUE(result.ok()) << result.message();
    EXPECT_TRUE(result.message().empty());
    EXPECT_TRUE(sounds.isChannelEnabled(SOUND_MUSIC)) << "a ticked box turns a channel back on";
    EXPECT_FALSE(sounds.isChannelEnabled(SOUND_VOICE));
    EXPECT_FLOAT_EQ(sounds.getChannelVolume(SOUND_VOICE), 0.9f);
    expectSound(options.files().readSoundOptions(), panel, "applied");
    EXPECT_TRUE(framework.bareBones);
    EXPECT_FLOAT_EQ(options.files().readGraphicsOptions().fov, 90.0f);

    // Both files are kept as text, so that any write by Default would show up, even one that
    // stored equal values in another form.
    const std::string storedSound = folder.read("sound.xml");
    const std::string storedGraphics = folder.read("graphics.xml");
    // Gets the framework but no sound manager, so the sound defaults come back only as values for
    // the panel to show. They take effect when Apply is pressed, while bare bones changes right
    // here.
    const SoundOptions shown = MenuOptions::onDefaultOptions(framework);
    expectSound(shown, sound(true, true, 0.5f, true, 0.35f, true, 0.5f), "default");
    EXPECT_FALSE(framework.bareBones) << "bare bones goes off at once";
    EXPECT_EQ(folder.read("sound.xml"), storedSound) << "nothing written before Apply";
    EXPECT_EQ(folder.read("graphics.xml"), storedGraphics);
    EXPECT_FLOAT_EQ(sounds.getChannelVolume(SOUND_VOICE), 0.9f) << "the sound manager waits for Apply";
}

// Works on a hand-made option map, so no render system has to be asked for its modes.
TEST(RenderOptions, ThePanelOffersNo16BitModesAndShowsTheCurrentValues)
{
    Ogre::ConfigOptionMap map;
    auto option = [&](const std::string& name, const std::string& current, Ogre::StringVector values) {
        Ogre::ConfigOption o;
        o.name = name;
        o.currentValue = current;
        o.possibleValues = values;
        o.immutable = false;
        map[name] = o;
    };
    // The same resolution appears in both colour depths, and only the 32-bit line may remain. The
    // last mode names no depth at all and has to stay, so the filter may not insist on finding
    // "32-bit".
    option("Video Mode", "1280 x 1024", {"800 x 600 @ 16-bit colour", "800 x 600 @ 32-bit colour", "1280 x 1024"});
    option("FSAA", "4", {"0", "2", "4"});
    option("Full Screen", "No", {"Yes", "No"});
    option("VSync", "Yes", {"Yes", "No"});
    option("sRGB Gamma Conversion", "No", {"Yes", "No"});

    const RenderChoices choices = MenuOptions::videoOptionChoices(map);
    EXPECT_EQ(choices.videoModes, (std::vector<std::string>{"800 x 600 @ 32-bit colour", "1280 x 1024"}));
    EXPECT_EQ(choices.fsaa, (std::vector<std::string>{"0", "2", "4"}));
    const RenderOptions shown = MenuOptions::showRenderOptions(map);
    EXPECT_EQ(shown.videoMode, "1280 x 1024");
    EXPECT_EQ(shown.fsaa, "4");
    EXPECT_FALSE(shown.fullScreen);
    EXPECT_TRUE(shown.vsync);
}

} // namespace
