// The shipped missions and cutscene files, checked against the game's own readers and against the maps
// they play on: every file parses, every trigger and objective element builds, every object they name is
// on the map (or made by one of the scripts first), every cutscene, portrait, music track, reward and
// follow-up they name exists, and the tutorials' key lessons use keys the tutorial watches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Files.h"
#include "common/XmlValues.h"
#include "game/GameState.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "missions/Objective.h"
#include "missions/Trigger.h"
#include "missions/TutorialListener.h"
#include "support/HeadlessEngine.h"

namespace fs = std::filesystem;

namespace {

// What an objective reaches while it is built: nothing (the factory only reads its element).
class NoOwner : public ObjectiveOwner
{
public:
    // Returning null here means an objective that looked up the world or a marker while being
    // built would get nothing back, so createObjective must manage with the XML element alone.
    WorldManager* getWorldManager() const override { return nullptr; }
    void addObjectiveTarget(PhysicalObject*) override {}
    void* addObjectiveMarker(const Ogre::Vector3&) override { return nullptr; }
    void removeObjectiveMarker(void*) override {}
    int addObjectivePositionMarker(const Ogre::Vector3&) override { return 0; }
    void removeObjectivePositionMarker(int) override {}
};

// A parsed file that keeps its buffer alive.
struct Script
{
    explicit Script(const std::string& path)
    {
        // readTextFile takes the folder and the file name separately, so the full path is split
        // here; the whole path still goes to the parser as the document's label.
        buffer = readTextFile(fs::path(path).parent_path().string(), fs::path(path).filename().string());
        parseXmlDocument(document, buffer, path);
    }
    // Declared before document on purpose: members are destroyed in reverse order, so the text
    // outlives the nodes that may point into it. Node pointers taken from a Script are good only
    // while that Script lives, so callers hold it in a named local.
    std::vector<char> buffer;
    XmlDocument document;
};

// Collects the direct children with this name in file order. A null parent gives an empty list, so
// a caller can pass the result of first_node straight in, as the dialog checks do for a mission
// without a preDialog.
std::vector<XmlNode*> children(XmlNode* parent, const char* name)
{
    std::vector<XmlNode*> found;
    for (XmlNode* child = parent ? parent->first_node(name) : nullptr; child; child = child->next_sibling(name))
        found.push_back(child);
    return found;
}

// Reads the text of each child with this name, keeping duplicates. A missing element gives an
// empty list, not an empty string, so keys a script leaves out add nothing to the checks.
std::vector<std::string> values(XmlNode* parent, const char* name)
{
    std::vector<std::string> found;
    for (XmlNode* child : children(parent, name))
        found.push_back(readString(child));
    return found;
}

// One playable map and its missions: the folder, the map file and the names of its objects.
struct PlayedMap
{
    // Full path of the folder; the map, its missions file and its Cutscenes subfolder are all
    // looked up below it.
    std::string folder;
    // File name with its extension, unlike missions below, to which callers append ".xml"
    // themselves.
    std::string map;
    std::string missions;
};

// Finds the maps in two ways: campaign and battle maps by scanning their folders, tutorials
// through their index file. Each path leaves the map name with ".xml" and the missions name
// without it.
std::vector<PlayedMap> shippedMaps()
{
    const std::string data = kvtest::gameDir() + "/Data";
    std::vector<PlayedMap> maps;
    for (const char* folder : {"MainGame", "InstantAction"})
        for (const std::string& file : listFiles(data + "/" + folder, ".xml"))
        {
            Script map(data + "/" + folder + "/" + file);
            // Missions files lie beside the maps, such as 00-palmWorldMissions.xml next to
            // 00-palmWorld.xml, so the top-level objectiveFile element is what marks a file as a
            // playable map. A file without it is passed over silently, which is why the test below
            // also checks the number of maps found.
            if (map.document.first_node("objectiveFile"))
                maps.push_back({data + "/" + folder, file, readStringChild(&map.document, "objectiveFile")});
        }
    Script tutorials(data + "/Tutorials/tutorials.xml");
    for (XmlNode* tutorial : children(&tutorials.document, "tutorial"))
        maps.push_back({data + "/Tutorials", readStringChild(tutorial, "worldFile") + ".xml",
                        readStringChild(tutorial, "objectiveFile")});
    return maps;
}

// The map's objects, and the player's ship of every map whose gate leads here: it arrives through the gate.
std::set<std::string> objectNames(const std::string& folder, const std::string& file, bool withArrivals = true)
{
    Script map(folder + "/" + file);
    std::set<std::string> names;
    // first_node without a name walks the top-level elements of every type, so suns, ships and
    // gates all count as nameable objects; an element without a name child adds nothing.
    for (XmlNode* object = map.document.first_node(); object; object = object->next_sibling())
    {
        if (XmlNode* name = object->first_node("name"))
            names.insert(readString(name));
        if (!withArrivals || std::string(object->name()) != "gate_Object")
            continue;
        // linkedMap holds a bare name, so "01-outerBelt" becomes "01-outerBelt.xml". The file is
        // looked for in this map's own folder, so a gate has to lead to a map stored beside it.
        const std::string linked = readStringChild(object, "linkedMap") + ".xml";
        Script other(folder + "/" + linked);
        // Only ships flagged as the player's are taken from the linked map; its other objects stay
        // there. The linked map's own gates are not followed, so two maps that link to each other
        // do not loop.
        for (XmlNode* ship : children(&other.document, "ship_Object"))
            if (readBoolChild(ship, "bPlayerShip"))
                names.insert(readStringChild(ship, "name"));
    }
    return names;
}

std::set<std::string> imagesetImages(const std::string& path)
{
    Script imageset(path);
    std::set<std::string> images;
    // A file without an Imageset root gives an empty set, and then every portrait looked up in it
    // is reported as unknown.
    for (XmlNode* image : children(imageset.document.first_node("Imageset"), "Image"))
        images.insert(image->first_attribute("name")->value());
    return images;
}

// Keys whose values name objects that must already be in the world when the script acts.
const char* const OBJECT_KEYS[] = {"targetName", "traveler", "goToObject", "reletiveObject", "attachment",
                                   "lookAtObject", "objectName", "gateName", "body", "hangar", "launcherName",
                                   "baseName", "target"};

// Everything one map's scripts name, gathered while their elements are built.
struct Findings
{
    // Filled while scanning and turned into test failures only at the end of the map, so one bad
    // trigger does not hide the ones after it.
    std::vector<std::string> problems;
    std::set<std::string> named; // objects named by a script
    std::set<std::string> spawned; // objects a named_ship or named_platform trigger makes
    std::set<std::string> cutscenes;
    std::set<std::string> music;

