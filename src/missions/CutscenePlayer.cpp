/*
 * Plays queued cutscenes as a chain of timed camera shots. Names wait in a queue; starting a
 * cutscene turns its file into a list of fragments and switches the game's mode, camera and GUI
 * sheet, and the update call then takes the fragments one at a time, starting each and stepping it
 * until its duration runs out. Once the list is empty, the next update ends the cutscene, hands
 * mode and viewport back and starts the next queued name. Fragments borrow the camera rig and the
 * game's services as raw pointers, so they must be destroyed before the rig.
 */
#include "missions/CutscenePlayer.h"

#include <exception>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "app/OgreFramework.h"
#include "common/DisplayText.h"
#include "common/Files.h"
#include "common/GuiFunctions.h"
#include "common/KeywordTables.h"
#include "common/Log.h"
#include "game/GameState.h"
#include "game/MapCam.h"
#include "game/ScreenFader.h"
#include "missions/Trigger.h"
#include "sound/InterfaceSounds.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// Used twice in the player's constructor: the scene's camera is created under this name and the
// rig is given the same name, so the two must match.
const char* const CAMERA_NAME = "cutsceneCamera";
const char* const HEADING_TEXT = "Cutscene/winHeading/txtHeading";
const char* const BODY_TEXT = "Cutscene/winBody/txtBody";
const char* const PAUSED_TEXT = "Cutscene/txtPaused";
const char* const ESCAPE_TEXT = "Cutscene/txtEscape";
const char* const FRAGMENT_ELEMENT = "sceneFragment";

PhysicalObject* findObject(WorldManager* world, const std::string& name)
{
    // An empty name means the shot leaves that object unset; like a missing world, it gives null,
    // and callers then keep the values read from the file.
    return world && !name.empty() ? world->findObjectByName(name) : nullptr;
}

// The length in bytes of the character starting the text (the text is valid UTF-8: printableText made it).
std::size_t characterLength(const std::string& text)
{
    std::size_t length = 1;
    // UTF-8 continuation bytes have the form 10xxxxxx. For an "é" stored as C3 A9, the second byte
    // passes the mask and the length is 2; a plain ASCII letter stops at 1.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

void appendWindowText(const char* name, const std::string& text)
{
    if (CEGUI::Window* window = findWindow(name))
        window->appendText(guiText(text));
}

CEGUI::Window* currentSheet()
{
    CEGUI::System* gui = CEGUI::System::getSingletonPtr();
    return gui ? gui->getDefaultGUIContext().getRootWindow() : nullptr;
}

// A key that is present replaces the default; one beyond the bound keeps it, with a warning.
void readReal(float& value, XmlNode* element, const char* key, float bound, const std::string& source)
{
    if (element->first_node(key))
        readBoundedRealChild(value, element, key, bound, source);
}

void readVector(Ogre::Vector3& value, XmlNode* element, const char* key, const std::string& source)
{
    if (element->first_node(key))
        readBoundedVector3Child(value, element, key, WORLD_BOUND, source);
}

void readFlag(bool& value, XmlNode* element, const char* key)
{
    if (element->first_node(key))
        value = readBoolChild(element, key);
}

} // namespace

// --- SceneFragment -------------------------------------------------------------------------------------

