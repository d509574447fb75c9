/*
 * Prepares a HUD whose windows are built in code, and reads back what it does with them. SetUp
 * hangs the window tree into an OgreFramework; startHud then spawns the player's ship, makes the
 * controller and runs a first frame, and has to come before hud() is used. The read-back helpers
 * look up windows by their path below the root, and billboard sets by name in the scene. TearDown
 * drops the controller before the windows its HUD works on.
 */
#include "HudTargetsFixture.h"

#include <CEGUI/CEGUI.h>
#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>

#include "ships/Ship.h"
#include "support/HeadlessEngine.h"

namespace hudtargets {

namespace {

// The size is relative to the parent. The parent takes over the child, so destroying the root
// later destroys the whole tree.
CEGUI::Window* addChild(CEGUI::Window* parent, const char* name, float w = 0.1f, float h = 0.05f,
                        const char* type = "DefaultWindow")
{
    CEGUI::Window* child = CEGUI::WindowManager::getSingleton().createWindow(type, name);
    child->setSize(CEGUI::USize(CEGUI::UDim(w, 0), CEGUI::UDim(h, 0)));
    parent->addChild(child);
    return child;
}

// The box and the arrow's text window get the same six children, so one set of child names works
// under either.
void addTargetTexts(CEGUI::Window* parent)
{
    for (const char* name : {"txtHealth", "txtSpeed", "txtDistance"})
        addChild(parent, name);
    for (const char* name : {"imgGreen", "imgYellow", "imgRed"})
        addChild(parent, name, 0.1f, 0.05f, "kvGui/StaticImage");
}

} // namespace

void HudTargetsFixture::SetUp()
{
    PlayerControllerFixture::SetUp();
    kvtest::HeadlessEngine::get().addGameMedia(); // the marker materials and the radar's
    if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
        CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    framework = std::make_unique<OgreFramework>();
    // The root's own name is not part of a path, so paths start at its child "HUD".
    CEGUI::Window* root = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Hud");
    CEGUI::Window* hudWindow = addChild(root, "HUD", 1.0f, 1.0f);
    addTargetTexts(addChild(hudWindow, "imgTarget", 0.06f, 0.08f, "kvGui/StaticImage"));
    addChild(hudWindow, "imgArrow", 0.04f, 0.06f, "kvGui/StaticImage");
    addTargetTexts(addChild(hudWindow, "winArrowTxt", 0.1f, 0.1f));
    CEGUI::Window* panel = addChild(hudWindow, "Target", 0.2f, 0.2f);
    for (const char* name : {"txtName", "txtStatus", "TargetHealth"})
        addChild(panel, name);
    framework->hudRoot = root;
}

void HudTargetsFixture::TearDown()
{
    controller.reset();
    CEGUI::WindowManager::getSingleton().destroyWindow(framework->hudRoot);
    framework.reset();
    PlayerControllerFixture::TearDown();
}

ShipHud& HudTargetsFixture::startHud(const char* recordID)
{
    own = spawn("Own", recordID, "player", Ogre::Vector3::ZERO);
    makeController(true);
    controller->showHud(); // the game shows it once its fade from black is over
    frame(); // the camera takes its place in the cockpit
    return hud();
}

CEGUI::Window* HudTargetsFixture::window(const std::string& path) const
{
    // CEGUI throws for an unknown path, so no null comes back.
    return framework->hudRoot->getChild(path);
}

Ogre::Vector2 HudTargetsFixture::position(const std::string& path) const
{
    const CEGUI::UVector2 at = window(path)->getPosition();
    // Just the relative part is read; a pixel offset would not show up here.
    return Ogre::Vector2(at.d_x.d_scale, at.d_y.d_scale);
}

float HudTargetsFixture::rotationDegrees(const std::string& path) const
{
    // A turn about the screen axis only: z = sin(angle / 2), w = cos(angle / 2).
    const CEGUI::Quaternion q = window(path)->getRotation();
    // For -90 degrees z is -0.707 and w is 0.707; atan2 gives -45 degrees, and doubling gives -90.
    return Ogre::Math::RadiansToDegrees(2.0f * std::atan2(q.d_z, q.d_w));
}

int HudTargetsFixture::billboards(const std::string& setName) const
{
    // Keeps a set that was not created (-1) apart from one that exists but is empty (0).
    if (!scene->hasBillboardSet(setName))
        return -1;
    return scene->getBillboardSet(setName)->getNumBillboards();
}

void HudTargetsFixture::frame(float seconds)
{
    PlayerControllerFixture::frame(seconds);
    scene->getRootSceneNode()->_update(true, false); // bounds, as a rendered frame would
}

} // namespace hudtargets