    // Only gathers names and judges nothing: an object may be made by a trigger that is read
    // later, so the comparison with the map has to wait until every script has been scanned. A key
    // may occur several times in one element, and each value counts.
    void check(XmlNode* element, const std::string& where)
    {
        for (const char* key : OBJECT_KEYS)
            for (const std::string& name : values(element, key))
                named.insert(name);
        for (const std::string& id : values(element, "musicID"))
            music.insert(id);
    }

    void trigger(XmlNode* element, const std::string& where)
    {
        const std::string kind = readStringChild(element, "triggerType");
        // The same key means two things. In a named_ship trigger shipName is the ship being
        // created, so it goes to spawned; in the other kinds it points at a ship that must exist,
        // so it goes to named. A named_platform trigger creates what platformName says.
        if (kind == "named_ship" || kind == "named_platform")
        {
            for (const std::string& name : values(element, kind == "named_ship" ? "shipName" : "platformName"))
                spawned.insert(name);
        }
        else
            for (const std::string& name : values(element, "shipName"))
                named.insert(name);
        // Runs for the creating kinds as well, because a named_ship trigger can still refer to
        // other objects, for example through goToObject.
        check(element, where);
        if (!createTrigger(element, nullptr))
            problems.push_back(where + ": trigger \"" + kind + "\" does not build");
    }
};

} // namespace

