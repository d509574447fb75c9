/*
 * Builds effect, sound, music, explosion and HUD records straight from XML text, without the
 * manager or files on disk. A Document parses the text, the record's constructor reads the
 * elements from its top node, and the test compares the fields. The first tests cover defaults,
 * odd input and side effects on the document. The later ones use tables that tie an element to its
 * field, so a new element needs a row there as well as a check of its default.
 */
#include <gtest/gtest.h>

#include "common/StringId.h"
#include "data/ExplosionDefinition.h"
#include "data/HudDefinition.h"
#include "data/MusicDefinition.h"
#include "data/RibbonTrailDefinition.h"
#include "data/SoundDefinition.h"
#include "DataTestSupport.h"
#include "FieldTable.h"

using kvtest::Document;
using kvtest::LogCapture;

namespace {

// An empty document shows the defaults, and a second one with three elements shows that given
// values replace them.
TEST(RibbonTrailDefinition, DefaultsAndValues)
{
    Document empty("");
    const RibbonTrailDefinition d(empty.top());
    // The id is never left unset: without an objectID it is still 5381, so a record without an id
    // has a fixed number that a lookup could hit.
    EXPECT_EQ(d.id, 5381);
    EXPECT_EQ(d.materialName, "Effects/RibbonTrail");
    EXPECT_EQ(d.numberOfChains, 30);
    EXPECT_EQ(d.maxChainElements, 10);
    EXPECT_FLOAT_EQ(d.widthChange, 0.01f);
    EXPECT_FLOAT_EQ(d.initialWidth, 0.1f);
    EXPECT_EQ(d.initialColor, Ogre::ColourValue(1, 0.8f, 0, 1));
    EXPECT_EQ(d.colorChange, Ogre::ColourValue(0.75f, 1.25f, 1.25f, 1.25f));
    // trailLength has no row in the element table further down, so its value is checked here
    // alone.
    EXPECT_FLOAT_EQ(d.trailLength, 40.0f);

    // The blue at half alpha differs from the default colour in all four channels, so a channel
    // that was not read would show.
    Document doc(R"(<objectID attr1="trail"/><numberOfChains attr1="5"/><initialColor r="0" g="0" b="1" a="0.5"/>)");
    const RibbonTrailDefinition t(doc.top());
    EXPECT_EQ(t.id, hashString("trail"));
    EXPECT_EQ(t.numberOfChains, 5);
    EXPECT_EQ(t.initialColor, Ogre::ColourValue(0, 0, 1, 0.5f));
}

TEST(SoundDefinition, FilesInOrderAndConsumed)
{
    // The soundFile elements are deliberately split up by others. The reader has to gather them
    // from anywhere at the top level and keep their order, while tailSound stays out of the list.
    Document doc(R"(<objectID attr1="boom"/><soundType attr1="pick_one"/><soundFile attr1="a.ogg"/>
        <maxDistance attr1="900"/><soundFile attr1="b.ogg"/><soundFile attr1="c.ogg"/><tailSound attr1="t.ogg"/>
        <bDisable3D attr1="1"/><bAddToQueue attr1="1"/><defaultVolume attr1="0.5"/>)");
    const SoundDefinition d(doc.top());
    EXPECT_EQ(d.id, hashString("boom"));
    EXPECT_EQ(d.soundType, 2);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas,
    // and braces do not protect them.
    EXPECT_EQ(d.soundFiles, (std::vector<std::string>{"a.ogg", "b.ogg", "c.ogg"}));
    EXPECT_EQ(d.tailSound, "t.ogg");
    EXPECT_FLOAT_EQ(d.maxDistance, 900.0f);
    EXPECT_FLOAT_EQ(d.defaultVolume, 0.5f);
    EXPECT_TRUE(d.bDisable3D);
    EXPECT_TRUE(d.bAddToQueue);
    // Reading the list removes its elements from the document, so a second SoundDefinition built
    // from the same document would have no files.
    EXPECT_EQ(doc.count("soundFile"), 0);

    Document empty("");
    const SoundDefinition none(empty.top());
    EXPECT_TRUE(none.soundFiles.empty());
    // Sound type 0 is both the default for a missing element and the result for an unknown word;
    // "pick_one" gives 2 and "sequence" gives 3.
    EXPECT_EQ(none.soundType, 0);
    EXPECT_FLOAT_EQ(none.defaultVolume, 1.0f);
    EXPECT_FALSE(none.bDisable3D);
}

TEST(SoundDefinition, UnknownSoundTypeIsBasicAndLogged)
{
    Document doc(R"(<soundType attr1="loop"/>)");
    LogCapture log;
    // The second argument is the file name to put in the warning. The record is a temporary, built
    // while the capture runs, and the log is read afterwards.
    EXPECT_EQ(SoundDefinition(doc.top(), "Data/Sounds/x.xml").soundType, 0);
    EXPECT_NE(log.text().find("Data/Sounds/x.xml"), std::string::npos);
    EXPECT_NE(log.text().find("\"loop\""), std::string::npos);
}

// Looping is the one flag here that is on by default, so a file has to write 0 to turn it off. The
// second document has no objectID or musicFile, which does not stop the flag and volume from being
// read.
TEST(MusicDefinition, LoopsUnlessTold)
{
    Document loops(R"(<objectID attr1="m"/><musicFile attr1="kvMusicMenu.ogg"/>)");
    const MusicDefinition a(loops.top());
    EXPECT_EQ(a.id, hashString("m"));
    EXPECT_EQ(a.musicFile, "kvMusicMenu.ogg");
    EXPECT_TRUE(a.bLooping);
    EXPECT_FLOAT_EQ(a.defaultVolume, 1.0f);

    Document once(R"(<bLooping attr1="0"/><defaultVolume attr1="0.3"/>)");
    const MusicDefinition b(once.top());
    EXPECT_FALSE(b.bLooping);
    EXPECT_FLOAT_EQ(b.defaultVolume, 0.3f);
}

// An explosion without elements is still usable: type 0, a named particle system, ten seconds of
// life and no extent.
TEST(ExplosionDefinition, DefaultsAndImpact)
{
    Document empty("");
    const ExplosionDefinition d(empty.top());
    EXPECT_EQ(d.explosionType, 0);
    EXPECT_EQ(d.particleSystemName, "explosionSmall");
    // A missing sound reference stays 0. It is not given a number like the 5381 that a ribbon
    // trail gets for its own missing id, so 0 can be told apart from a real reference.
    EXPECT_EQ(d.explosionSoundID, 0);
    EXPECT_FLOAT_EQ(d.life, 10.0f);
    EXPECT_EQ(d.impactSize, Ogre::Vector3::ZERO);

    Document doc(R"(<objectID attr1="kvImpactSmall"/><explosionType attr1="explosion_impact"/>
        <explosionSoundID attr1="bang"/><impactSize x="3" y="4" z="5"/><pushForce attr1="40"/>
        <damage attr1="60"/><life attr1="1.5"/>)");
    const ExplosionDefinition e(doc.top());
    EXPECT_EQ(e.id, hashString("kvImpactSmall"));
    EXPECT_EQ(e.explosionType, 1);
    EXPECT_EQ(e.explosionSoundID, hashString("bang"));
    EXPECT_EQ(e.impactSize, Ogre::Vector3(3, 4, 5));
    EXPECT_FLOAT_EQ(e.pushForce, 40.0f);
    EXPECT_FLOAT_EQ(e.damage, 60.0f);
    EXPECT_FLOAT_EQ(e.life, 1.5f);
}

// Groups are nested elements that reuse the same child names, so the values must be read inside
// their own group. Here aimLead has a materialName and crossHair has none: crossHair must show
// BASEWHITE and not pick up its neighbour's material.
TEST(HudDefinition, GroupsAndDefaults)
{
    Document doc(R"(<faction attr1="player"/>
        <crossHair><size x="0.1" y="0.2"/></crossHair>
        <aimLead><materialName attr1="Hud/EnemyAttackTarget"/><position x="0.4" y="0.6"/></aimLead>
        <targetBox><enemyMaterialName attr1="Hud/EnemyTarget"/><size x="1" y="2"/></targetBox>
        <navArrow><meshName attr1="kvMissile.mesh"/><position x="0" y="-1" z="-6"/></navArrow>)");
    const HudDefinition d(doc.top());
    EXPECT_EQ(d.faction, hashString("player"));
    EXPECT_EQ(d.crossHair.materialName, "BASEWHITE");
    EXPECT_EQ(d.crossHair.size, Ogre::Vector2(0.1f, 0.2f));
    EXPECT_EQ(d.crossHair.position, Ogre::Vector2::ZERO);
    EXPECT_EQ(d.aimLead.materialName, "Hud/EnemyAttackTarget");
    EXPECT_EQ(d.aimLead.position, Ogre::Vector2(0.4f, 0.6f));
    // mouseManeuver is missing from the document altogether, and its fields still get their
    // defaults, so a reader has to cope with a whole group that is absent.
    EXPECT_EQ(d.mouseManeuver.materialName, "BASEWHITE");
    EXPECT_EQ(d.targetBox.enemyMaterialName, "Hud/EnemyTarget");
    EXPECT_EQ(d.targetBox.friendlyMaterialName, "BASEWHITE");
    EXPECT_EQ(d.targetBox.size, Ogre::Vector2(1, 2));
    EXPECT_EQ(d.navArrow.meshName, "kvMissile.mesh");
    EXPECT_EQ(d.navArrow.materialName, "BASEWHITE");
    // The arrow is placed with three coordinates, unlike the flat parts of the HUD, which have x
    // and y.
    EXPECT_EQ(d.navArrow.position, Ogre::Vector3(0, -1, -6));

    Document noFaction("");
    const HudDefinition none(noFaction.top());
    EXPECT_EQ(none.faction, 1); // found under 1 only, never for the player
    EXPECT_EQ(none.navArrow.meshName, "unitCube.mesh");
}

// ---- Every element reaches its field ----

using kvtest::FieldRow;

TEST(RibbonTrailDefinition, EveryElementReachesItsField)
{
    // Each row names the XML, the field it should reach and the value expected there. The values
    // differ from the defaults checked above; a row that repeated a default, such as 30 chains,
    // would pass even if the element were ignored.
    const std::vector<FieldRow<RibbonTrailDefinition>> rows = {
        KV_FIELD(R"(<objectID attr1="trail"/>)", objectID, "trail"),
        KV_FIELD("", id, hashString("trail")),
        KV_FIELD(R"(<materialName attr1="Kv/Trail"/>)", materialName, "Kv/Trail"),
        KV_FIELD(R"(<numberOfChains attr1="5"/>)", numberOfChains, 5),
        KV_FIELD(R"(<maxChainElements attr1="25"/>)", maxChainElements, 25),
        KV_FIELD(R"(<widthChange attr1="0.5"/>)", widthChange, 0.5f),
        KV_FIELD(R"(<initialWidth attr1="2"/>)", initialWidth, 2.0f),
        KV_FIELD(R"(<initialColor r="0" g="0.5" b="1" a="0.5"/>)", initialColor, Ogre::ColourValue(0, 0.5f, 1, 0.5f)),
        KV_FIELD(R"(<colorChange r="0.25" g="0.5" b="0.75" a="1"/>)", colorChange,
                 Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1)),
    };
    // The lambda builds the record from the given node, which lets the same helper serve types
    // that share nothing but this form of constructor.
    kvtest::expectEveryField(rows, [](XmlNode* top) { return RibbonTrailDefinition(top); });
}

