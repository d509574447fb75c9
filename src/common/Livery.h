// A faction's livery on its ships, stations and bases. The hull of a generated mesh is its first
// submesh's material; stripes, fins and bands carry the accent material; windows, engines and fittings
// keep their own. Liveries are materials made in code from those two, one per (material, faction), so a
// faction from a mod paints its ships without material files of its own.
#pragma once
#include <string>

namespace Ogre { class Entity; }
class FactionDefinition;

// The material the meshes name for the stripes that take a faction's accent colour.
extern const char* const kLiveryAccentMaterial;

// The name of the livery made from baseMaterial for the faction with the given id text.
std::string liveryMaterialName(const std::string& baseMaterial, const std::string& factionID);

// The faction's livery of baseMaterial, made on first use: a copy of the base (plain, lit, when no material
// of that name exists) painted in the faction's hull colour, or in its accent colour with accent true.
std::string liveryMaterial(const std::string& baseMaterial, const FactionDefinition& faction, bool accent);

// Paints the entity in the faction's livery. Its hull parts (the submeshes with the first submesh's
// material) wear the livery of ownMaterial (of their own material when it is empty), its accent parts the
// accent livery, and every other part its mesh's own material.
void applyLivery(Ogre::Entity* entity, const std::string& ownMaterial, const FactionDefinition& faction);
