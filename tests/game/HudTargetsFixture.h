// The flight HUD over the player controller's headless game, with a small "Hud" window tree of just the
// target windows (box, arrow and their texts, the target panel) so that their placement can be read back.
#pragma once
#include <memory>
#include <string>

#include "PlayerControllerFixture.h"
#include "app/OgreFramework.h"
#include "game/ShipHud.h"

namespace CEGUI { class Window; }

namespace hudtargets {

class HudTargetsFixture : public playertest::PlayerControllerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The player's ship (a fighter unless named) at the origin looking down -Z, the controller and its HUD
    // shown in cockpit view.
    ShipHud& startHud(const char* recordID = "kvFighter");
    ShipHud& hud() const { return *controller->getHud(); }
    CEGUI::Window* window(const std::string& path) const;
    // Position (relative units) and rotation about the screen axis (degrees) of a window.
    Ogre::Vector2 position(const std::string& path) const;
    float rotationDegrees(const std::string& path) const;
    // Billboards in a scene billboard set of that name; -1 when the set does not exist.
    int billboards(const std::string& setName) const;
    void frame(float seconds = 1.0f / 60.0f);

    std::unique_ptr<OgreFramework> framework;
    Ship* own = nullptr;
};

} // namespace hudtargets
