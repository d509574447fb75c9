/*
 * Tests createSound and the five kinds of SoundObject against a real SoundManager, playing
 * generated Ogg files. XML text becomes a definition in makeDefinition, createSound turns that
 * into an object, and the tests then look at the Sound instances behind it: their names, files,
 * number and state. The object's isPlaying is checked apart from that of its current Sound,
 * because after a stop or a fade-out the two can differ. The tests from
 * DestroyingAnObjectReleasesEverySoundItMade on cover who cleans up when objects, sounds and
 * managers go in different orders. The last test plays the game's own definitions.
 */
#include "sound/SoundObject.h"

#include "data/SoundDefinition.h"
#include "platform/Sound.h"
#include "sound/OggEncoder.h"
#include "support/HeadlessEngine.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Short sounds end before the next play; long ones are still sounding.
struct TestFiles
{
    // Also the folder in which a test names a file that was never written.
    std::string dir;
    std::vector<std::string> shortOnes; // 0.05 s each
    std::vector<std::string> longOnes;  // 3 s each
    std::string tail;

    static const TestFiles& get()
    {
        static const TestFiles files;
        return files;
    }

private:
    TestFiles()
    {
        // The folder's name differs from the one the music tests use, so one process can hold
        // both.
        dir = (fs::temp_directory_path() / ("kv-sound-objects-" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        for (int i = 0; i < 3; ++i)
        {
            // File i has the same pitch in both lists, 300, 400 or 500 Hz; only the length
            // differs.
            shortOnes.push_back(write("short" + std::to_string(i) + ".ogg", 0.05, 300.0 + 100 * i));
            longOnes.push_back(write("long" + std::to_string(i) + ".ogg", 3.0, 300.0 + 100 * i));
        }
        tail = write("tail.ogg", 0.5, 200.0);
    }
    ~TestFiles()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string write(const std::string& name, double seconds, double frequency)
    {
        // The cast drops the fraction: 0.05 s × 22050 = 1102.5 gives 1102 samples.
        std::vector<float> samples(static_cast<size_t>(seconds * 22050));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.4f * static_cast<float>(std::sin(i * 2.0 * M_PI * frequency / 22050));
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(writeOggVorbis(path, samples, 1, 22050));
        return path;
    }
};

// A sound definition as a data file would give it.
std::unique_ptr<SoundDefinition> makeDefinition(const std::string& type, const std::vector<std::string>& files,
                                                const std::string& extra = "")
{
    std::string text = "<objectID attr1=\"testSound\"/><soundType attr1=\"" + type + "\"/>";
    for (const std::string& file : files)
        text += "<soundFile attr1=\"" + file + "\"/>";
    text += extra;
    // rapidxml parses in place: it needs a writable buffer that ends in a zero, and its nodes
    // point into that buffer.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    document.parse<0>(buffer.data());
    // The document and its buffer are gone once this returns, so the definition can keep only
    // copies of what it reads here.
    return std::make_unique<SoundDefinition>(&document, "testSound.xml");
}

void letShortSoundsEnd()
{
    // Four times the 0.05 s of the short files, so that they have surely ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

class SoundObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mSounds.init("Generic Software", 200, 64, nullptr));
        mScene = kvtest::HeadlessEngine::get().createScene("SoundObjectScene");
        mNode = mScene->getRootSceneNode()->createChildSceneNode("ship");
        // With a fixed seed, a choice drawn from std::rand comes out the same in each run.
        std::srand(7);
    }
    void TearDown() override
    {
        // The objects go first, because their sounds are attached to a node of the scene that is
        // destroyed next.
        mObjects.clear();
        kvtest::HeadlessEngine::get().destroyScene(mScene);
    }

    // Makes an object on the test's node and keeps it in mObjects until TearDown. The result is
    // null when the factory refuses or when the object is not of the asked kind, so a test that
    // names a Kind also checks it.
    template <class Kind = SoundObject>
    Kind* make(const SoundDefinition* definition, const std::string& name = "gun")
    {
        SoundObject* object = createSound(definition, name, mScene, mNode);
        mObjects.emplace_back(object);
        return dynamic_cast<Kind*>(object);
    }

    const TestFiles& files = TestFiles::get();
    SoundManager mSounds;
    Ogre::SceneManager* mScene = nullptr;
    Ogre::SceneNode* mNode = nullptr;
    std::vector<std::unique_ptr<SoundObject>> mObjects;
};