// Every shipped map's missions file and every cutscene it plays.
TEST(MissionContent, EveryScriptBuildsAndNamesWhatItsMapHolds)
{
    const std::string data = kvtest::gameDir() + "/Data";
    const std::set<std::string> portraits = imagesetImages(kvtest::gameDir() + "/Media/Gui/kvPortraits.imageset");
    std::set<std::string> musicIDs;
    for (const std::string& file : listFiles(data + "/Music", ".xml"))
    {
        Script music(data + "/Music/" + file);
        // Ids are compared as the text written in the files, so a musicID in a script must match
        // this objectID letter for letter.
        musicIDs.insert(readStringChild(&music.document, "objectID"));
    }
    std::set<std::string> shipIDs, stationIDs;
    for (const char* folder : {"Ships", "Stations"})
        for (const std::string& file : listFiles(data + "/" + folder, ".xml"))
        {
            Script definition(data + "/" + folder + "/" + file);
            (folder == std::string("Ships") ? shipIDs : stationIDs)
                .insert(readStringChild(&definition.document, "objectID"));
        }
    const std::set<int> watched(TutorialListener::WATCHED_KEYS.begin(), TutorialListener::WATCHED_KEYS.end());

    const std::vector<PlayedMap> maps = shippedMaps();
    // A map that lost its objectiveFile element would drop out of the list and go unchecked; the
    // fixed count of 2 + 3 + 2 = 7 catches that. Adding or removing a shipped map means changing
    // it.
    ASSERT_EQ(maps.size(), 7u) << "two campaign maps, three battles, two tutorials";
    NoOwner owner;
    for (const PlayedMap& played : maps)
    {
        SCOPED_TRACE(played.map);
        // The name becomes part of a path on the next line, so it is checked first. ASSERT leaves
        // the whole test, so a failure here also keeps the remaining maps from being checked in
        // this run.
        ASSERT_TRUE(isPlainScriptName(played.missions));
        const std::string missionsPath = played.folder + "/" + played.missions + ".xml";
        ASSERT_TRUE(fs::exists(missionsPath)) << missionsPath;
        Script missions(missionsPath);
        // Fresh for each map: a ship created by one map's scripts does not count as present on
        // another.
        Findings found;

        std::set<std::string> characters;
        for (XmlNode* character : children(&missions.document, "character"))
        {
            characters.insert(readStringChild(character, "name"));
            // Only the kvPortraits imageset was read above, so an image name can be judged only if
            // the character uses that set.
            EXPECT_EQ(readStringChild(character, "imageSetName"), "kvPortraits");
            EXPECT_TRUE(portraits.count(readStringChild(character, "imageName")))
                << readStringChild(character, "imageName");
        }
        for (XmlNode* trigger : children(&missions.document, "newGameTrigger"))
            found.trigger(trigger, "newGameTrigger");

        // Keyed by missionNumber so that follow-ups can be looked up; missions are then visited in
        // number order, not file order. If a number occurs twice, the later element is the one
        // kept.
        std::map<int, XmlNode*> byNumber;
        for (XmlNode* mission : children(&missions.document, "mission"))
            byNumber[readIntChild(mission, "missionNumber")] = mission;
        ASSERT_FALSE(byNumber.empty());
        for (auto& [number, mission] : byNumber)
        {
            const std::string where = played.missions + " mission " + std::to_string(number);
            for (const char* group : {"preTrigger", "postTrigger"})
                for (XmlNode* trigger : children(mission, group))
                    found.trigger(trigger, where);
            for (XmlNode* objective : children(mission, "objective"))
            {
                found.check(objective, where);
                const std::string kind = readStringChild(objective, "objectiveType");
                // A key objective asking for a key outside WATCHED_KEYS could not be met by the
                // listener, although its element would still build without complaint.
                if (kind == "key")
                    EXPECT_TRUE(watched.count(readIntChild(objective, "keyID"))) << where << ": unwatched key";
                EXPECT_NE(createObjective(objective, &owner), nullptr) << where << ": objective " << kind;
            }
            for (const char* group : {"preCutscene", "postCutscene"})
                for (const std::string& name : values(mission, group))
                    found.cutscenes.insert(name);
            // A mission may list several follow-ups, and each must be a missionNumber in this same
            // file. Text that is not a number makes stoi throw, which also fails the test.
            for (const std::string& next : values(mission, "nextMissionNumber"))
                EXPECT_TRUE(byNumber.count(std::stoi(next))) << where << ": follow-up " << next;
            for (XmlNode* reward : children(mission, "reward"))
            {
                const std::string kind = readStringChild(reward, "rewardType");
                if (kind == "ship")
                    EXPECT_TRUE(shipIDs.count(readStringChild(reward, "shipID"))) << where;
                else
                    EXPECT_TRUE(kind == "station" && stationIDs.count(readStringChild(reward, "stationID")))
                        << where << ": reward " << kind;
            }
            // A mission without the group yields no pages. A page may leave its speaker empty, but
            // a speaker that is given must be one of the characters gathered above, and each page
            // needs at least one content element.
            for (const char* group : {"preDialog", "postDialog"})
                for (XmlNode* page : children(mission->first_node(group), "dialog"))
                {
                    const std::string speaker = readStringChild(page, "character");
                    EXPECT_TRUE(speaker.empty() || characters.count(speaker)) << where << ": " << speaker;
                    EXPECT_FALSE(values(page, "content").empty()) << where << ": a page without lines";
                }
        }

        // Must come before the comparison with the map below, because the shots and their triggers
        // add further names and spawned objects to found. As a set, it opens a cutscene shared by
        // several missions once per map.
        for (const std::string& name : found.cutscenes)
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(isPlainScriptName(name));
            const std::string path = played.folder + "/Cutscenes/" + name + ".xml";
            ASSERT_TRUE(fs::exists(path));
            Script cutscene(path);
            const std::vector<XmlNode*> shots = children(&cutscene.document, "sceneFragment");
            EXPECT_FALSE(shots.empty());
            for (XmlNode* shot : shots)
            {
                found.check(shot, name);
                for (XmlNode* trigger : children(shot, "trigger"))
                    found.trigger(trigger, name);
            }
        }

        // A name passes if it is on the map, arrives through a gate or is created by any trigger
        // of this map's scripts. The order in which missions run plays no part in this comparison.
        const std::set<std::string> onMap = objectNames(played.folder, played.map);
        for (const std::string& name : found.named)
            EXPECT_TRUE(onMap.count(name) || found.spawned.count(name)) << "\"" << name << "\" is not on the map";
        for (const std::string& id : found.music)
            EXPECT_TRUE(musicIDs.count(id)) << id;
        for (const std::string& problem : found.problems)
            ADD_FAILURE() << problem;
    }
}