SceneFragment::SceneFragment(WorldManager* worldManager, MapCam* camera, InterfaceSounds* interfaceSounds,
                             ScreenFader* screenFader, XmlNode* element, const std::string& source)
    : worldManager(worldManager), camera(camera), interfaceSounds(interfaceSounds), screenFader(screenFader)
{
    // Without an element the shot keeps the member defaults, so it lasts one second and has no
    // text and no triggers.
    if (!element)
        return;
    attachment = readStringChild(element, "attachment");
    reletiveObject = readStringChild(element, "reletiveObject");
    readVector(cameraPosition, element, "cameraPosition", source);
    // A missing key makes the camera look at the object it is placed relative to. A key that is
    // present but empty turns this off, and lookAtPosition then counts.
    lookAtObject = element->first_node("lookAtObject") ? readStringChild(element, "lookAtObject") : reletiveObject;
    readVector(lookAtPosition, element, "lookAtPosition", source);
    readFlag(bSkipCamera, element, "bSkipCamera");
    if (element->first_node("cameraMode"))
    {
        const std::string word = readStringChild(element, "cameraMode");
        bool known = false;
        cameraMode = cameraModeFromString(word, &known);
        if (!known)
            logDataWarning(source, "cameraMode \"" + word + "\" is no camera mode; the shot is an idle one");
    }
    // Bounded as a turn rate and not as a world distance, because update passes this vector to the
    // rig's holdRates.
    if (element->first_node("velocity"))
        readBoundedVector3Child(velocity, element, "velocity", TURN_RATE_BOUND, source);
    readFlag(bAutoTurn, element, "bAutoTurn");
    readReal(vertical, element, "vertical", AMOUNT_BOUND, source);
    readReal(horizontal, element, "horizontal", AMOUNT_BOUND, source);
    readReal(sphericalZ, element, "sphericalZ", WORLD_BOUND, source);
    readReal(duration, element, "duration", AMOUNT_BOUND, source);
    readFlag(bPaused, element, "bPaused");
    readFlag(bResetHeading, element, "bResetHeading");
    readFlag(bResetBody, element, "bResetBody");
    // Typing cuts lines at character borders and relies on the valid UTF-8 that printableText
    // produces.
    for (std::string& line : takeStringList(element, "headingText"))
        headingText.push_back(printableText(line));
    for (std::string& line : takeStringList(element, "bodyText"))
        bodyText.push_back(printableText(line));
    readFlag(bPlayTextSound, element, "bPlayTextSound");
    if (element->first_node("screenEffect"))
        screenEffect = screenEffectFromName(readStringChild(element, "screenEffect"));
    // Each pass takes the first remaining trigger, so the node must be removed even when
    // createTrigger returns null; otherwise the loop would not end. The element has no triggers
    // left afterwards.
    while (XmlNode* trigger = element->first_node("trigger"))
    {
        if (std::unique_ptr<Trigger> built = createTrigger(trigger, worldManager))
            triggers.push_back(std::move(built));
        element->remove_node(trigger);
    }
}

SceneFragment::~SceneFragment() = default;

// Meant to run once per fragment: it uses up the triggers, and placing an idle camera overwrites
// the positions read from the file.
void SceneFragment::start()
{
    if (CEGUI::Window* sheet = currentSheet())
        sheet->show();
    // Later shots keep the text already on screen and type below it unless they ask for a reset.
    // The first shot clears both windows, so nothing remains from an earlier cutscene.
    if (bResetHeading || first)
        setWindowText(HEADING_TEXT, "");
    if (bResetBody || first)
        setWindowText(BODY_TEXT, "");
    if (first)
    {
        hideWindow(PAUSED_TEXT);
        hideWindow(ESCAPE_TEXT);
    }
    if (screenEffect != SCREEN_FADE_NONE && screenFader)
        screenFader->requestFade(static_cast<ScreenFadeKind>(screenEffect), true);
    // Each trigger fires once, with the shot.
    std::vector<std::unique_ptr<Trigger>> firing = std::move(triggers);
    triggers.clear();
    // The triggers run from the local list, so getTriggerCount already gives 0 while they fire,
    // and they are destroyed when this method returns.
    for (std::unique_ptr<Trigger>& trigger : firing)
        trigger->activate();
    // The camera stays where the previous shot left it, but update still applies this shot's
    // velocity to it.
    if (bSkipCamera || !camera)
        return;
    if (cameraMode == CAMERA_IDLE)
        placeIdle();
    else if (cameraMode == CAMERA_ORBIT)
        placeOrbit();
}

// Resolves the camera's place in a fixed order, later steps overriding earlier ones: the
// attachment's position becomes the look-at point, then the look-at object, if found, replaces it.
// Objects that are not in the world are passed over without a message.
void SceneFragment::placeIdle()
{
    camera->detachKeepingPose();
    camera->resetPose();
    camera->setIdle();
    if (PhysicalObject* object = findObject(worldManager, attachment))
    {
        if (object->getSceneNode())
            camera->attachTo(object->getSceneNode());
        lookAtPosition = object->getPosition();
    }
    // The file's position is an offset in the object's own axes. With an offset of (0, 0, 100) and
    // an unrotated object at (500, 0, 0), the camera goes to (500, 0, 100); if the object is
    // turned, the offset turns with it.
    if (PhysicalObject* object = findObject(worldManager, reletiveObject))
        cameraPosition = object->getOrientation() * cameraPosition + object->getPosition();
    if (PhysicalObject* object = findObject(worldManager, lookAtObject))
        lookAtPosition = object->getPosition();
    camera->setPosition(cameraPosition);
    camera->faceDirection(lookAtPosition);
}