TEST_F(SoundObjectTest, FactoryBuildsTheKindOfTheSoundType)
{
    // The kind is held by reference because type_info cannot be copied.
    struct Case { const char* type; const std::type_info& kind; };
    const Case cases[] = {{"basic", typeid(BasicSoundObject)},
                          {"looping", typeid(LoopingSoundObject)},
                          {"pick_one", typeid(PickOneSoundObject)},
                          {"sequence", typeid(SequenceSoundObject)},
                          {"random", typeid(RandomSequenceSoundObject)}};
    int n = 0;
    for (const Case& c : cases)
    {
        auto definition = makeDefinition(c.type, {files.shortOnes[0]});
        // The objects of earlier rounds stay alive in mObjects, so each gets a name of its own,
        // sound0 to sound4.
        SoundObject* object = make(definition.get(), "sound" + std::to_string(n++));
        ASSERT_NE(object, nullptr) << c.type;
        // typeid compares the exact class; a dynamic_cast would also accept a class derived from
        // it.
        EXPECT_EQ(typeid(*object), c.kind) << c.type;
        EXPECT_FALSE(object->isPlaying());
    }
}

TEST_F(SoundObjectTest, FactoryRefusesWhatCannotSound)
{
    EXPECT_EQ(createSound(nullptr, "none", mScene, mNode), nullptr);
    // The overload that takes an id has to look the definition up, and this fixture makes no
    // DefinitionManager.
    EXPECT_EQ(createSound(123, "noManager", mScene, mNode), nullptr);
    auto noFiles = makeDefinition("basic", {});
    EXPECT_EQ(createSound(noFiles.get(), "noFiles", mScene, mNode), nullptr);
    auto badType = makeDefinition("basic", {files.shortOnes[0]});
    // Changed after parsing, because the text can only name a type. 7 belongs to none of the
    // kinds, so the factory has nothing to build.
    badType->soundType = 7;
    EXPECT_EQ(createSound(badType.get(), "badType", mScene, mNode), nullptr);
    // A refusal leaves no Sound behind in the manager.
    EXPECT_EQ(mSounds.getNumSounds(), 0u);
}

TEST_F(SoundObjectTest, InstancesAreSetUpFromTheDefinition)
{
    const std::string settings = "<maxDistance attr1=\"750\"/><defaultVolume attr1=\"0.3\"/>"
                                 "<bAddToQueue attr1=\"1\"/>";
    struct Case { const char* disable3D; float volume; };
    // With bDisable3D 0 the instance gets the definition's volume of 0.3; with 1 it stays at 1.0,
    // although the definition still says 0.3.
    for (const Case& c : {Case{"0", 0.3f}, Case{"1", 1.0f}})
    {
        auto definition = makeDefinition("basic", {files.shortOnes[0]},
                                         settings + "<bDisable3D attr1=\"" + c.disable3D + "\"/>");
        BasicSoundObject* object = make<BasicSoundObject>(definition.get(), std::string("engine") + c.disable3D);
        Sound* instance = object->getCurrent();
        ASSERT_NE(instance, nullptr);
        // A basic object has just one instance, which takes the object's name without a number.
        EXPECT_EQ(instance->getName(), object->getName());
        EXPECT_FLOAT_EQ(instance->getVolume(), c.volume) << "bDisable3D " << c.disable3D;
        EXPECT_FALSE(instance->is3DDisabled()) << "the instance stays positional";
        EXPECT_FLOAT_EQ(instance->getMaxDistance(), 750.0f);
        EXPECT_FLOAT_EQ(instance->getReferenceDistance(), 0.0f);
        EXPECT_TRUE(instance->isAddToQueue());
        EXPECT_EQ(instance->getSoundType(), SOUND_EFFECTS);
        EXPECT_EQ(instance->getQueryFlags(), 2u);
        EXPECT_EQ(instance->getParentSceneNode(), mNode);
        EXPECT_FALSE(instance->isLooping());
    }
}

