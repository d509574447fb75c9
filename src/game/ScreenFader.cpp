#include "game/ScreenFader.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "game/GameState.h"

namespace {

const char* const MATERIAL_NAME = "FadeInMaterial";
const char* const TEXTURE_NAME = "black.png";
const char* const QUAD_NAME = "fadeInRect";

// Position in the table is the fade kind a cutscene's screen effect asks for.
const char* const SCREEN_EFFECT_NAMES[] = {"fade_in", "fade_in_enter", ""};

CEGUI::Window* currentSheet()
{
    CEGUI::System* gui = CEGUI::System::getSingletonPtr();
    return gui ? gui->getDefaultGUIContext().getRootWindow() : nullptr;
}

} // namespace

ScreenFadeKind screenEffectFromName(const std::string& name)
{
    for (int kind = 0; kind < static_cast<int>(std::size(SCREEN_EFFECT_NAMES)); ++kind)
        if (name == SCREEN_EFFECT_NAMES[kind])
            return static_cast<ScreenFadeKind>(kind);
    return SCREEN_FADE_NONE;
}

ScreenFader::ScreenFader(GameState* game, Ogre::SceneManager* sceneManager)
    : game(game), sceneManager(sceneManager)
{
}

ScreenFader::~ScreenFader()
{
    if (overlayNode)
    {
        overlayNode->detachAllObjects();
        if (overlay)
            sceneManager->destroyManualObject(overlay);
        if (overlayNode->getParentSceneNode())
            overlayNode->getParentSceneNode()->removeChild(overlayNode);
        sceneManager->destroySceneNode(overlayNode);
    }
    if (material)
    {
        Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
        if (materials)
            materials->remove(material);
    }
}

// --- Starting fades ----------------------------------------------------------------------------------

void ScreenFader::requestFade(ScreenFadeKind kind, bool queueIfBusy)
{
    if (kind == SCREEN_FADE_NONE)
        return;
    if (isBusy() && queueIfBusy)
    {
        // A fade-in towards ship mode asked for during a fade-in is that fade-in: the running one ends in
        // ship mode instead. Queued as well, it would enter ship mode twice and flash back to black.
        if (kind == SCREEN_FADE_IN_ENTER && state != STATE_FADING_OUT)
            state = STATE_FADING_IN_ENTER;
        else
            queue.push_back(FadeRequest{kind, true});
        // Whatever else this request would start, a running fade refuses it.
        return;
    }
    switch (kind)
    {
    case SCREEN_FADE_IN:
        fadeIn(1.0f, true, 1.0f);
        break;
    case SCREEN_FADE_IN_ENTER:
        fadeInEnter();
        break;
    case SCREEN_FADE_OUT:
        fadeOut(1.0f, true, 0.0f);
        break;
    default:
        break;
    }
}

void ScreenFader::fadeIn(float seconds, bool block, float holdSeconds)
{
    if (isBusy())
        return;
    blocking = block;
    hold = holdSeconds;
    buildOverlay();
    duration = seconds;
    alpha = 1.0f;
    time = seconds;
    attachOverlay();
    state = STATE_FADING_IN;
    hideSheet();
}

void ScreenFader::fadeInEnter()
{
    fadeIn(1.2f, true, 0.5f);
    state = STATE_FADING_IN_ENTER;
}

void ScreenFader::fadeOut(float seconds, bool block, float holdSeconds)
{
    if (isBusy())
        return;
    blocking = block;
    hold = holdSeconds;
    if (block && game)
        game->pauseGame();
    buildOverlay();
    duration = seconds;
    alpha = 0.0f;
    time = 0.0f;
    attachOverlay();
    state = STATE_FADING_OUT;
    hideSheet();
}

// --- Running fades -----------------------------------------------------------------------------------

bool ScreenFader::update(float dt)
{
    switch (state)
    {
    case STATE_FADING_IN:
    case STATE_FADING_IN_ENTER:
        return fadeInStep(dt);
    case STATE_FADING_OUT:
        return fadeOutStep(dt);
    default:
        return false;
    }
}

bool ScreenFader::fadeInStep(float dt)
{
    // The value computed last frame: the last alpha drawn is just above zero before the quad goes.
    applyAlpha();
    if (hold > 0.0f)
    {
        hold -= dt;
        return true;
    }
    time -= dt;
    alpha = duration > 0.0f ? time / duration : -1.0f;
    const bool block = blocking;
    if (alpha < 0.0f)
        finishFade();
    return block;
}

