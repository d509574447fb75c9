// Base of every application state. A state is handed to the input devices directly as their listener.
#pragma once
#include "app/AppStateListener.h"

#include <OISJoyStick.h>
#include <OISKeyboard.h>
#include <OISMouse.h>

#include <string>

namespace Ogre { class Camera; class SceneManager; }

class AppState : public OIS::KeyListener, public OIS::MouseListener, public OIS::JoyStickListener
{
public:
    ~AppState() override = default;

    bool keyPressed(const OIS::KeyEvent& event) override = 0;
    bool keyReleased(const OIS::KeyEvent& event) override = 0;
    virtual void enter() = 0;
    // Called at shut-down also for a state whose enter stopped half-way: it must cope with what
    // enter did not get to build.
    virtual void exit() = 0;
    // Asked before another state is pushed over this one; the answer decides whether the push happens.
    virtual bool pause() { return false; }
    virtual void resume() {}
    virtual void update(double milliseconds) = 0;

    bool mouseMoved(const OIS::MouseEvent& event) override = 0;
    bool mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id) override = 0;
    bool mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id) override = 0;

    bool buttonPressed(const OIS::JoyStickEvent& event, int button) override = 0;
    bool buttonReleased(const OIS::JoyStickEvent& event, int button) override = 0;
    bool axisMoved(const OIS::JoyStickEvent& event, int axis) override = 0;
    bool sliderMoved(const OIS::JoyStickEvent&, int) override { return true; }
    bool povMoved(const OIS::JoyStickEvent&, int) override { return true; }
    bool vector3Moved(const OIS::JoyStickEvent&, int) override { return true; }

    AppState* findStateByName(const std::string& name) const;

protected:
    // Leaving a state: takes its sheet off the screen and destroys its camera and scene, whatever of them
    // enter got to build (also when the framework is already half gone at shut-down).
    void releaseSceneAndGui();

public:

    AppStateListener* parent = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
};
