// What the gravity drive and afterburner tests share: a silent sound system that finds the game's
// generated sounds (so the drives' cues really get made and started), and a reader for saved groups.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <OgreResourceGroupManager.h>
#include <rapidxml/rapidxml.hpp>

#include "ShipFixture.h"
#include "support/XmlReadBack.h"
#include "platform/Sound.h"
#include "support/HeadlessEngine.h"

namespace shiptest {

class DriveFixture : public ShipFixture
{
protected:
    void SetUp() override
    {
        ShipFixture::SetUp();
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceGroupExists("DriveTestSounds"))
        {
            groups.addResourceLocation(kvtest::gameDir() + "/Generated/Sounds", "FileSystem", "DriveTestSounds");
            groups.initialiseResourceGroup("DriveTestSounds");
        }
        if (!SoundManager::getSingletonPtr())
        {
            sounds = std::make_unique<SoundManager>();
            // No sound card here: the manager carries on silently, which is all these tests need.
            sounds->init("", 16, 8, scene);
        }
    }
    void TearDown() override
    {
        // The ships let go of their sounds before the manager goes.
        ShipFixture::TearDown();
        sounds.reset();
    }

    std::unique_ptr<SoundManager> sounds;
};

// Runs the reader on the saved text inside a "ship" element, as the ship's loader hands it over.
template <typename Read>
void readBack(const std::string& saved, Read read)
{
    kvtest::readBack("<ship>" + saved + "</ship>", read);
}

} // namespace shiptest
