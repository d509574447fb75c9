// The sound listener rides on the camera of whichever state is on top of the stack.
#include "app/AppState.h"
#include "app/AppStateManager.h"
#include "platform/Sound.h"
#include "sound/OggEncoder.h"
#include "support/HeadlessEngine.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A state that looks through a camera on a node of its own, placed and turned as the test says.
class CameraState : public AppState
{
public:
    CameraState(Ogre::SceneManager* scene, std::string name, const Ogre::Vector3& position)
        : mScene(scene), mName(std::move(name)), mPosition(position)
    {
    }
    void enter() override
    {
        // Sets the inherited scene and camera, through which code that knows only AppState can
        // find this state's view. Both camera and node are made here and not in the constructor,
        // so a state that was never entered owns nothing in the scene.
        sceneManager = mScene;
        camera = mScene->createCamera(mName);
        node = mScene->getRootSceneNode()->createChildSceneNode(mName + "Node", mPosition);
        node->attachObject(camera);
    }
    void exit() override
    {
        // Destroying the node detaches whatever hangs on it, the camera and also a sound listener
        // that was attached there; the listener itself lives on.
        mScene->destroySceneNode(node);
        mScene->destroyCamera(camera);
        node = nullptr;
        camera = nullptr;
    }
    // Agrees, so that another state can be pushed on top; the base class refuses.
    bool pause() override { return true; }
    void update(double) override {}
    bool keyPressed(const OIS::KeyEvent&) override { return true; }
    bool keyReleased(const OIS::KeyEvent&) override { return true; }
    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }

    Ogre::SceneNode* node = nullptr;

private:
    Ogre::SceneManager* mScene;
    std::string mName;
    Ogre::Vector3 mPosition;
};

class SoundListenerTest : public ::testing::Test
{
protected:
    void SetUp() override { scene = kvtest::HeadlessEngine::get().createScene("ListenerScene"); }
    void TearDown() override
    {
        // The stack goes before the scene, because states still on it destroy their node and
        // camera in that scene when they exit.
        stack.reset();
        kvtest::HeadlessEngine::get().destroyScene(scene);
    }

    Ogre::SceneManager* scene = nullptr;
    SoundManager sounds;
    std::unique_ptr<AppStateManager> stack = std::make_unique<AppStateManager>();
};

TEST_F(SoundListenerTest, ListenerMovesToTheTopStatesCameraAndBack)
{
    sounds.init("", 4, 4, scene);
    CameraState menu(scene, "MenuCam", Ogre::Vector3::ZERO);
    CameraState game(scene, "GameCam", Ogre::Vector3(0, 0, 500));
    // The test never touches the listener itself: entering, pushing and popping states is all it
    // does, and the listener must follow on its own.
    stack->changeAppState(&menu);
    EXPECT_EQ(sounds.getListener()->getParentSceneNode(), menu.node);
    stack->pushAppState(&game);
    EXPECT_EQ(sounds.getListener()->getParentSceneNode(), game.node);
    stack->popAppState();
    EXPECT_EQ(sounds.getListener()->getParentSceneNode(), menu.node) << "the game's node is gone, the menu's takes it";
    // Also needed for lifetime: menu and game are locals that end with this test body, before
    // TearDown runs, and the manager calls exit on states still stacked when it goes.
    stack.reset();
    EXPECT_EQ(sounds.getListener()->getParentSceneNode(), nullptr) << "a state's exit takes its node, and the listener";
}

// ---- What reaches the ears, through OpenAL's wave driver in a child process (it reads its driver once) ---

std::string scratchDir()
{
    // The first call picks a folder by process id and puts it into the environment. A child
    // started later inherits the variable and so finds the same folder, although its own id
    // differs.
    static const std::string dir = [] {
        const char* inherited = std::getenv("KV_LISTENER_TEST_DIR");
        std::string path = inherited ? inherited
                                     : (fs::temp_directory_path() / ("kv_listener_" + std::to_string(::getpid()))).string();
        fs::create_directories(path);
        setenv("KV_LISTENER_TEST_DIR", path.c_str(), 1);
        return path;
    }();
    return dir;
}

