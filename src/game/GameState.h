// The running game. For now an empty scene, built behind the loading screen, that can be pushed over
// the menu and left with Escape; the world, HUD, tactical map and missions come with the in-game state.
#pragma once
#include "app/AppState.h"

class GameState : public AppState
{
public:
    GameState() = default;

    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent& event) override;
    void enter() override;
    void exit() override;
    bool pause() override;
    void resume() override;
    void update(double milliseconds) override;

    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }

private:
    bool quitRequested = false;
};
