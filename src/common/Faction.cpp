/*
 * Gives a faction one relation entry for each other definition and answers from them how it
 * regards another faction. Self and some pairs of faction types have fixed answers that come
 * before the entries, so an entry matters only where relationTo gets past its switch. setRelation
 * changes an entry and flags it, save writes the flagged ones, and load passes them back through
 * setRelation, so its limits hold for saved relations too. The definition is borrowed: it must not
 * be null and must outlive the faction.
 */
#include "common/Faction.h"

#include <algorithm>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/KeywordTables.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/DefinitionReading.h"
#include "data/FactionDefinition.h"

namespace
{
const std::vector<std::unique_ptr<FactionDefinition>>& managerFactions()
{
    // Static, because the caller receives a reference that has to stay valid when there is no
    // manager.
    static const std::vector<std::unique_ptr<FactionDefinition>> none;
    const DefinitionManager* manager = DefinitionManager::getSingletonPtr();
    return manager ? manager->factions() : none;
}
} // namespace

Faction::Faction(const FactionDefinition* definition) : Faction(definition, managerFactions()) {}

Faction::Faction(const FactionDefinition* definition,
                 const std::vector<std::unique_ptr<FactionDefinition>>& allDefinitions)
    : mDefinition(definition)
{
    for (const auto& other : allDefinitions)
    {
        // By identity: two definitions may share an id.
        if (other.get() != definition)
            mRelations.push_back({other->id, other->factionID, definition->factionAlignment, false});
    }
}

int Faction::relationTo(const Faction& other) const
{
    if (&other == this)
        return RELATION_FRIENDLY;
    const int otherType = other.getFactionType();
    // The answer is one-sided: a FACTION_NONE faction returns its own alignment whoever the other
    // is, while the other answers by its own type. A break goes on to the entries.
    switch (getFactionType())
    {
    case FACTION_NONE:
        return mDefinition->factionAlignment;
    case FACTION_PLAYER:
        if (otherType == FACTION_ENEMY_TO_PLAYER)
            return RELATION_ENEMY;
        break;
    case FACTION_NON_PLAYER:
        if (otherType == FACTION_ENEMY_TO_PLAYER)
            return RELATION_NEUTRAL;
        break;
    case FACTION_ENEMY_TO_PLAYER:
        return otherType == FACTION_PLAYER ? RELATION_ENEMY : RELATION_NEUTRAL;
    default:
        break;
    }
    // With a shared id the first entry wins, here and in setRelation, so a change is the one read
    // back.
    for (const RelationEntry& entry : mRelations)
    {
        if (entry.factionId == other.getFactionId())
            return entry.relation;
    }
    return RELATION_NEUTRAL;
}

bool Faction::isHostile(const Faction& other) const
{
    return relationTo(other) == RELATION_ENEMY;
}

void Faction::setRelation(int factionId, int relation)
{
    // relationTo returns for these two types before it reads an entry, so a change would reach the
    // save game without having an effect.
    const int type = getFactionType();
    if (type == FACTION_NONE || type == FACTION_ENEMY_TO_PLAYER)
        return;
    for (RelationEntry& entry : mRelations)
    {
        if (entry.factionId == factionId)
        {
            entry.relation = relation;
            // Set even when the relation keeps its value, so such a call also gets the entry
            // saved.
            entry.changed = true;
            return;
        }
    }
}

void Faction::save(std::ostream& out) const
{
    const bool anyChanged = std::any_of(mRelations.begin(), mRelations.end(),
                                        [](const RelationEntry& entry) { return entry.changed; });
    if (!anyChanged)
        return;
    writeTag(out, "faction", 0);
    writeStringElement(out, "factionID", getFactionIdText(), 1);
    for (const RelationEntry& entry : mRelations)
    {
        if (!entry.changed)
            continue;
        // load searches for exactly this spelling; the two must stay alike.
        writeTag(out, "reletiveFaction", 1);
        writeStringElement(out, "factionID", entry.factionIdText, 2);
        writeStringElement(out, "factionAlignment", factionRelationToString(entry.relation), 2);
        writeTag(out, "/reletiveFaction", 1);
    }
    writeTag(out, "/faction", 0);
}

void Faction::load(XmlNode* element)
{
    if (!element)
        return;
    // Removing each handled child is what ends the loop, as first_node would otherwise return the
    // same one again.
    while (XmlNode* saved = element->first_node("reletiveFaction"))
    {
        const int factionId = hashString(readStringChild(saved, "factionID"));
        const int relation = convertKeyword(readStringChild(saved, "factionAlignment"), factionRelationFromString,
                                            "the saved game", "factionAlignment");
        setRelation(factionId, relation);
        element->remove_node(saved);
    }
}

int Faction::getFactionType() const { return mDefinition->factionType; }
int Faction::getFactionId() const { return mDefinition->id; }
const std::string& Faction::getFactionIdText() const { return mDefinition->factionID; }
const std::string& Faction::getFactionName() const { return mDefinition->factionName; }
const Ogre::ColourValue& Faction::getWireframeColour() const { return mDefinition->wireframeColor; }
const CEGUI::Colour& Faction::getTextColour() const { return mDefinition->textColour; }
const std::string& Faction::getTacticalMaterial() const { return mDefinition->tacticalMaterial; }
const std::string& Faction::getSelectedTacticalMaterial() const { return mDefinition->selectedTacticalMaterial; }
const std::string& Faction::getBuildTacticalMaterial() const { return mDefinition->buildTacticalMaterial; }
const std::string& Faction::getBareBonesMaterial() const { return mDefinition->bareBonesMaterialName; }