// The campaign's two maps between them use every stage a mission has and every kind of mission the game
// offers, and join at their gate.
TEST(MissionContent, TheCampaignUsesEveryStage)
{
    const std::string folder = kvtest::gameDir() + "/Data/MainGame";
    // Shared by both files, so a stage needs to appear in only one of the two maps. Element names,
    // flags, reward kinds and trigger types all go in as plain tags, which the expected list
    // further down looks up.
    std::set<std::string> seen;
    for (const char* file : {"00-palmWorldMissions.xml", "01-outerBeltMissions.xml"})
    {
        Script missions(folder + "/" + file);
        int opening = 0;
        for (XmlNode* mission : children(&missions.document, "mission"))
        {
            const bool forced = readBoolChild(mission, "bForceActive");
            // Counts missions that are forced and also have both a cutscene and a dialog before
            // them. Other forced missions may exist, but exactly one per file may have all three.
            if (forced && mission->first_node("preCutscene") && mission->first_node("preDialog"))
                ++opening;
            for (const char* key : {"preCutscene", "preDialog", "preTrigger", "objective", "postTrigger", "postCutscene",
                                    "postDialog", "nextMissionNumber"})
                if (mission->first_node(key))
                    seen.insert(key);
            if (readBoolChild(mission, "bSilent"))
                seen.insert("silent");
            if (readBoolChild(mission, "bNextMissionOverride"))
                seen.insert("override");
            // The prefix keeps reward kinds apart from the other tags: a reward of type ship is
            // stored as "reward ship".
            for (XmlNode* reward : children(mission, "reward"))
                seen.insert("reward " + readStringChild(reward, "rewardType"));
            for (XmlNode* trigger : children(mission, "preTrigger"))
                seen.insert(readStringChild(trigger, "triggerType"));
            for (XmlNode* trigger : children(mission, "postTrigger"))
                seen.insert(readStringChild(trigger, "triggerType"));
        }
        EXPECT_EQ(opening, 1) << file << ": one forced opening with its cutscene and dialog";
        EXPECT_GE(children(&missions.document, "mission").size(), 3u) << file;
    }
    for (const char* expected : {"preCutscene", "preDialog", "preTrigger", "objective", "postTrigger", "postCutscene",
                                 "postDialog", "nextMissionNumber", "silent", "override", "reward ship",
                                 "reward station", "play_music", "activate_gate_travel"})
        EXPECT_TRUE(seen.count(expected)) << expected;

    Script palm(folder + "/00-palmWorld.xml");
    Script belt(folder + "/01-outerBelt.xml");
    // Checks the first gate of each map, in both directions, so the player can travel out and
    // back. linkedMap is compared without an extension, the form objectNames also relies on.
    EXPECT_EQ(readStringChild(palm.document.first_node("gate_Object"), "linkedMap"), "01-outerBelt");
    EXPECT_EQ(readStringChild(belt.document.first_node("gate_Object"), "linkedMap"), "00-palmWorld");
}

