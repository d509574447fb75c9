// The ten objective kinds over a world of shipped ships: what they mark, when they complete, and the
// objects they forget when those leave the world.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScriptElements.h"
#include "WorldFixture.h"
#include "common/StringId.h"
#include "missions/Objective.h"
#include "support/XmlReadBack.h"
#include "world/WorldManager.h"

using namespace missiontest;
using namespace worldtest;
using Ogre::Quaternion;
using Ogre::Vector3;

namespace {

// The mission manager as an objective sees it: the world and the markers, recorded.
class RecordingOwner : public ObjectiveOwner
{
public:
    WorldManager* getWorldManager() const override { return world; }
    // Targets are logged by name, so a test can compare a plain list of strings in call order
    // instead of ship pointers.
    void addObjectiveTarget(PhysicalObject* object) override { targets.push_back(object->getName()); }
    void* addObjectiveMarker(const Vector3& position) override
    {
        tacticalMarkers.push_back(position);
        // The handle is a made-up number that the recorder never dereferences: 0x100 for the first
        // marker, 0x101 for the next. Tests compare it with the handle that comes back on removal.
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x100 + markerCount++));
    }
    // Removal is only logged. The list of added markers does not shrink, so both histories can be
    // checked separately.
    void removeObjectiveMarker(void* marker) override { removedTactical.push_back(marker); }
    int addObjectivePositionMarker(const Vector3& position) override
    {
        hudMarkers.push_back(position);
        // The size is read after the push, so the first id is 41 and the second 42. Starting away
        // from zero keeps an id from being confused with a list index.
        return 40 + static_cast<int>(hudMarkers.size());
    }
    void removeObjectivePositionMarker(int id) override { removedHud.push_back(id); }

    // Borrowed from the fixture, which sets it in SetUp; it is null until then.
    WorldManager* world = nullptr;
    std::vector<std::string> targets;
    std::vector<Vector3> tacticalMarkers;
    std::vector<void*> removedTactical;
    std::vector<Vector3> hudMarkers;
    std::vector<int> removedHud;
    int markerCount = 0;
};

} // namespace

// Builds objectives from short XML bodies and spawns the ships they name. The tests then send
// events straight to the objective, without a mission manager in between, and read the results
// from the objective, the ships and the recording owner.
class ObjectiveTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        // Copied only after the base SetUp has run, so that the owner hands out the same world in
        // which ship() spawns.
        owner.world = world;
        // A fixed seed makes every draw from std::rand repeat from run to run.
        std::srand(5);
    }

    // Wraps the keys in an objective element and hands it to the factory. The parsed document dies
    // when this returns, so an objective must copy whatever it needs from it. The result is null
    // when the factory knows no such kind.
    std::unique_ptr<Objective> build(const std::string& body)
    {
        kvtest::ParsedXml xml("<objective>" + body + "</objective>");
        // The objective gets the address of the fixture's owner, which outlives it because the
        // tests hold their objectives in local variables.
        return createObjective(xml.document.first_node("objective"), &owner);
    }

    // Spawns a ship of the player's faction under the name that objectives look up. A failed spawn
    // is reported but does not stop the test, so null can be returned to the caller.
    Ship* ship(const std::string& name, const Vector3& at, const char* shipID = "kvFighter")
    {
        auto* made = static_cast<Ship*>(world->spawnShip(name, name, hashString(shipID), false,
                                                         Quaternion::IDENTITY, at, hashString("player"), false));
        EXPECT_NE(made, nullptr);
        return made;
    }

    // GoogleTest constructs a new fixture for each test, so the logs start empty and the marker
    // numbers restart at 0x100 and 41.
    RecordingOwner owner;
};

TEST_F(ObjectiveTest, TheKeywordChoosesTheKindAndOtherWordsBuildNothing)
{
    // The position in this array is the type code the factory must give, from 0 for destroy_target
    // to 9 for message. Reordering the entries breaks the check below.
    const char* keywords[] = {"destroy_target", "go_to_position", "go_to_object", "key", "build",
                              "upgrade", "capture", "pick_up", "time", "message"};
    for (int code = 0; code < 10; ++code)
    {
        std::unique_ptr<Objective> objective = build(value("objectiveType", keywords[code]));
        // An assertion that ends the test, because the next lines dereference the pointer.
        ASSERT_NE(objective, nullptr) << keywords[code];
        EXPECT_EQ(objective->getType(), code);
        EXPECT_EQ(objective->isCompleted(), code == 9) << "only a message is done from the start";
    }
    // Three ways to get null: an unknown word, a known word with a different capital (the match is
    // case-sensitive), and no objectiveType at all.
    EXPECT_EQ(build(value("objectiveType", "none")), nullptr);
    EXPECT_EQ(build(value("objectiveType", "Destroy_target")), nullptr);
    EXPECT_EQ(build(value("targetName", "x")), nullptr);
}