TEST(SoundDefinition, EveryElementReachesItsField)
{
    // The id row has no XML of its own, because the id is computed from the objectID in the row
    // before it. The soundFile row has two elements, since one alone would not show that the field
    // is a list in order.
    const std::vector<FieldRow<SoundDefinition>> rows = {
        KV_FIELD(R"(<objectID attr1="boom"/>)", objectID, "boom"),
        KV_FIELD("", id, hashString("boom")),
        KV_FIELD(R"(<soundType attr1="sequence"/>)", soundType, 3),
        KV_FIELD(R"(<soundFile attr1="a.ogg"/><soundFile attr1="b.ogg"/>)", soundFiles,
                 (std::vector<std::string>{"a.ogg", "b.ogg"})),
        KV_FIELD(R"(<tailSound attr1="tail.ogg"/>)", tailSound, "tail.ogg"),
        KV_FIELD(R"(<maxDistance attr1="900"/>)", maxDistance, 900.0f),
        KV_FIELD(R"(<defaultVolume attr1="0.5"/>)", defaultVolume, 0.5f),
        KV_FIELD(R"(<bDisable3D attr1="1"/>)", bDisable3D, true),
        KV_FIELD(R"(<bAddToQueue attr1="1"/>)", bAddToQueue, true),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return SoundDefinition(top); });
}

