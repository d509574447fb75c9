// Bullet filter groups of the game's own, and the pairing rule the physics world gives its broadphase.
#pragma once

namespace collisiongroups {

// Volumes whose touches have no rule and no response (hard shields: they only stop shots, through
// ray tests, which read the mask alone). Bullet never pairs such a volume with anything.
constexpr int SILENT_VOLUME = 1 << 6;

// Bullet's own group and mask test, and no pair for a silent volume.
inline bool pairsWith(int groupA, int maskA, int groupB, int maskB)
{
    if ((groupA | groupB) & SILENT_VOLUME)
        return false;
    return (groupA & maskB) != 0 && (groupB & maskA) != 0;
}

} // namespace collisiongroups