// Two targets: an event before activation, an unrelated destruction and the first target leave it open;
// the second completes it. Each target carries the objective's code and the HUD's marker.
TEST_F(ObjectiveTest, DestroyTargetCompletesWhenEveryTargetIsDestroyedAfterActivation)
{
    Ship* first = ship("first", Vector3(0, 0, 0));
    Ship* second = ship("second", Vector3(3000, 0, 0));
    Ship* bystander = ship("bystander", Vector3(6000, 0, 0));
    // The name in the middle matches no ship. It must be skipped without ending the lookup and
    // without counting as a target still to be destroyed, or the objective could not complete with
    // the second ship.
    std::unique_ptr<Objective> objective = build(value("objectiveType", "destroy_target") +
                                                 value("targetName", "first") + value("targetName", "missing") +
                                                 value("targetName", "second"));
    objective->onDestroyed(0, bystander);
    EXPECT_FALSE(objective->isCompleted()) << "events before activation do not count";

    objective->activate(false);
    EXPECT_EQ(owner.targets, (std::vector<std::string>{"first", "second"}));
    // Activation writes the objective's type code into the ship, 0 for destroy_target. A ship that
    // no objective marks reads 10.
    EXPECT_EQ(first->getObjectiveCode(), 0);
    EXPECT_EQ(second->getObjectiveCode(), 0);
    objective->onDestroyed(0, bystander);
    // The first argument is the event's type, which must equal the objective's own code. With 5
    // the call is dropped although the ship is a target.
    objective->onDestroyed(5, first); // not a destruction
    objective->onDestroyed(0, first);
    // One of two targets is gone here, so update still returns false; the destruction of the
    // second turns the result to true.
    EXPECT_FALSE(objective->update(0.5f));
    objective->onDestroyed(0, second);
    EXPECT_TRUE(objective->update(0.5f));

    // Names that find nothing: done on activation, also quietly.
    std::unique_ptr<Objective> nothing =
        build(value("objectiveType", "destroy_target") + value("targetName", "nobody"));
    nothing->activate(true);
    EXPECT_TRUE(nothing->isCompleted());
}

TEST_F(ObjectiveTest, QuietActivationResolvesNamesButMarksNothing)
{
    // The variable itself is not needed, but the ship must be in the world for the traveler names
    // below to resolve.
    Ship* traveler = ship("traveler", Vector3(0, 0, 0));
    Ship* goal = ship("goal", Vector3(100, 0, 0));
    // One body for each kind that refers to objects or places in the world. All share one owner,
    // so a marker left by an earlier body would also fail the later ones.
    for (const std::string& body :
         {value("objectiveType", "destroy_target") + value("targetName", "goal"),
          value("objectiveType", "go_to_position") + value("traveler", "traveler") +
              vector("goToPosition", Vector3(50, 0, 0)),
          value("objectiveType", "go_to_object") + value("traveler", "traveler") + value("goToObject", "goal"),
          value("objectiveType", "capture") + value("target", "goal"),
          value("objectiveType", "pick_up") + value("objectName", "goal")})
    {
        std::unique_ptr<Objective> objective = build(body);
        objective->activate(true);
        EXPECT_TRUE(owner.targets.empty() && owner.tacticalMarkers.empty() && owner.hudMarkers.empty()) << body;
        // 10 lies just past the highest type code, 9, and means that no objective has claimed the
        // ship.
        EXPECT_EQ(goal->getObjectiveCode(), 10) << body;
        // Only the two travel kinds can complete without an event. The traveler stands at the
        // origin, 50 from the position and 100 from the goal ship, so the first check already
        // finds it close enough.
        if (objective->getType() == 1 || objective->getType() == 2)
        {
            EXPECT_TRUE(objective->update(0.5f)) << "names resolved: " << body;
        }
    }
    (void)traveler;
}

