// A faction of a running game with its current relation to every other faction. Relations start from
// the faction's default attitude, can change during a game, and the changed ones go into save games.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <OgreColourValue.h>

#include "common/XmlValues.h"

namespace CEGUI { class Colour; }
class FactionDefinition;

// Codes of the keyword table "neutral", "friendly", "enemy".
enum FactionRelation
{
    RELATION_NEUTRAL = 0,
    RELATION_FRIENDLY = 1,
    RELATION_ENEMY = 2
};

// Codes of the keyword table "no_faction", "player", "non_player", "enemy_to_player".
enum FactionType
{
    FACTION_NONE = 0,
    FACTION_PLAYER = 1,
    FACTION_NON_PLAYER = 2,
    FACTION_ENEMY_TO_PLAYER = 3
};

class Faction
{
public:
    struct RelationEntry
    {
        int factionId;
        std::string factionIdText;
        int relation;
        bool changed; // set after construction: such relations are saved
    };

    // Relations towards every faction definition of the definition manager (none without one).
    explicit Faction(const FactionDefinition* definition);
    // Relations towards every definition of the given list, in its order.
    Faction(const FactionDefinition* definition,
            const std::vector<std::unique_ptr<FactionDefinition>>& allDefinitions);

    int relationTo(const Faction& other) const;
    bool isHostile(const Faction& other) const;
    // Ignored for factions of no faction or enemy to the player, and for ids without an entry.
    void setRelation(int factionId, int relation);

    // Writes the changed relations as a "faction" section; nothing when none changed.
    void save(std::ostream& out) const;
    // Applies the relations of a saved "faction" section (its "reletiveFaction" children are consumed).
    void load(XmlNode* element);

    const FactionDefinition* getDefinition() const { return mDefinition; }
    const std::vector<RelationEntry>& getRelations() const { return mRelations; }
    int getFactionType() const;
    int getFactionId() const;
    const std::string& getFactionIdText() const;
    const std::string& getFactionName() const;
    const Ogre::ColourValue& getWireframeColour() const;
    const CEGUI::Colour& getTextColour() const;
    const std::string& getTacticalMaterial() const;
    const std::string& getSelectedTacticalMaterial() const;
    const std::string& getBuildTacticalMaterial() const;
    const std::string& getBareBonesMaterial() const;

private:
    const FactionDefinition* mDefinition;
    std::vector<RelationEntry> mRelations;
};