// An orbit needs a scene node to circle, so a shot whose attachment is missing or has no node is
// placed as an idle one.
void SceneFragment::placeOrbit()
{
    PhysicalObject* object = findObject(worldManager, attachment);
    if (!object || !object->getSceneNode())
    {
        placeIdle();
        return;
    }
    // The rig's own orbit call would fly there first when asked to turn by itself, and the shot is meant
    // to start in place: bAutoTurn is kept but the rig is placed at once.
    camera->orbit(object->getSceneNode(), false);
    // The file gives degrees and the rig takes radians: a horizontal value of 90 becomes about
    // 1.571.
    camera->setOrbitAngles(Ogre::Math::DegreesToRadians(horizontal), Ogre::Math::DegreesToRadians(vertical));
    // The distance is raised to the rig's minimum. With a minimum of 50, a value of 20 or the
    // default 0 becomes 50, while 80 stays.
    if (sphericalZ < 0.1f || sphericalZ < camera->getMinDistance())
        sphericalZ = camera->getMinDistance();
    camera->setDistance(sphericalZ);
    camera->update(0.0f);
}

// Advances typing, the world and then the camera by one frame. Text still untyped when the
// duration runs out goes with the fragment, so the duration has to cover the typing.
bool SceneFragment::update(float dt)
{
    duration -= dt;
    typingTimer -= dt;
    // The interval's default of 0 makes every frame a typing step, so text speed follows the frame
    // rate: five characters a step is about 300 a second at 60 frames.
    if (typingTimer <= 0.0f)
    {
        typingTimer = typingInterval;
        bool typed = typeStep(headingText, headingLine, HEADING_TEXT);
        // The body waits until the whole heading is on screen.
        if (!typed)
            typed = typeStep(bodyText, bodyLine, BODY_TEXT);
        if (!typed && interfaceSounds)
            interfaceSounds->stopTextSounds();
    }
    // In cutscene mode the world gets its time from here, so a shot with bPaused set freezes it
    // while text and camera go on.
    if (!bPaused && worldManager)
        worldManager->update(dt);
    // The test is strict: a duration of 1.0 with steps of 0.25 reaches exactly 0 on the fourth
    // update, and the fifth ends the shot. The camera is not moved on that last update.
    if (duration < 0.0f)
        return true;
    if (camera)
    {
        camera->holdRates(velocity);
        camera->update(dt);
    }
    return false;
}

// Types a few characters of the current line, first taking a new line from the queue if the last
// one is finished. The buffer holds the untyped rest between steps, so a line of 12 characters
// takes three steps: 5, 5 and 2.
bool SceneFragment::typeStep(std::deque<std::string>& lines, std::string& buffer, const char* window)
{
    if (buffer.empty())
    {
        if (lines.empty())
            return false;
        buffer = std::move(lines.front());
        lines.pop_front();
        // The break comes before each line, the first included. An empty line therefore uses one
        // whole step and shows as a blank line.
        appendWindowText(window, "\n");
    }
    showWindow(window);
    std::string typed;
    // Counts whole characters and not bytes, so a multi-byte character is never split between two
    // appends.
    for (int count = 0; count < charactersPerStep && !buffer.empty(); ++count)
    {
        const std::size_t length = characterLength(buffer);
        typed.append(buffer, 0, length);
        buffer.erase(0, length);
    }
    if (!typed.empty())
        appendWindowText(window, typed);
    // bPlayTextSound is read and kept; every step of typing makes its sound.
    if (interfaceSounds)
        interfaceSounds->playTextSound2();
    return true;
}

bool SceneFragment::isTyping() const
{
    return !headingLine.empty() || !bodyLine.empty() || !headingText.empty() || !bodyText.empty();
}

// --- CutscenePlayer ------------------------------------------------------------------------------------