// The game's own manager reads every shipped missions file whole: every mission, its forced start, and
// every trigger, objective and dialog page of it builds; every speaker's portrait names an image that exists.
TEST(MissionContent, EveryShippedMissionsFileLoadsThroughTheManager)
{
    const std::set<std::string> portraits = imagesetImages(kvtest::gameDir() + "/Media/Gui/kvPortraits.imageset");
    for (const PlayedMap& played : shippedMaps())
    {
        SCOPED_TRACE(played.missions);
        Script file(played.folder + "/" + played.missions + ".xml");
        // The file is parsed a second time, independently of the manager, to give the expected
        // values for each mission.
        std::map<int, XmlNode*> elements;
        for (XmlNode* mission : children(&file.document, "mission"))
            elements[readIntChild(mission, "missionNumber")] = mission;

        GameState game;
        MissionManager manager(&game, played.folder, played.missions, true);
        ASSERT_TRUE(manager.isFileRead());
        // The manager spreads missions over its start queue and its loaded list; both are joined
        // here because the file makes no such split.
        std::vector<const Mission*> missions;
        for (const auto* list : {&manager.getStartQueue(), &manager.getLoadedMissions()})
            for (const auto& mission : *list)
                missions.push_back(mission.get());
        // A mission the manager left out makes the sizes differ. ASSERT stops before the
        // per-mission comparison, which would otherwise report on an incomplete list.
        ASSERT_EQ(missions.size(), elements.size());
        for (const Mission* mission : missions)
        {
            XmlNode* element = elements.at(mission->getMissionNumber());
            SCOPED_TRACE(mission->getMissionNumber());
            EXPECT_EQ(mission->isForceActive(), readBoolChild(element, "bForceActive"));
            // Comparing counts shows an element that the manager dropped: three objective elements
            // in the file must give three objectives in the mission. The same holds for the lists
            // below.
            EXPECT_EQ(mission->getObjectives().size(), children(element, "objective").size());
            EXPECT_EQ(mission->getPreTriggers().size(), children(element, "preTrigger").size());
            EXPECT_EQ(mission->getPostTriggers().size(), children(element, "postTrigger").size());
            EXPECT_EQ(mission->getRewards().size(), children(element, "reward").size());
            EXPECT_EQ(mission->getPreDialog().size(), children(element->first_node("preDialog"), "dialog").size());
            EXPECT_EQ(mission->getPostDialog().size(), children(element->first_node("postDialog"), "dialog").size());
        }
        for (const auto& queued : manager.getStartQueue())
            EXPECT_TRUE(queued->isForceActive());
        for (const auto& [name, image] : manager.getCharacters())
        {
            EXPECT_EQ(manager.characterImage(name), image);
            // rfind with position 0 can match only at the very start, so this tests for a prefix.
            // The manager joins set and image with a slash; "kvPortraits/pilot" would pass here
            // and leave "pilot" for the lookup on the next line.
            EXPECT_EQ(image.rfind("kvPortraits/", 0), 0u) << image;
            EXPECT_TRUE(portraits.count(image.substr(image.find('/') + 1))) << image;
        }
    }
}
