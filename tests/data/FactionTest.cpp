/*
 * Tests for reading faction definitions from XML and for the relations factions hold towards one
 * another. The first tests parse small inline documents and compare fields, defaults and logged
 * messages. The later ones fill a list of definitions, build Faction objects on it, and then ask,
 * change, save and reload their relations. The list owns the definitions while tests and factions
 * use plain pointers into it, so each of those tests declares the list first and fills it before
 * building a Faction.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "common/Faction.h"
#include "common/StringId.h"
#include "data/FactionDefinition.h"
#include "DataTestSupport.h"
#include "FieldTable.h"

using kvtest::Document;
using kvtest::LogCapture;

namespace {

using FactionList = std::vector<std::unique_ptr<FactionDefinition>>;

// Appends a definition filled in by hand, without parsing. The list keeps ownership; the returned
// pointer stays good when the list grows, because growth moves the unique_ptrs and not the
// definitions they hold.
FactionDefinition* addFaction(FactionList& list, const std::string& id, int type, int alignment)
{
    auto definition = std::make_unique<FactionDefinition>();
    definition->factionID = id;
    // Keeps id equal to the hash of the text, as reading from a document does. Relations are set
    // by this number but saved and loaded by the text.
    definition->id = hashString(id);
    definition->factionType = type;
    definition->factionAlignment = alignment;
    list.push_back(std::move(definition));
    return list.back().get();
}

TEST(FactionDefinition, FileFieldsAndColours)
{
    Document doc(R"(<factionID attr1="pirates"/><factionType attr1="enemy_to_player"/>
        <factionAlignment attr1="enemy"/><factionName attr1="Pirate"/><wireframeColor r="1" g="0" b="0" a="1"/>
        <tacticalMaterial attr1="Tactical/Red"/><bNoShow attr1="1"/>)");
    const FactionDefinition d(doc.top());
    EXPECT_EQ(d.id, hashString("pirates"));
    EXPECT_EQ(d.factionType, 3);
    EXPECT_EQ(d.factionAlignment, 2);
    EXPECT_EQ(d.factionName, "Pirate");
    // Fields without an element keep their own defaults: the plural is not formed from "Pirate",
    // and the selected material below does not follow "Tactical/Red".
    EXPECT_EQ(d.factionPluralName, "Unknown");
    EXPECT_EQ(d.wireframeColor, Ogre::ColourValue(1, 0, 0, 1));
    EXPECT_EQ(d.textColour, CEGUI::Colour(1, 0, 0, 1)); // names in the wireframe colour
    EXPECT_EQ(d.tacticalMaterial, "Tactical/Red");
    EXPECT_EQ(d.selectedTacticalMaterial, "Tactical/NeutralSelected");
    EXPECT_EQ(d.bareBonesMaterialName, "BASEWHITE");
    EXPECT_TRUE(d.bNoShow);
    // No livery of its own: plain grey hulls striped in the wireframe colour.
    EXPECT_EQ(d.liveryColor, FactionDefinition().liveryColor);
    EXPECT_EQ(d.liveryAccentColor, Ogre::ColourValue(1, 0, 0, 1));

    // The same red wireframe, but now with text and livery colours of its own. None of them is
    // red, so a value taken from the wireframe would show.
    Document own(R"(<wireframeColor r="1" g="0" b="0" a="1"/><textColor r="0" g="1" b="0" a="1"/>
        <liveryColor r="0.2" g="0.3" b="0.4" a="1"/><liveryAccentColor r="0" g="0" b="1" a="1"/>)");
    const FactionDefinition o(own.top());
    EXPECT_EQ(o.textColour, CEGUI::Colour(0, 1, 0, 1));
    EXPECT_EQ(o.liveryColor, Ogre::ColourValue(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(o.liveryAccentColor, Ogre::ColourValue(0, 0, 1, 1));
    // A parsed definition without factionID gets the hash of "none". The default-constructed one
    // below carries the same text but id 0, so the text alone does not tell the two apart.
    EXPECT_EQ(o.id, hashString("none"));
    EXPECT_EQ(o.factionType, 0); // no element: no_faction

    const FactionDefinition standIn;
    EXPECT_EQ(standIn.id, 0);
    EXPECT_EQ(standIn.factionID, "none");
    EXPECT_EQ(standIn.factionName, "Unknown");
    EXPECT_EQ(standIn.textColour, CEGUI::Colour(1, 1, 1, 1));
}

TEST(FactionDefinition, UnknownTypeWordIsNonPlayerAndLogged)
{
    Document doc(R"(<factionType attr1="pirate"/><factionAlignment attr1="hostile"/>)");
    // The capture must exist before the definition is built, since the messages are logged while
    // the constructor reads the document.
    LogCapture log;
    const FactionDefinition d(doc.top(), "Data/Factions/bad.xml");
    // An unknown type word gives 2, whereas a missing element gives 0. An unknown alignment word
    // gives 0, neutral.
    EXPECT_EQ(d.factionType, 2);
    EXPECT_EQ(d.factionAlignment, 0);
    EXPECT_NE(log.text().find("\"pirate\""), std::string::npos);
    EXPECT_NE(log.text().find("\"hostile\""), std::string::npos);
    EXPECT_NE(log.text().find("Data/Factions/bad.xml"), std::string::npos);
}

TEST(FactionDefinition, EveryElementReachesItsField)
{
    using kvtest::FieldRow;
    // Each value must differ from the field's default, or the row fails. The id row has no element
    // because it follows from the factionID row, so the two must change together. The text colour
    // differs from the wireframe red, which it would otherwise take over.
    const std::vector<FieldRow<FactionDefinition>> rows = {
        KV_FIELD(R"(<factionID attr1="pirates"/>)", factionID, "pirates"),
        KV_FIELD("", id, hashString("pirates")),
        KV_FIELD(R"(<factionType attr1="player"/>)", factionType, 1),
        KV_FIELD(R"(<factionAlignment attr1="enemy"/>)", factionAlignment, 2),
        KV_FIELD(R"(<factionName attr1="Pirate"/>)", factionName, "Pirate"),
        KV_FIELD(R"(<factionPluralName attr1="Pirates"/>)", factionPluralName, "Pirates"),
        KV_FIELD(R"(<wireframeColor r="1" g="0" b="0" a="1"/>)", wireframeColor, Ogre::ColourValue(1, 0, 0, 1)),
        KV_FIELD(R"(<textColor r="0" g="1" b="0" a="0.5"/>)", textColour, CEGUI::Colour(0, 1, 0, 0.5f)),
        KV_FIELD(R"(<tacticalMaterial attr1="Tactical/Red"/>)", tacticalMaterial, "Tactical/Red"),
        KV_FIELD(R"(<selectedTacticalMaterial attr1="Tactical/RedSelected"/>)", selectedTacticalMaterial,
                 "Tactical/RedSelected"),
        KV_FIELD(R"(<buildTacticalMaterial attr1="Tactical/RedBuild"/>)", buildTacticalMaterial, "Tactical/RedBuild"),
        KV_FIELD(R"(<bareBonesMaterialName attr1="Kv/Red"/>)", bareBonesMaterialName, "Kv/Red"),
        KV_FIELD(R"(<bNoShow attr1="1"/>)", bNoShow, true),
    };
    kvtest::expectEveryField(rows, [](XmlNode* top) { return FactionDefinition(top); });
}

// Every pair of faction types, each faction friendly by default so that the answers that come from
// the relation list (1) differ from those the types decide (0 or 2).
TEST(Faction, AnswersForEveryPairOfTypes)
{
    // Rows are the faction that is asked, columns the one it is asked about. Reading [1][3] = 2
    // and [2][3] = 0: a player is hostile to an enemy_to_player faction, a non_player one is
    // neutral to it.
    const int expected[4][4] = {
        // towards: none, player, non_player, enemy_to_player
        {1, 1, 1, 1}, // no_faction: its own alignment whatever the other is
        {1, 1, 1, 2}, // player
        {1, 1, 1, 0}, // non_player
        {0, 2, 0, 0}, // enemy_to_player
    };
    FactionList list;
    list.push_back(std::make_unique<FactionDefinition>());
    std::vector<FactionDefinition*> definitions;
    // Type and index run together, so factions[a] is the faction of type a and can be looked up as
    // row a of the table.
    for (int type = 0; type < 4; ++type)
        definitions.push_back(addFaction(list, "f" + std::to_string(type), type, RELATION_FRIENDLY));
    // A separate loop, so that the list already holds all five definitions when the first Faction
    // is built from it.
    std::vector<std::unique_ptr<Faction>> factions;
    for (FactionDefinition* definition : definitions)
        factions.push_back(std::make_unique<Faction>(definition, list));

    for (int a = 0; a < 4; ++a)
    {
        // A faction asked about itself answers friendly, even type 3, whose diagonal cell says 0.
        // This is why the inner loop skips a == b.
        EXPECT_EQ(factions[a]->relationTo(*factions[a]), RELATION_FRIENDLY) << "self " << a;
        for (int b = 0; b < 4; ++b)
        {
            if (a != b)
            {
                EXPECT_EQ(factions[a]->relationTo(*factions[b]), expected[a][b]) << a << " towards " << b;
            }
        }
    }
}

TEST(Faction, RelationsAreNotSymmetricAndDefaultFaction)
{
    FactionList list;
    list.push_back(std::make_unique<FactionDefinition>());
    const FactionDefinition* a = addFaction(list, "a", FACTION_NON_PLAYER, RELATION_ENEMY);
    const FactionDefinition* b = addFaction(list, "b", FACTION_NON_PLAYER, RELATION_ENEMY);
    const FactionDefinition* c = addFaction(list, "c", FACTION_NON_PLAYER, RELATION_FRIENDLY);
    const FactionDefinition* d = addFaction(list, "d", FACTION_ENEMY_TO_PLAYER, RELATION_ENEMY);
    Faction none(list.front().get(), list), fa(a, list), fb(b, list), fc(c, list), fd(d, list);

    EXPECT_TRUE(fa.isHostile(fb));
    EXPECT_TRUE(fb.isHostile(fa));
    // The same pair asked from both sides: c answers with its friendly alignment, a with its
    // hostile one.
    EXPECT_EQ(fc.relationTo(fa), RELATION_FRIENDLY);
    EXPECT_EQ(fa.relationTo(fc), RELATION_ENEMY);
    EXPECT_EQ(fa.relationTo(none), RELATION_ENEMY); // its own alignment until set
    // Here the type decides: enemy_to_player is neutral to anything but a player, although d's own
    // alignment is enemy.
    EXPECT_EQ(fd.relationTo(none), RELATION_NEUTRAL);
    EXPECT_EQ(none.relationTo(fa), RELATION_NEUTRAL);
    EXPECT_EQ(fa.getRelations().size(), 4u); // everyone else, the default faction included
}

TEST(Faction, SetRelationOnlyWhereTheTypeAllows)
{
    FactionList list;
    list.push_back(std::make_unique<FactionDefinition>());
    const FactionDefinition* player = addFaction(list, "player", FACTION_PLAYER, RELATION_NEUTRAL);
    const FactionDefinition* traders = addFaction(list, "traders", FACTION_NON_PLAYER, RELATION_NEUTRAL);
    const FactionDefinition* pirates = addFaction(list, "pirates", FACTION_ENEMY_TO_PLAYER, RELATION_ENEMY);
    const FactionDefinition* nobody = addFaction(list, "nobody", FACTION_NONE, RELATION_ENEMY);
    Faction fp(player, list), ft(traders, list), fx(pirates, list), fn(nobody, list);

    // Changes only the player's side. The traders keep their neutral view of the player, as the
    // next two checks show.
    fp.setRelation(traders->id, RELATION_ENEMY);
    EXPECT_TRUE(fp.isHostile(ft));
    EXPECT_FALSE(ft.isHostile(fp));
    fp.setRelation(hashString("ghost"), RELATION_ENEMY); // no entry: nothing

    // The two types whose answers setRelation does not move: enemy_to_player answers by type,
    // no_faction with its own alignment.
    fx.setRelation(traders->id, RELATION_ENEMY);
    EXPECT_EQ(fx.relationTo(ft), RELATION_NEUTRAL);
    fn.setRelation(player->id, RELATION_FRIENDLY);
    EXPECT_EQ(fn.relationTo(fp), RELATION_ENEMY);
    // The calls above must not leave a changed relation behind either, so saving these two writes
    // nothing at all.
    for (const Faction* f : {&fx, &fn})
    {
        std::ostringstream out;
        f->save(out);
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(Faction, SavesChangedRelationsAndLoadsThemBack)
{
    FactionList list;
    list.push_back(std::make_unique<FactionDefinition>());
    const FactionDefinition* player = addFaction(list, "player", FACTION_PLAYER, RELATION_NEUTRAL);
    const FactionDefinition* traders = addFaction(list, "traders", FACTION_NON_PLAYER, RELATION_NEUTRAL);
    addFaction(list, "miners", FACTION_NON_PLAYER, RELATION_NEUTRAL);

    Faction fp(player, list);
    // With no relation changed, save writes not even an empty faction element.
    std::ostringstream unchanged;
    fp.save(unchanged);
    EXPECT_EQ(unchanged.str(), "");

    fp.setRelation(traders->id, RELATION_ENEMY);
    std::ostringstream out;
    fp.save(out);
    // Only the changed relation is written; miners, still at its default, does not appear. The
    // element names, reletiveFaction included, are what load looks for, so both sides must keep
    // the same spelling.
    EXPECT_EQ(out.str(), "<faction>\n"
                         "     <factionID attr1=\"player\"/>\n"
                         "     <reletiveFaction>\n"
                         "          <factionID attr1=\"traders\"/>\n"
                         "          <factionAlignment attr1=\"enemy\"/>\n"
                         "     </reletiveFaction>\n"
                         "</faction>\n");

    Document saved(out.str());
    Document extra(R"(<faction><reletiveFaction><factionID attr1="miners"/><factionAlignment attr1="allied"/></reletiveFaction>
        <reletiveFaction><factionID attr1="ghost"/><factionAlignment attr1="enemy"/></reletiveFaction></faction>)");
    // A fresh faction starts from the definition's neutral alignment, so hostility to the traders
    // can only come from the loaded text.
    Faction loaded(player, list);
    loaded.load(saved.top()->first_node("faction"));
    {
        LogCapture log;
        // A second load adds to the first: miners is changed while the traders stay hostile. The
        // ghost entry names no faction in the list.
        loaded.load(extra.top()->first_node("faction"));
        EXPECT_NE(log.text().find("\"allied\""), std::string::npos);
    }
    Faction ft(traders, list);
    EXPECT_TRUE(loaded.isHostile(ft));
    // load removes the entries it has read from the document, so the same node cannot be loaded
    // twice.
    EXPECT_EQ(saved.top()->first_node("faction")->first_node("reletiveFaction"), nullptr);

    std::ostringstream again;
    // Loaded relations count as changed and are written again; otherwise they would be lost after
    // one load and save.
    loaded.save(again);
    EXPECT_NE(again.str().find("traders"), std::string::npos);
    // A saved word outside the table sets neutral, and still counts as changed.
    EXPECT_NE(again.str().find("<factionID attr1=\"miners\"/>\n          <factionAlignment attr1=\"neutral\"/>"),
              std::string::npos);
    EXPECT_EQ(again.str().find("ghost"), std::string::npos);
}

} // namespace