TEST(MusicDefinition, EveryElementReachesItsField)
{
    // bLooping is tested with 0 because true is the default; a row with 1 would prove nothing.
    const std::vector<FieldRow<MusicDefinition>> rows = {
        KV_FIELD(R"(<objectID attr1="theme"/>)", objectID, "theme"),
        KV_FIELD("", id, hashString("theme")),
        KV_FIELD(R"(<musicFile attr1="kvMusicMenu.ogg"/>)", musicFile, "kvMusicMenu.ogg"),
        KV_FIELD(R"(<defaultVolume attr1="0.25"/>)", defaultVolume, 0.25f),
        KV_FIELD(R"(<bLooping attr1="0"/>)", bLooping, false),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return MusicDefinition(top); });
}

TEST(ExplosionDefinition, EveryElementReachesItsField)
{
    // explosionSoundID is written as text but stored as a hash, so its expected value goes through
    // hashString(), whereas explosionType becomes a small code.
    const std::vector<FieldRow<ExplosionDefinition>> rows = {
        KV_FIELD(R"(<objectID attr1="kvImpactSmall"/>)", objectID, "kvImpactSmall"),
        KV_FIELD("", id, hashString("kvImpactSmall")),
        KV_FIELD(R"(<explosionType attr1="explosion_impact"/>)", explosionType, 1),
        KV_FIELD(R"(<particleSystemName attr1="Kv/Boom"/>)", particleSystemName, "Kv/Boom"),
        KV_FIELD(R"(<explosionSoundID attr1="bang"/>)", explosionSoundID, hashString("bang")),
        KV_FIELD(R"(<impactSize x="3" y="4" z="5"/>)", impactSize, Ogre::Vector3(3, 4, 5)),
        KV_FIELD(R"(<pushForce attr1="40"/>)", pushForce, 40.0f),
        KV_FIELD(R"(<damage attr1="60"/>)", damage, 60.0f),
        KV_FIELD(R"(<life attr1="1.5"/>)", life, 1.5f),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return ExplosionDefinition(top); });
}