CutscenePlayer::CutscenePlayer(GameState* gameState, Ogre::SceneManager* sceneManager)
    : gameState(gameState), sceneManager(sceneManager)
{
    // Without a scene there is no camera and no rig; the other methods test for both, and shots
    // then run without moving a camera.
    if (!sceneManager)
        return;
    camera = sceneManager->createCamera(CAMERA_NAME);
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    // A height of zero would make the division below meaningless, so the camera then keeps its
    // default aspect ratio.
    if (framework && framework->viewport && framework->viewport->getActualHeight() > 0)
        camera->setAspectRatio(static_cast<float>(framework->viewport->getActualWidth()) /
                               static_cast<float>(framework->viewport->getActualHeight()));
    cutsceneCam = std::make_unique<MapCam>(sceneManager, CAMERA_NAME);
    if (framework)
        cutsceneSheet = framework->cutsceneRoot;
}

// The order matters: fragments point to the rig, and the rig works on the camera, so they go in
// that sequence and the camera is destroyed last.
CutscenePlayer::~CutscenePlayer()
{
    currentFragment.reset();
    fragments.clear();
    cutsceneCam.reset();
    if (sceneManager && camera)
    {
        OgreFramework* framework = OgreFramework::getSingletonPtr();
        // The viewport must not keep showing a camera that is gone.
        if (framework && framework->viewport && framework->viewport->getCamera() == camera)
            framework->viewport->setCamera(cameraBefore);
        sceneManager->destroyCamera(camera);
    }
}

std::string CutscenePlayer::cutsceneDirectory() const
{
    if (!directoryOverride.empty())
        return directoryOverride;
    const OgreFramework* framework = OgreFramework::getSingletonPtr();
    return joinPath(gameModeDataDirectory(framework ? framework->getLaunchMode() : LAUNCH_NEW_GAME), "Cutscenes");
}

void CutscenePlayer::playCutscenes(std::vector<std::string> names)
{
    // The game can leave cutscene mode without telling the player, which would then still count as
    // playing and leave new names waiting in the queue. The mismatch is noticed here, when new
    // names arrive.
    if (playing && gameState && gameState->getMode() != GAME_MODE_CUTSCENE)
        dropAbandonedCutscene();
    for (std::string& name : names)
        nameQueue.push_back(std::move(name));
    // A cutscene asked for while one plays waits its turn.
    if (!playing && !nameQueue.empty())
        startNextCutscene();
}

// Drops the shots but not the queued names, so cutscenes already waiting still play ahead of the
// new ones. Game mode and viewport are left alone because the game has already moved on to another
// mode.
void CutscenePlayer::dropAbandonedCutscene()
{
    logMessage("CutscenePlayer: the game left the cutscene mode while a cutscene played; the rest of it is dropped");
    currentFragment.reset();
    fragments.clear();
    playing = false;
    paused = false;
    escapeArmed = false;
    if (cutsceneCam)
    {
        cutsceneCam->detachKeepingPose();
        cutsceneCam->resetPose();
    }
}

void CutscenePlayer::loadCutscene(const std::string& name)
{
    // The name becomes part of a path, so it is checked before any file is opened.
    if (!isPlainScriptName(name))
    {
        logMessage("CutscenePlayer: the cutscene name \"" + name +
                   "\" is not a plain file name in the cutscene folder; it is skipped");
        return;
    }
    const std::string directory = cutsceneDirectory();
    const std::string fileName = name + ".xml";
    std::vector<char> buffer = readTextFile(directory, fileName);
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, joinPath(directory, fileName));
    }
    catch (const std::exception& error)
    {
        logMessage("CutscenePlayer: the cutscene " + joinPath(directory, fileName) + " cannot be read (" +
                   error.what() + "); it is skipped");
        return;
    }
    WorldManager* world = gameState ? gameState->getWorldManager() : nullptr;
    ScreenFader* fader = gameState ? gameState->getScreenFader() : nullptr;
    const std::string source = joinPath(directory, fileName);
    int count = 0;
    // Shots are read from the top level of the document; a sceneFragment nested inside another
    // element is not found.
    for (XmlNode* element = document.first_node(FRAGMENT_ELEMENT); element;
         element = element->next_sibling(FRAGMENT_ELEMENT))
    {
        auto fragment =
            std::make_unique<SceneFragment>(world, cutsceneCam.get(), interfaceSounds, fader, element, source);
        // Loading happens only while the list is empty, so exactly the opening shot of each
        // cutscene is marked as first.
        fragment->setFirst(fragments.empty());
        fragments.push_back(std::move(fragment));
        ++count;
    }
    if (count == 0)
        logMessage("CutscenePlayer: the cutscene " + source + " has no shots; it plays nothing");
    else
        logMessage("CutscenePlayer: playing " + name + " (" + std::to_string(count) + " shots)");
}