// The goal turned and moved with its reference object; markers placed there and taken away again.
TEST_F(ObjectiveTest, GoToPositionMeasuresAgainstTheTurnedReference)
{
    Ship* reference = ship("reference", Vector3(5000, 0, 0));
    // A quarter turn about Y carries the offset (0, 0, -1000) to (-1000, 0, 0). Added to the
    // reference at (5000, 0, 0), this gives the goal (4000, 0, 0). An objective that added the
    // offset without turning it would end at (5000, 0, -1000).
    reference->setOrientation(Quaternion(Ogre::Degree(90), Vector3::UNIT_Y));
    Ship* traveler = ship("traveler", Vector3(0, 0, 0));
    // The reference key is spelled reletiveObject, and the expected goal depends on the loader
    // reading exactly that spelling.
    std::unique_ptr<Objective> objective =
        build(value("objectiveType", "go_to_position") + value("traveler", "traveler") +
              vector("goToPosition", Vector3(0, 0, -1000)) + value("reletiveObject", "reference") +
              value("goToDistance", "50"));
    objective->activate(false);
    const Vector3 goal(4000, 0, 0); // the reference's -Z is world -X
    // The cast is unchecked and holds only because the keyword above builds this kind.
    auto* goTo = static_cast<GoToPositionObjective*>(objective.get());
    // A small tolerance, since turning by a quaternion leaves rounding errors.
    EXPECT_LT(goTo->getGoToPosition().distance(goal), 0.01f);
    // The count must be certain before the first HUD marker is indexed below.
    ASSERT_EQ(owner.tacticalMarkers.size(), 1u);
    ASSERT_EQ(owner.hudMarkers.size(), 1u);
    EXPECT_LT(owner.hudMarkers[0].distance(goal), 0.01f);

    // The limit is 50, so 60 above the goal is too far and 40 is near enough. The offset is
    // vertical, which shows that height counts in the distance.
    traveler->setPosition(goal + Vector3(0, 60, 0));
    EXPECT_FALSE(objective->update(0.5f));
    traveler->setPosition(goal + Vector3(0, 40, 0));
    EXPECT_TRUE(objective->update(0.5f));
    objective->deactivate();
    // Both values are the first ones the recorder gave out, so each marker went back through the
    // removal call of its own kind.
    EXPECT_EQ(owner.removedTactical, std::vector<void*>{reinterpret_cast<void*>(0x100)});
    EXPECT_EQ(owner.removedHud, std::vector<int>{41});

    // A traveler that leaves the world is forgotten: the goal stays open for ever.
    std::unique_ptr<Objective> orphan =
        build(value("objectiveType", "go_to_position") + value("traveler", "traveler"));
    orphan->activate(true);
    // Only the objective is told of the removal; the ship itself still exists, so it can be moved
    // on the next line. What keeps the goal open is that the objective has let go of its traveler.
    orphan->onObjectRemoved(traveler);
    traveler->setPosition(Vector3::ZERO);
    EXPECT_FALSE(orphan->update(0.5f));
    // One whose traveler is not there at all is done at once.
    std::unique_ptr<Objective> absent = build(value("objectiveType", "go_to_position") + value("traveler", "x"));
    absent->activate(false);
    EXPECT_TRUE(absent->isCompleted());
}

TEST_F(ObjectiveTest, GoToObjectMarksItsTargetAndForgetsWhatLeaves)
{
    Ship* traveler = ship("traveler", Vector3(0, 0, 0));
    Ship* goal = ship("goal", Vector3(1000, 0, 0));
    std::unique_ptr<Objective> objective = build(value("objectiveType", "go_to_object") +
                                                 value("traveler", "traveler") + value("goToObject", "goal"));
    objective->activate(false);
    EXPECT_EQ(goal->getObjectiveCode(), 2);
    EXPECT_EQ(owner.targets, std::vector<std::string>{"goal"});
    EXPECT_FALSE(objective->update(0.5f));
    // No update may come between this move and the removal, because at this distance it would
    // complete the objective.
    traveler->setPosition(Vector3(850, 0, 0)); // 150 from the goal, within the default 200
    objective->onObjectRemoved(traveler);
    EXPECT_FALSE(objective->update(0.5f)) << "the traveler left the world";

    // A new objective looks the names up again and finds the traveler where it was left. It
    // completes at once, which shows that the position was good enough and only the removal held
    // the first one back.
    std::unique_ptr<Objective> again = build(value("objectiveType", "go_to_object") +
                                             value("traveler", "traveler") + value("goToObject", "goal"));
    again->activate(false);
    EXPECT_TRUE(again->update(0.5f));
    // Deactivation takes the mark off the target, returning its code to 10.
    again->deactivate();
    EXPECT_EQ(goal->getObjectiveCode(), 10);
}

