// Fades the whole game screen from or to black with a quad drawn over everything. The game starts a fade
// from black when it is entered, after a map change and after a load; cutscenes ask for fades by name.
// A fade can block the game's frame, can pause the game, hides the GUI sheet while it runs, and fades asked
// for while another runs can wait their turn.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <OgrePrerequisites.h>
#include <OgreSharedPtr.h>

class GameState;
namespace Ogre
{
class ManualObject;
class SceneManager;
class SceneNode;
class TextureUnitState;
}

// Cutscene screen effects; the value is the position in the screen-effect name table.
enum ScreenFadeKind : int
{
    SCREEN_FADE_IN = 0, // from black over 1.0 s after a 1.0 s hold, blocking
    SCREEN_FADE_IN_ENTER = 1, // from black, ending in ship mode
    SCREEN_FADE_OUT = 2, // to black over 1.0 s, blocking
    SCREEN_FADE_NONE = 3
};

struct FadeRequest
{
    ScreenFadeKind kind = SCREEN_FADE_NONE;
    // The request came with queue-if-busy.
    bool queued = false;
};

// "fade_in" -> 0, "fade_in_enter" -> 1, "" -> 2, anything else (case matters) -> 3.
ScreenFadeKind screenEffectFromName(const std::string& name);

class ScreenFader
{
public:
    // What the fader is doing; the values are those of the fade kinds it runs.
    enum State : int
    {
        STATE_FADING_IN = 0,
        STATE_FADING_IN_ENTER = 1,
        STATE_FADING_OUT = 2,
        STATE_IDLE = 3
    };

    // Nothing is built until the first fade. The game may be null (tests): then no mode changes happen.
    ScreenFader(GameState* game, Ogre::SceneManager* sceneManager);
    ~ScreenFader();
    ScreenFader(const ScreenFader&) = delete;
    ScreenFader& operator=(const ScreenFader&) = delete;

    // True tells the game to skip the rest of its frame.
    bool update(float dt);
    // With queueIfBusy a request made while a fade runs waits for it; without, a busy fader starts nothing.
    void requestFade(ScreenFadeKind kind, bool queueIfBusy);
    void fadeIn(float seconds, bool block, float holdSeconds);
    // A fade-in ending in ship mode; asked for during a fade, the running fade ends in ship mode instead.
    void fadeInEnter();
    // Leaves the screen black at its end; a blocking fade-out pauses the game until a later fade-in ends.
    void fadeOut(float seconds, bool block, float holdSeconds);
    // Takes the quad off the screen without touching the fade (before a map change).
    void hideOverlay();
    bool isBusy() const { return state != STATE_IDLE; }
    // The game's frame is held (a blocking fade, or any fade's hold): the game is not playable yet.
    bool holdsGame() const { return isBusy() && (blocking || hold > 0.0f); }

    int getState() const { return state; }
    float getAlpha() const { return alpha; }
    float getHold() const { return hold; }
    bool isBlocking() const { return blocking; }
    size_t getQueueLength() const { return queue.size(); }
    // The quad hangs in the scene.
    bool isOverlayShown() const;

private:
    void buildOverlay();
    void attachOverlay();
    void detachOverlay();
    void applyAlpha();
    bool fadeInStep(float dt);
    bool fadeOutStep(float dt);
    void finishFade();
    void hideSheet();
    void showSheet();

    GameState* game;
    Ogre::SceneManager* sceneManager;
    int state = STATE_IDLE;
    std::vector<FadeRequest> queue;
    Ogre::SceneNode* overlayNode = nullptr;
    Ogre::ManualObject* overlay = nullptr;
    Ogre::TextureUnitState* alphaUnit = nullptr;
    float duration = 0.0f;
    float time = 0.0f;
    float alpha = 0.0f;
    float hold = 0.0f;
    bool sheetWasVisible = false;
    bool blocking = false;
    Ogre::MaterialPtr material;
    // The next fade starts over a sheet an earlier fade of the same chain hid (a queued fade, or the
    // fade-in after a fade-out): it shows the sheet again at its end.
    bool sheetOwed = false;
};
