// The player's flight HUD over the real "Hud" layout, headless: the player controller fixture plus a bare
// framework holding the loaded layouts (CEGUI's null renderer), one player ship and its controller in ship
// mode, so the HUD is shown. Helpers read the HUD's windows by their layout path ("HUD/Thrusters/txtSet").
#pragma once
#include <memory>
#include <string>

#include "PlayerControllerFixture.h"
#include "app/OgreFramework.h"
#include "support/LogLines.h"

class ShipHud;
namespace CEGUI { class Window; }

namespace hudtest {

using kvtest::LogLines;

class HudFixture : public playertest::PlayerControllerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    ShipHud& hud() const;
    // The window at a path under the "Hud" root; fails the test when the layout lacks it.
    CEGUI::Window* window(const std::string& path) const;
    std::string text(const std::string& path) const;
    bool visible(const std::string& path) const;
    float progress(const std::string& path) const;
    // Frames of the HUD alone (not the controller): the timed panels run on the first one.
    void hudFrames(float seconds, int count = 1);

    OgreFramework framework;
    Ship* own = nullptr;
    // The log from before the HUD was made.
    std::unique_ptr<LogLines> log;
};

} // namespace hudtest