bool ScreenFader::fadeOutStep(float dt)
{
    applyAlpha();
    if (hold > 0.0f)
    {
        hold -= dt;
        return true;
    }
    time += dt;
    alpha = duration > 0.0f ? time / duration : 2.0f;
    const bool block = blocking;
    if (alpha > 1.0f)
        finishFade();
    return block;
}

void ScreenFader::applyAlpha()
{
    if (alphaUnit)
        alphaUnit->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE, alpha);
}

void ScreenFader::finishFade()
{
    const int ended = state;
    state = STATE_IDLE;
    bool shipModeEntered = false;
    switch (ended)
    {
    case STATE_FADING_IN:
        detachOverlay();
        break;
    case STATE_FADING_IN_ENTER:
        detachOverlay();
        // With nothing queued, ship mode is entered last, below.
        if (!queue.empty() && game)
        {
            game->enterShipMode();
            shipModeEntered = true;
        }
        break;
    case STATE_FADING_OUT:
        // The screen stays black until a fade-in; that fade-in owes the sheet back when this one hid it.
        sheetOwed = sheetWasVisible;
        return;
    default:
        return;
    }
    if (!queue.empty())
    {
        const FadeRequest next = queue.front();
        queue.erase(queue.begin());
        // The next fade finds the sheet hidden by this one: it must still be shown when the chain ends.
        sheetOwed = sheetWasVisible;
        requestFade(next.kind, false);
        // A request that started nothing leaves the chain at its end.
        if (isBusy())
            return;
        sheetOwed = false;
    }
    if (blocking && game)
        game->returnToPreviousMode();
    // Entered before the return above, ship mode would be undone by it: the mode before ship mode would
    // come back (the tactical map, or the map change that ran the fade).
    if (ended == STATE_FADING_IN_ENTER && !shipModeEntered && game)
        game->enterShipMode();
    showSheet();
}

// --- The overlay and the GUI sheet ------------------------------------------------------------------

void ScreenFader::buildOverlay()
{
    if (overlayNode)
        return;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    material = materials.create(MATERIAL_NAME, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setDepthCheckEnabled(true);
    pass->setDepthWriteEnabled(false);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState();
    unit->setName("MyCustomState");
    // Naming the texture only declares it; it loads when the material is first drawn, so a game without a
    // render system builds the fade all the same.
    unit->setTextureName(TEXTURE_NAME, Ogre::TEX_TYPE_2D);
    unit->setTextureFiltering(Ogre::TFO_ANISOTROPIC);
    unit->setTextureAnisotropy(8);

    overlayNode = sceneManager->createSceneNode();
    overlay = createScreenQuad(sceneManager, QUAD_NAME, MATERIAL_NAME);
    overlayNode->attachObject(overlay);
    makeScreenOverlay(overlay);
    alphaUnit = pass->getTextureUnitState(0);
}

void ScreenFader::attachOverlay()
{
    Ogre::SceneNode* root = sceneManager->getRootSceneNode();
    if (overlayNode && overlayNode->getParentSceneNode() != root)
    {
        if (overlayNode->getParentSceneNode())
            overlayNode->getParentSceneNode()->removeChild(overlayNode);
        root->addChild(overlayNode);
    }
}

void ScreenFader::detachOverlay()
{
    if (overlayNode && overlayNode->getParentSceneNode())
        overlayNode->getParentSceneNode()->removeChild(overlayNode);
}

void ScreenFader::hideOverlay()
{
    detachOverlay();
}

bool ScreenFader::isOverlayShown() const
{
    return overlayNode && overlayNode->getParentSceneNode() == sceneManager->getRootSceneNode();
}

void ScreenFader::hideSheet()
{
    CEGUI::Window* sheet = currentSheet();
    sheetWasVisible = sheetOwed || (sheet && sheet->isVisible());
    sheetOwed = false;
    if (sheet && sheet->isVisible())
        sheet->hide();
}

void ScreenFader::showSheet()
{
    if (!sheetWasVisible)
        return;
    sheetWasVisible = false;
    if (CEGUI::Window* sheet = currentSheet())
        sheet->show();
}