// Sum of squares of each side of a 16-bit stereo WAV file.
bool sideEnergy(const std::string& path, double& left, double& right)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    left = right = 0;
    // The chunks start after the 12-byte RIFF header. Each has a 4-byte name and a 4-byte size, so
    // the loop jumps from chunk to chunk until it meets "data".
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const bool data = std::string(bytes.data() + at, 4) == "data";
        at += 8;
        if (data)
        {
            // Stops at the end of the chunk or of the file, whichever comes first, so a size
            // larger than the file does not lead past the buffer. One step is a stereo frame: two
            // bytes left, two bytes right.
            for (size_t i = at; i + 4 <= bytes.size() && i + 4 <= at + size; i += 4)
            {
                std::int16_t l, r;
                std::memcpy(&l, bytes.data() + i, 2);
                std::memcpy(&r, bytes.data() + i + 2, 2);
                left += double(l) * l;
                right += double(r) * r;
            }
            return true;
        }
        at += size;
    }
    return false;
}

TEST(SoundHeardFromTheCamera, ASoundToTheRightOfTheTurnedCameraIsLouderOnTheRight)
{
    const std::string dir = scratchDir();
    const std::string wav = dir + "/turned.wav";
    const std::string conf = dir + "/turned.conf";
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // before the child reads it.
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n[wave]\nfile = " << wav
                        << "\n";
    const pid_t child = fork();
    if (child == 0)
    {
        // Set in the child only and before exec, so the fresh program finds them when it first
        // opens OpenAL and this process keeps its own environment.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        // Runs this same program again with just the scenario below. Its DISABLED_ prefix keeps it
        // out of ordinary runs, hence the second flag.
        execl("/proc/self/exe", "test_app", "--gtest_filter=SoundHeardScenario.DISABLED_TurnedCamera",
              "--gtest_also_run_disabled_tests", nullptr);
        // Reached only if exec failed. _exit skips the clean-up copied from the parent, and 127
        // makes the status check fail.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the scenario failed";
    double left = 0, right = 0;
    ASSERT_TRUE(sideEnergy(wav, left, right));
    // Tells a silent recording apart from one that is loud on the wrong side.
    EXPECT_GT(right, 0.0);
    // With the listener left at the origin facing -Z, the sound (at smaller x) would be on the left.
    EXPECT_GT(right, 2.0 * left) << "left " << left << ", right " << right;
    fs::remove_all(dir);
}

// The camera stands at x = -500 and turns round to face +Z; the sound plays at x = -510, to the left of
// the origin but to the right of the turned camera.
TEST(SoundHeardScenario, DISABLED_TurnedCamera)
{
    std::vector<float> samples;
    // One second of a 440 Hz tone at half amplitude, in a single channel, since OpenAL places only
    // mono sounds in space.
    for (int i = 0; i < 22050; ++i)
        samples.push_back(0.5f * static_cast<float>(std::sin(i * 2.0 * M_PI * 440.0 / 22050)));
    const std::string tone = scratchDir() + "/tone.ogg";
    ASSERT_TRUE(writeOggVorbis(tone, samples, 1, 22050));

    Ogre::SceneManager* scene = kvtest::HeadlessEngine::get().createScene("HeardScene");
    {
        SoundManager sounds;
        ASSERT_TRUE(sounds.init("Generic Software", 16, 8, scene));
        sounds.setDistanceModel(SOUND_LINEAR_DISTANCE);
        CameraState game(scene, "GameCam", Ogre::Vector3(-500, 0, 0));
        AppStateManager stack;
        // The stack is declared after the state and the sound manager, so it is destroyed first
        // and the state's exit still finds both alive.
        stack.changeAppState(&game);
        // An OGRE camera looks along -Z with +X on its right; half a turn puts -X on the right,
        // where the sound stands 10 units away.
        game.node->yaw(Ogre::Degree(180));

        Sound* sound = sounds.createSound("engine", tone);
        ASSERT_NE(sound, nullptr);
        scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(-510, 0, 0))->attachObject(sound);
        // With a reference distance of 0 and a maximum of 1000, those 10 units are a hundredth of
        // the range, so distance hardly lowers the volume.
        sound->setMaxDistance(1000.0f);
        sound->setReferenceDistance(0.0f);
        sound->play();
        for (int frame = 0; frame < 10; ++frame)
        {
            // The wave driver writes as real time passes, so the loop really waits. Ten steps of
            // 50 ms make half a second, well inside the one-second tone, and 0.05 is the same step
            // in seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sounds.update(0.05f);
        }
        sounds.destroyAllSounds();
    }
    kvtest::HeadlessEngine::get().destroyScene(scene);
}

} // namespace
