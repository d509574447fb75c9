/*
 * Joins the credit lines into one text per box and hands them out as a single shared record.
 */
#include "frontend/MenuCredits.h"

#include <initializer_list>

namespace
{
// The break goes before each line, so "A", "B" becomes "\nA\nB"; an empty string gives a blank
// line between sections.
std::string boxText(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string("\n") + line;
    return text;
}
} // namespace

const MenuCredits& menuCredits()
{
    // Built on the first call and kept, so the reference stays valid. The boxes must follow the
    // field order of MenuCredits.
    static const MenuCredits credits{
        boxText({"Rendering Engine: OGRE (www.ogre3d.org)",
                 "GUI: CEGUI (cegui.org)",
                 "Physics Engine: Bullet (bulletphysics.org)",
                 "Physics Engine Wrapper: our own mesh-to-shape converter",
                 "Particle Engine: OGRE ParticleFX (www.ogre3d.org)",
                 "Sound Decoding: Ogg Vorbis (xiph.org)",
                 "Sound Engine: OpenAL Soft (openal-soft.org)"}),
        boxText({"3d Art:", "Ships, stations and rocks: the Kelvarion mesh generator", "", "2d Art:",
                 "Skies and icons: the Kelvarion texture generator",
                 "Widget look: TaharezLook, from CEGUI"}),
        boxText({"Sound and Music:", "Synthesised by the Kelvarion sound generator"}),
        boxText({"Special thanks:", "The OGRE, CEGUI and Bullet communities", "The Debian project",
                 "Family, friends and the great web resources and communities!"})};
    return credits;
}