// The event kinds as a table: the objective's keys, the event sent, whether it completes.
TEST_F(ObjectiveTest, EventKindsCompleteOnlyOnTheirOwnEvent)
{
    using Send = std::function<void(Objective&)>;
    const int player = hashString("player");
    const int pirates = hashString("pirates");
    const int corvette = hashString("kvCorvette");
    // One row: the keys to build from, the event to send and the expected result. The text only
    // labels a failure.
    struct Case
    {
        const char* what;
        std::string keys;
        Send send;
        bool completes;
    };
    // Each event starts with the type code of its kind: 3 for key, 4 for build, 5 for upgrade. Key
    // events then carry the key, the mode (1 ship, 2 tactical) and the Shift, Ctrl and Alt states
    // in that order. A required modifier must be held, but an extra one does no harm. Build events
    // carry the object type (2 station, 5 ship), the hashed id and the faction.
    const Case cases[] = {
        {"key in ship mode", value("objectiveType", "key") + value("keyID", "17"),
         [](Objective& o) { o.onKey(3, 17, 1, false, false, false); }, true},
        {"key in the wrong mode", value("objectiveType", "key") + value("keyID", "17"),
         [](Objective& o) { o.onKey(3, 17, 2, false, false, false); }, false},
        {"tactical key", value("objectiveType", "key") + value("keyID", "17") + value("bShipMode", "0"),
         [](Objective& o) { o.onKey(3, 17, 2, false, false, false); }, true},
        {"Ctrl key without Ctrl", value("objectiveType", "key") + value("keyID", "2") + value("bRequiresCtrl", "1"),
         [](Objective& o) { o.onKey(3, 2, 1, true, false, false); }, false},
        {"Ctrl key with Ctrl and Shift",
         value("objectiveType", "key") + value("keyID", "2") + value("bRequiresCtrl", "1"),
         [](Objective& o) { o.onKey(3, 2, 1, true, true, false); }, true},
        {"Shift and Alt both needed",
         value("objectiveType", "key") + value("keyID", "2") + value("bRequiresShift", "1") +
             value("bRequiresAlt", "1"),
         [](Objective& o) { o.onKey(3, 2, 1, true, false, false); }, false},
        {"default key is the 0 key", value("objectiveType", "key"),
         [](Objective& o) { o.onKey(3, 11, 1, false, false, false); }, true},
        {"key event of another type", value("objectiveType", "key") + value("keyID", "17"),
         [](Objective& o) { o.onKey(4, 17, 1, false, false, false); }, false},
        {"build by the player by default",
         value("objectiveType", "build") + value("objectTypeToBuild", "ship") + value("objectToBuild", "kvCorvette"),
         [=](Objective& o) { o.onBuild(4, 5, corvette, player); }, true},
        {"build by another faction",
         value("objectiveType", "build") + value("objectTypeToBuild", "ship") + value("objectToBuild", "kvCorvette"),
         [=](Objective& o) { o.onBuild(4, 5, corvette, pirates); }, false},
        {"build for a named faction",
         value("objectiveType", "build") + value("objectTypeToBuild", "station") +
             value("objectToBuild", "kvCorvette") + value("faction", "pirates"),
         [=](Objective& o) { o.onBuild(4, 2, corvette, pirates); }, true},
        {"build of an unknown object type",
         value("objectiveType", "build") + value("objectTypeToBuild", "starship") +
             value("objectToBuild", "kvCorvette"),
         [=](Objective& o) {
             // Tries both object types used by the rows above, so an unknown word must not fall
             // back to either.
             for (int objectType : {2, 5})
                 o.onBuild(4, objectType, corvette, player);
         },
         false},
        {"upgrade", value("objectiveType", "upgrade") + value("upgradeType", "1") + value("upgradeID", "7"),
         [](Objective& o) { o.onUpgrade(5, 1, 7); }, true},
        {"upgrade of another id", value("objectiveType", "upgrade") + value("upgradeType", "1") + value("upgradeID", "7"),
         [](Objective& o) { o.onUpgrade(5, 1, 6); }, false},
        {"time 0 at the first check", value("objectiveType", "time") + value("timer", "0"),
         [](Objective& o) { o.update(0.5f); }, true},
        {"time 10 after 19 checks", value("objectiveType", "time"),
         [](Objective& o) {
             // The timer is left at its default of 10. Nineteen steps of 0.5 add up to 9.5, just
             // short of it.
             for (int check = 0; check < 19; ++check)
                 o.update(0.5f);
         },
         false},
        {"time 10 after 20 checks and a frame", value("objectiveType", "time"),
         [](Objective& o) {
             // Each step overshoots the half second by one frame, as in a running game. Twenty of
             // them cover at least the 10 that are needed.
             for (int check = 0; check < 20; ++check)
                 o.update(0.5f + 0.016f);
         },
         true},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Objective> objective = build(c.keys);
        ASSERT_NE(objective, nullptr) << c.what;
        objective->activate(false);
        c.send(*objective);
        // A step of zero reads the result without adding time, so the row that stops at 9.5 stays
        // open.
        EXPECT_EQ(objective->update(0.0f), c.completes) << c.what;
    }
}