TEST(HudDefinition, EveryElementReachesItsField)
{
    // The group rows name the enclosing element first, then the child inside it. The flat groups
    // use different numbers for each size and position, from 0.1 and 0.2 for crossHair up to 9 and
    // 10 for targetBox, so a value read from the wrong group or the wrong child would not match.
    const std::vector<FieldRow<HudDefinition>> rows = {
        KV_FIELD(R"(<faction attr1="player"/>)", faction, hashString("player")),
        KV_GROUP_FIELD("crossHair", R"(<materialName attr1="Hud/Cross"/>)", crossHair.materialName, "Hud/Cross"),
        KV_GROUP_FIELD("crossHair", R"(<size x="0.1" y="0.2"/>)", crossHair.size, Ogre::Vector2(0.1f, 0.2f)),
        KV_GROUP_FIELD("crossHair", R"(<position x="0.3" y="0.4"/>)", crossHair.position, Ogre::Vector2(0.3f, 0.4f)),
        KV_GROUP_FIELD("mouseManeuver", R"(<materialName attr1="Hud/Mouse"/>)", mouseManeuver.materialName,
                       "Hud/Mouse"),
        KV_GROUP_FIELD("mouseManeuver", R"(<size x="0.5" y="0.6"/>)", mouseManeuver.size, Ogre::Vector2(0.5f, 0.6f)),
        KV_GROUP_FIELD("mouseManeuver", R"(<position x="0.7" y="0.8"/>)", mouseManeuver.position,
                       Ogre::Vector2(0.7f, 0.8f)),
        KV_GROUP_FIELD("aimLead", R"(<materialName attr1="Hud/Lead"/>)", aimLead.materialName, "Hud/Lead"),
        KV_GROUP_FIELD("aimLead", R"(<size x="1" y="2"/>)", aimLead.size, Ogre::Vector2(1, 2)),
        KV_GROUP_FIELD("aimLead", R"(<position x="3" y="4"/>)", aimLead.position, Ogre::Vector2(3, 4)),
        KV_GROUP_FIELD("orientationBar", R"(<materialName attr1="Hud/Bar"/>)", orientationBar.materialName, "Hud/Bar"),
        KV_GROUP_FIELD("orientationBar", R"(<size x="5" y="6"/>)", orientationBar.size, Ogre::Vector2(5, 6)),
        KV_GROUP_FIELD("orientationBar", R"(<position x="7" y="8"/>)", orientationBar.position, Ogre::Vector2(7, 8)),
        KV_GROUP_FIELD("targetBox", R"(<friendlyMaterialName attr1="Hud/Friend"/>)", targetBox.friendlyMaterialName,
                       "Hud/Friend"),
        KV_GROUP_FIELD("targetBox", R"(<enemyMaterialName attr1="Hud/Enemy"/>)", targetBox.enemyMaterialName,
                       "Hud/Enemy"),
        KV_GROUP_FIELD("targetBox", R"(<neutralMaterialName attr1="Hud/Neutral"/>)", targetBox.neutralMaterialName,
                       "Hud/Neutral"),
        KV_GROUP_FIELD("targetBox", R"(<size x="9" y="10"/>)", targetBox.size, Ogre::Vector2(9, 10)),
        KV_GROUP_FIELD("navArrow", R"(<materialName attr1="Hud/Arrow"/>)", navArrow.materialName, "Hud/Arrow"),
        KV_GROUP_FIELD("navArrow", R"(<meshName attr1="kvArrow.mesh"/>)", navArrow.meshName, "kvArrow.mesh"),
        KV_GROUP_FIELD("navArrow", R"(<size x="1" y="1" z="2"/>)", navArrow.size, Ogre::Vector3(1, 1, 2)),
        KV_GROUP_FIELD("navArrow", R"(<position x="0" y="-1" z="-6"/>)", navArrow.position, Ogre::Vector3(0, -1, -6)),
    };
    // The whole HUD is built even for a row about one group, so the other groups pass through
    // their defaults at the same time.
    kvtest::expectEveryField(rows, [](XmlNode* top) { return HudDefinition(top); });
}

} // namespace