TEST_F(SoundObjectTest, BasicRestartsItsOneSoundAndStopStartsTheTail)
{
    auto definition = makeDefinition("basic", {files.longOnes[0]},
                                     "<tailSound attr1=\"" + files.tail + "\"/>");
    BasicSoundObject* object = make<BasicSoundObject>(definition.get());
    Sound* instance = object->getCurrent();
    object->play();
    // The 3 s file is still sounding here, so this play restarts the same instance instead of
    // adding one.
    object->play();
    EXPECT_EQ(object->getCurrent(), instance);
    EXPECT_TRUE(instance->isPlaying());
    EXPECT_EQ(object->getTail(), nullptr) << "the tail is made when first needed";

    object->stop();
    EXPECT_FALSE(object->isPlaying());
    EXPECT_FALSE(instance->isPlaying());
    Sound* tail = object->getTail();
    ASSERT_NE(tail, nullptr);
    // The tail's name is the object's name with tail appended: gun becomes guntail.
    EXPECT_EQ(tail->getName(), "guntail");
    EXPECT_TRUE(tail->isPlaying());

    // A stop of a stopped object does nothing: the tail plays once per started sound.
    tail->stop();
    object->stop();
    EXPECT_FALSE(tail->isPlaying());

    object->play();
    object->stop();
    // The tail made by the first stop is kept and played again.
    EXPECT_EQ(object->getTail(), tail);
    EXPECT_TRUE(tail->isPlaying());
}

TEST_F(SoundObjectTest, LoopingKeepsOneLoopRunning)
{
    auto definition = makeDefinition("looping", {files.shortOnes[0]});
    LoopingSoundObject* object = make<LoopingSoundObject>(definition.get());
    object->play();
    // A 0.05 s file that did not loop would be over after this wait.
    letShortSoundsEnd();
    object->play();
    EXPECT_TRUE(object->getCurrent()->isLooping());
    EXPECT_TRUE(object->getCurrent()->isPlaying());
    // The second play found the loop running and added no instance.
    EXPECT_EQ(mSounds.getNumSounds(), 1u);
    object->stop();
    EXPECT_FALSE(object->getCurrent()->isPlaying());
    EXPECT_EQ(object->getTail(), nullptr) << "no tailSound, no tail";
}

TEST_F(SoundObjectTest, SequencePlaysItsFilesInOrderAndWraps)
{
    auto definition = makeDefinition("sequence", files.shortOnes);
    SequenceSoundObject* object = make<SequenceSoundObject>(definition.get());
    // The pool is filled when the object is made, one instance for each file, before anything is
    // played.
    ASSERT_EQ(object->getNumInstances(), 3u);
    std::vector<std::string> played;
    // Four plays over three files take 0, 1, 2 and then 0 again.
    for (int i = 0; i < 4; ++i)
    {
        object->play();
        played.push_back(object->getCurrent()->getFileName());
        // Each sound must have ended before its turn comes round; otherwise the pool would grow
        // instead of reusing it.
        letShortSoundsEnd();
    }
    EXPECT_EQ(played, (std::vector<std::string>{files.shortOnes[0], files.shortOnes[1], files.shortOnes[2],
                                                files.shortOnes[0]}));
    EXPECT_EQ(object->getNumInstances(), 3u);
}

TEST_F(SoundObjectTest, SequenceGrowsWhenItsTurnIsStillSounding)
{
    auto definition = makeDefinition("sequence", files.longOnes);
    SequenceSoundObject* object = make<SequenceSoundObject>(definition.get());
    // The first three plays use instances 0, 1 and 2. The fourth turn is instance 0 again, which
    // still sounds, so a copy of its file is added as instance 3 and named gun3.
    for (int i = 0; i < 4; ++i)
        object->play();
    ASSERT_EQ(object->getNumInstances(), 4u);
    Sound* added = object->getInstance(3);
    EXPECT_EQ(object->getCurrent(), added);
    EXPECT_EQ(added->getName(), "gun3");
    EXPECT_EQ(added->getFileName(), files.longOnes[0]);
    EXPECT_TRUE(added->isPlaying());

    // The order starts again from the first instance.
    object->getInstance(0)->stop();
    object->play();
    EXPECT_EQ(object->getCurrent(), object->getInstance(0));

    // stop lets the current instance play out.
    object->stop();
    // The object counts as stopped at once, while its Sound goes on to its end.
    EXPECT_FALSE(object->isPlaying());
    EXPECT_TRUE(object->getCurrent()->isPlaying());
}

TEST_F(SoundObjectTest, RandomPlaysEachFileOncePerCycle)
{
    auto definition = makeDefinition("random", files.shortOnes);
    RandomSequenceSoundObject* object = make<RandomSequenceSoundObject>(definition.get());
    const std::set<std::string> all(files.shortOnes.begin(), files.shortOnes.end());
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // A set ignores the order, which is random. Three plays can fill it with all three files
        // only if none came twice in the cycle.
        std::set<std::string> played;
        for (int i = 0; i < 3; ++i)
        {
            object->play();
            played.insert(object->getCurrent()->getFileName());
            letShortSoundsEnd();
        }
        EXPECT_EQ(played, all) << "cycle " << cycle;
    }
    // Nine plays added nothing, since each sound had ended before the next.
    EXPECT_EQ(object->getNumInstances(), 3u);
}