TEST_F(ObjectiveTest, CaptureWantsItsTargetTakenByItsFaction)
{
    Ship* base = ship("base", Vector3(0, 0, 0));
    Ship* other = ship("other", Vector3(3000, 0, 0));
    std::unique_ptr<Objective> objective = build(value("objectiveType", "capture") + value("target", "base"));
    objective->activate(false);
    EXPECT_EQ(base->getObjectiveCode(), 6);
    // First the right faction with the wrong ship, then the right ship with the wrong faction;
    // neither may count. With no faction key the objective expects the player.
    objective->onCapture(6, other, hashString("player"));
    objective->onCapture(6, base, hashString("pirates"));
    EXPECT_FALSE(objective->isCompleted());
    objective->onCapture(6, base, hashString("player"));
    EXPECT_TRUE(objective->isCompleted());
    objective->deactivate();
    EXPECT_EQ(base->getObjectiveCode(), 10);

    std::unique_ptr<Objective> gone = build(value("objectiveType", "capture") + value("target", "other") +
                                            value("faction", "pirates"));
    gone->activate(false);
    gone->onObjectRemoved(other);
    // Ship and faction both match the keys, so only the forgotten target can keep this from
    // completing.
    gone->onCapture(6, other, hashString("pirates"));
    EXPECT_FALSE(gone->isCompleted()) << "a target that left the world no longer counts";
}

TEST_F(ObjectiveTest, PickUpByTheWrongPickerNeverCompletes)
{
    Ship* pod = ship("pod", Vector3(0, 0, 0));
    Ship* named = ship("named", Vector3(3000, 0, 0));
    Ship* stranger = ship("stranger", Vector3(6000, 0, 0));
    std::unique_ptr<Objective> objective =
        build(value("objectiveType", "pick_up") + value("objectName", "pod") + value("pickerName", "named"));
    objective->activate(false);
    EXPECT_EQ(pod->getObjectiveCode(), 7);
    // The wrong picker settles the matter: the named ship's pickup on the next line comes too
    // late, and the objective stays incomplete.
    objective->onPickUp(7, pod, stranger);
    objective->onPickUp(7, pod, named);
    EXPECT_FALSE(objective->isCompleted());

    // The same keys in a fresh objective, with the named ship as the first picker. This shows that
    // the earlier failure came from the stranger's pickup and not from the names.
    std::unique_ptr<Objective> byNamed =
        build(value("objectiveType", "pick_up") + value("objectName", "pod") + value("pickerName", "named"));
    byNamed->activate(false);
    byNamed->onPickUp(7, pod, named);
    EXPECT_TRUE(byNamed->isCompleted());

    // Without a pickerName any ship will do, even the stranger that spoiled the first objective.
    std::unique_ptr<Objective> byAnyone = build(value("objectiveType", "pick_up") + value("objectName", "pod"));
    byAnyone->activate(false);
    byAnyone->onPickUp(7, pod, stranger);
    EXPECT_TRUE(byAnyone->isCompleted());
}
