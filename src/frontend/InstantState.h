// The battle editor. For now an empty scene showing the editor sheet, left with Escape; the editor,
// its panels and placement objects come with the rest of the front end.
#pragma once
#include "app/AppState.h"

class InstantState : public AppState
{
public:
    InstantState() = default;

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