TEST_F(SoundObjectTest, PickOnePlayedQuicklyOverlapsCopiesOfItsFile)
{
    // A single file gives a pool of one. The second and third play find everything sounding and
    // add a copy each, so hit0, hit1 and hit2 sound together.
    auto definition = makeDefinition("pick_one", {files.longOnes[1]});
    PickOneSoundObject* object = make<PickOneSoundObject>(definition.get(), "hit");
    for (int i = 0; i < 3; ++i)
        object->play();
    ASSERT_EQ(object->getNumInstances(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(object->getInstance(i)->getFileName(), files.longOnes[1]);
        EXPECT_EQ(object->getInstance(i)->getName(), "hit" + std::to_string(i));
        EXPECT_TRUE(object->getInstance(i)->isPlaying());
    }
}

TEST_F(SoundObjectTest, FadeOutStopsTheSoundWhenTheFadeEnds)
{
    auto definition = makeDefinition("looping", {files.longOnes[0]}, "<tailSound attr1=\"" + files.tail + "\"/>");
    SoundObject* object = make(definition.get(), "engine");
    object->play();
    object->fadeOut(0.2f);
    // The object counts as stopped as soon as the fade begins, and the tail starts then too, not
    // when the fade ends.
    EXPECT_FALSE(object->isPlaying());
    EXPECT_TRUE(object->getCurrent()->isPlaying()) << "still fading";
    ASSERT_NE(object->getTail(), nullptr);
    EXPECT_TRUE(object->getTail()->isPlaying());
    // 0.3 s is past the end of the 0.2 s fade, which is what stops the Sound.
    mSounds.update(0.3f);
    EXPECT_FALSE(object->getCurrent()->isPlaying());

    // Thrust again right after a fade-out began: the loop must be heard, not stopped by the old fade.
    object->play();
    object->fadeOut(0.2f);
    object->play();
    // Had the play not ended the fade, this update would run past its 0.2 s and silence the loop.
    mSounds.update(0.3f);
    EXPECT_TRUE(object->getCurrent()->isPlaying());
}

TEST_F(SoundObjectTest, PoolWithAFileMissingStillGrows)
{
    // The middle file is never written, so the pool starts with two instances for three names. The
    // instance added later has to be numbered by the pool's size, not by the number of files.
    auto definition = makeDefinition("sequence", {files.longOnes[0], files.dir + "/missing.ogg", files.longOnes[2]});
    SequenceSoundObject* object = make<SequenceSoundObject>(definition.get());
    ASSERT_EQ(object->getNumInstances(), 2u);
    object->play();
    object->play();
    object->play(); // the first instance is still sounding
    ASSERT_EQ(object->getNumInstances(), 3u);
    EXPECT_EQ(object->getCurrent(), object->getInstance(2));
    EXPECT_TRUE(object->getCurrent()->isPlaying());
}

TEST_F(SoundObjectTest, DestroyingAnObjectReleasesEverySoundItMade)
{
    auto definition = makeDefinition("pick_one", {files.longOnes[0]}, "<tailSound attr1=\"" + files.tail + "\"/>");
    SoundObject* object = make(definition.get());
    object->play();
    object->play();
    object->stop();
    // Two overlapping instances and the tail that stop started. All three hang on the node as
    // well, so the object has to undo both when it goes.
    EXPECT_EQ(mSounds.getNumSounds(), 3u);
    EXPECT_EQ(mNode->numAttachedObjects(), 3u);
    mObjects.clear();
    EXPECT_EQ(mSounds.getNumSounds(), 0u);
    EXPECT_EQ(mNode->numAttachedObjects(), 0u);
}

TEST_F(SoundObjectTest, AnObjectMayOutliveTheSoundManager)
{
    // A manager of the test's own, which can be destroyed while the object still lives; the
    // fixture's lasts until the test is over.
    auto manager = std::make_unique<SoundManager>();
    manager->init("", 16, 8, nullptr);
    auto definition = makeDefinition("sequence", files.longOnes, "<tailSound attr1=\"" + files.tail + "\"/>");
    std::unique_ptr<SoundObject> object(createSound(definition.get(), "late", mScene, mNode));
    object->play();
    // The stop also makes the tail, so the object holds both pool instances and a tail when the
    // manager goes.
    object->stop();
    manager.reset();
    object.reset();
    EXPECT_EQ(mNode->numAttachedObjects(), 0u);
}

// Once its sounds are gone, an object must leave alone whatever now holds their names, even a new
// manager built at the old one's address.
TEST_F(SoundObjectTest, AnObjectWhoseSoundsAreGoneTouchesNoOtherSound)
{
    auto definition = makeDefinition("sequence", files.longOnes, "<tailSound attr1=\"" + files.tail + "\"/>");
    // Raw storage lets a second manager be built at exactly the address of the first. An object
    // that only compared manager addresses would then take the new one for its own.
    alignas(SoundManager) unsigned char storage[sizeof(SoundManager)];
    enum Loss { ManagerReplacedInPlace, AllSoundsDropped };
    for (Loss loss : {ManagerReplacedInPlace, AllSoundsDropped})
    {
        auto* manager = new (storage) SoundManager;
        ASSERT_TRUE(manager->init("", 16, 8, nullptr));
        std::unique_ptr<SoundObject> object(createSound(definition.get(), "late", mScene, mNode));
        object->play();
        object->stop();
        if (loss == ManagerReplacedInPlace)
        {
            manager->~SoundManager();
            manager = new (storage) SoundManager;
            ASSERT_TRUE(manager->init("", 16, 8, nullptr));
            ASSERT_EQ(SoundManager::getSingletonPtr(), manager);
        }
        else
            manager->destroyAllSounds();

        // late0 was the name of the object's first instance. An object that looked its sounds up
        // by name would now find this one.
        Sound* heir = manager->createSound("late0", files.longOnes[0]);
        ASSERT_NE(heir, nullptr) << loss;
        // Neither this play nor the fade may reach the heir or create new sounds.
        object->play();
        object->fadeOut(0.1f);
        EXPECT_FALSE(object->isPlaying()) << loss;
        object.reset();
        EXPECT_EQ(manager->getSound("late0"), heir) << loss;
        // Only the heir is left: the object neither destroyed it nor added an instance or a tail.
        EXPECT_EQ(manager->getNumSounds(), 1u) << loss;
        EXPECT_EQ(mNode->numAttachedObjects(), 0u) << loss;
        // An object built with placement new is destroyed by hand, which also frees the storage
        // for the next round.
        manager->~SoundManager();
    }
}
} // namespace

