/*
 * Puts a player ship and its HUD on top of the real GUI layouts and takes them down again after
 * each test. SetUp loads the layouts before it makes the controller, since the controller's HUD
 * works on their windows, and TearDown drops the controller before the layouts for the same
 * reason. The reading helpers all look windows up through window(), which records a test failure
 * for a missing path and lets them return a fallback.
 */
#include "HudFixture.h"

#include <CEGUI/CEGUI.h>
#include <OgreLogManager.h>

#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"

namespace hudtest {

void HudFixture::SetUp()
{
    PlayerControllerFixture::SetUp();
    // Schemes belong to the GUI system, which outlives a single test, so a later test finds this
    // one already defined.
    if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
        CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    // The HUD's pictures are generated into the engine's "General" group in the game.
    auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(
        CEGUI::System::getSingleton().getResourceProvider());
    provider->setResourceGroupDirectory("General", kvtest::gameDir() + "/Generated/Textures/");
    framework.root = kvtest::HeadlessEngine::get().root();
    framework.guiSystem = CEGUI::System::getSingletonPtr();
    framework.loadLayouts();
    own = spawn("Own", "kvFighter", "player", Ogre::Vector3::ZERO);
    own->setFrameTime(1.0f / 60.0f);
    log = std::make_unique<LogLines>();
    makeController(true);
    controller->enterShipMode();
}

void HudFixture::TearDown()
{
    controller.reset();
    log.reset();
    framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    framework.destroyLayouts();
    // The engine and the GUI belong to the test program, not to this framework.
    framework.root = nullptr;
    framework.guiSystem = nullptr;
    PlayerControllerFixture::TearDown();
}

ShipHud& HudFixture::hud() const
{
    return *controller->getHud();
}

CEGUI::Window* HudFixture::window(const std::string& path) const
{
    // getChild throws for an unknown path; asking isChild first turns that into a test failure
    // that names the path.
    CEGUI::Window* found = framework.hudRoot->isChild(path) ? framework.hudRoot->getChild(path) : nullptr;
    EXPECT_NE(found, nullptr) << "Hud.layout lacks " << path;
    return found;
}

std::string HudFixture::text(const std::string& path) const
{
    CEGUI::Window* found = window(path);
    return found ? found->getText().c_str() : std::string();
}

bool HudFixture::visible(const std::string& path) const
{
    CEGUI::Window* found = window(path);
    return found && found->isVisible();
}

float HudFixture::progress(const std::string& path) const
{
    auto* bar = dynamic_cast<CEGUI::ProgressBar*>(window(path));
    EXPECT_NE(bar, nullptr) << path << " is no progress bar";
    // -1 lies outside a progress bar's range of 0 to 1, so a missing bar cannot pass for an empty
    // one.
    return bar ? bar->getProgress() : -1.0f;
}

void HudFixture::hudFrames(float seconds, int count)
{
    for (int i = 0; i < count; ++i)
        hud().update(seconds);
}

} // namespace hudtest
