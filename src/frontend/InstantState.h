// The battle editor as an application state: the main menu pushes it, it owns the editor's scene and the
// InstantEditor, feeds the editor its input and frame time, and ends either back in the menu (the editor's
// exit) or by handing over to a game of the map just built (the editor's Play), with the menu underneath.
#pragma once
#include "app/AppState.h"

#include <memory>
#include <string>

class InstantEditor;
class SoundManager;

class InstantState : public AppState
{
public:
    // Maps are read and written in customBattleFolder; empty means the game folder's "Save/CustomBattle",
    // where the game's custom battles are loaded from.
    explicit InstantState(std::string customBattleFolder = std::string());
    ~InstantState() override;

    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent& event) override;
    void enter() override;
    void exit() override;
    bool pause() override;
    void resume() override;
    void update(double milliseconds) override;

    bool mouseMoved(const OIS::MouseEvent& event) override;
    bool mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id) override;
    bool mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id) override;
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }

    // Called by the editor: its exit dialog's Yes, and a map that passed the start checks and was saved.
    void requestQuit() { quitRequested = true; }
    void requestPlay() { playRequested = true; }

    // Shows the cursor and puts the GUI cursor where the mouse device is.
    void syncGuiCursorToMouse();

    InstantEditor* getEditor() const { return editor; }
    bool isQuitRequested() const { return quitRequested; }
    bool isPlayRequested() const { return playRequested; }
    bool isOverlayShown() const { return overlayShown; }
    int getTextureFiltering() const { return textureFiltering; }
    int getAnisotropy() const { return anisotropy; }

private:
    void createScene();
    void pollKeys();
    void startBattle();
    void stepTextureFiltering();
    void toggleOverlay();
    void takeScreenshot();

    InstantEditor* editor = nullptr;
    bool overlayShown = false;
    float frameSeconds = 0.0f;
    // Bilinear until the player first presses T.
    int textureFiltering = 1;
    int anisotropy = 1;
    OIS::Mouse* mouse = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    OIS::JoyStick* joystick = nullptr;
    bool playRequested = false;
    SoundManager* soundManager = nullptr;
    bool quitRequested = false;
    std::string customBattleFolder;
};

// The editor's screenshots: "screenshot_" + the next counter value whose file does not exist yet + ".png",
// so pictures of an earlier run are never overwritten. The counter keeps the number used.
std::string nextEditorScreenshotName(int& counter);