void CutscenePlayer::startNextCutscene()
{
    // Fetched before loading because each fragment copies this pointer when it is built.
    interfaceSounds = gameState ? gameState->getInterfaceSounds() : nullptr;
    // A name that yields no shots is passed over and the next is tried, so one bad file does not
    // hold up the queue. If none yields a shot, the game's mode is not touched.
    while (fragments.empty() && !nameQueue.empty())
    {
        const std::string name = nameQueue.front();
        nameQueue.pop_front();
        loadCutscene(name);
    }
    if (fragments.empty())
        return;
    playing = true;
    paused = false;
    escapeArmed = false;
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    cameraBefore = framework && framework->viewport ? framework->viewport->getCamera() : nullptr;
    // Remembering the player's own camera would make the end of the cutscene restore the very
    // camera it should leave.
    if (cameraBefore == camera)
        cameraBefore = nullptr;
    if (cutsceneCam)
        cutsceneCam->activate();
    if (gameState)
        gameState->enterCutsceneMode();
    if (cutsceneSheet && framework && framework->guiSystem)
        framework->guiSystem->getDefaultGUIContext().setRootWindow(cutsceneSheet);
    if (CEGUI::System::getSingletonPtr())
        hideCursor();
}

// Starts a waiting shot and steps it in the same frame. A finished shot is only released here; its
// successor, or the end of the cutscene, comes with the next call.
void CutscenePlayer::update(float dt)
{
    if (paused || !playing)
        return;
    if (!currentFragment)
    {
        if (fragments.empty())
        {
            endCutscene();
            return;
        }
        currentFragment = std::move(fragments.front());
        fragments.pop_front();
        // Makes canPause refuse while start runs, since the fade and triggers it sets off may ask
        // the game to pause.
        startingFragment = true;
        currentFragment->start();
        startingFragment = false;
    }
    if (currentFragment->update(dt))
    {
        currentFragment.reset();
        // A first escape press counts for the shot it was made in, so the next shot needs two
        // presses again.
        escapeArmed = false;
    }
}

// Leaves cutscene mode even when more names are queued; startNextCutscene then enters it again and
// records the viewport's camera afresh.
void CutscenePlayer::endCutscene()
{
    playing = false;
    logMessage("CutscenePlayer: cutscene over");
    if (cutsceneCam)
    {
        cutsceneCam->detachKeepingPose();
        cutsceneCam->resetPose();
    }
    if (interfaceSounds)
        interfaceSounds->stopTextSounds();
    if (gameState)
        gameState->leaveCutsceneMode();
    // The mode left behind draws through its own camera again.
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    // If leaving the mode has already put another camera in the viewport, that one is kept.
    if (framework && framework->viewport && framework->viewport->getCamera() == camera && cameraBefore)
        framework->viewport->setCamera(cameraBefore);
    cameraBefore = nullptr;
    if (!nameQueue.empty())
        startNextCutscene();
}

bool CutscenePlayer::canPause() const
{
    return !startingFragment && !(currentFragment && currentFragment->holdsWorld());
}

bool CutscenePlayer::pause()
{
    if (!canPause())
        return false;
    paused = true;
    showWindow(PAUSED_TEXT);
    return true;
}

void CutscenePlayer::resume()
{
    paused = false;
    hideWindow(PAUSED_TEXT);
}

void CutscenePlayer::onEscape()
{
    if (escapeArmed)
    {
        // Ends this shot alone. The next update starts the following one as usual, with its
        // triggers, so skipping does not lose what later shots set off.
        currentFragment.reset();
        escapeArmed = false;
        return;
    }
    escapeArmed = true;
    showWindow(ESCAPE_TEXT);
}
