/*
 * Gives each faction its own painted copies of materials and assigns them to an entity's parts by
 * name. applyLivery sorts the parts by the material their submesh names, and liveryMaterial finds
 * or makes the copy and repaints it. The copies live in OGRE's material manager, so entities with
 * the same base and faction share one, and a repaint changes all of them.
 */
#include "common/Livery.h"

#include <algorithm>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>

#include "data/FactionDefinition.h"

const char* const kLiveryAccentMaterial = "Kv/HullAccent";

namespace {

// Each channel stops at 1: a red of 0.9 times 1.15 would be 1.035 and becomes 1. Alpha is fixed at
// 1 whatever the colour brings.
Ogre::ColourValue scaled(const Ogre::ColourValue& colour, float factor)
{
    return Ogre::ColourValue(std::min(1.0f, colour.r * factor), std::min(1.0f, colour.g * factor),
                             std::min(1.0f, colour.b * factor), 1.0f);
}

void paint(Ogre::Material& material, const Ogre::ColourValue& colour, bool accent)
{
    for (Ogre::Technique* technique : material.getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
        {
            // Hulls take the scene's dim ambient light near their full colour, so the side away from the
            // sun keeps its paint; stripes glow a little so a faction reads even in shadow.
            pass->setDiffuse(colour);
            pass->setAmbient(scaled(colour, 1.15f));
            if (accent)
                pass->setSelfIllumination(scaled(colour, 0.25f));
        }
}

} // namespace

std::string liveryMaterialName(const std::string& baseMaterial, const std::string& factionID)
{
    return baseMaterial + "/livery/" + factionID;
}

std::string liveryMaterial(const std::string& baseMaterial, const FactionDefinition& faction, bool accent)
{
    auto& materials = Ogre::MaterialManager::getSingleton();
    const std::string name = liveryMaterialName(baseMaterial, faction.factionID);
    Ogre::MaterialPtr livery = materials.getByName(name, Ogre::RGN_AUTODETECT);
    if (!livery)
    {
        const Ogre::MaterialPtr base = materials.getByName(baseMaterial, Ogre::RGN_AUTODETECT);
        livery = base ? base->clone(name) : materials.create(name, Ogre::RGN_DEFAULT);
    }
    // Painted every time: a faction read again (a new game, a mod) may bring other colours.
    paint(*livery, accent ? faction.liveryAccentColor : faction.liveryColor, accent);
    return name;
}

void applyLivery(Ogre::Entity* entity, const std::string& ownMaterial, const FactionDefinition& faction)
{
    if (!entity || entity->getNumSubEntities() == 0)
        return;
    // Taken from the mesh, not from what the entity wears now, so a second livery still finds the
    // same hull and accent parts.
    const std::string hull = entity->getSubEntity(0)->getSubMesh()->getMaterialName();
    for (Ogre::SubEntity* part : entity->getSubEntities())
    {
        const std::string& own = part->getSubMesh()->getMaterialName();
        // The hull test comes first: a mesh whose first submesh names the accent material gets
        // those parts painted in the hull colour.
        if (own == hull)
            part->setMaterialName(liveryMaterial(ownMaterial.empty() ? hull : ownMaterial, faction, false));
        else if (own == kLiveryAccentMaterial)
            part->setMaterialName(liveryMaterial(own, faction, true));
        else
            part->setMaterialName(own);
    }
}