#include "data/DefinitionManager.h"
#include "data/MusicDefinition.h"

#include <OgreResourceGroupManager.h>

namespace
{
// The game's own sound definitions with the generated sounds, found the way the game finds them: by
// file name in OGRE's resource groups.
TEST(ShippedSounds, EveryDefinitionMakesASoundObjectThatPlays)
{
    kvtest::HeadlessEngine::get();
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists("KvShippedSounds"))
    {
        groups.addResourceLocation(kvtest::gameDir() + "/Generated/Sounds", "FileSystem", "KvShippedSounds");
        groups.initialiseResourceGroup("KvShippedSounds");
    }
    SoundManager sounds;
    ASSERT_TRUE(sounds.init("Generic Software", 200, 64, nullptr));
    DefinitionManager definitions(kvtest::gameDir());
    ASSERT_FALSE(definitions.sounds().empty());

    int n = 0;
    for (const auto& definition : definitions.sounds())
    {
        // Goes through the id, as a lookup in the DefinitionManager, and needs neither scene nor
        // node. The object is destroyed at the end of each round, so sounds do not pile up.
        std::unique_ptr<SoundObject> object(createSound(definition->id, "shipped" + std::to_string(n++), nullptr, nullptr));
        ASSERT_NE(object, nullptr) << definition->objectID;
        object->play();
        ASSERT_NE(object->getCurrent(), nullptr) << definition->objectID;
        EXPECT_TRUE(object->getCurrent()->isPlaying()) << definition->objectID;
    }
    for (const auto& music : definitions.music())
    {
        // Made directly in the manager, without a MusicPlayer; the destroySound below frees the
        // name GameMusic for the next track.
        Sound* track = sounds.createSound("GameMusic", music->musicFile, true, music->bLooping);
        ASSERT_NE(track, nullptr) << music->objectID;
        EXPECT_GE(track->getDuration(), 20.0f) << music->objectID;
        track->play();
        EXPECT_TRUE(track->isPlaying()) << music->objectID;
        sounds.destroySound(track);
    }
}
} // namespace
