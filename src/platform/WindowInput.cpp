#include "platform/WindowInput.h"

#include <string>

#include <OIS.h>
#include <OgreRenderWindow.h>

WindowInput createWindowInput(Ogre::RenderWindow* window)
{
    size_t windowHandle = 0;
    window->getCustomAttribute("WINDOW", &windowHandle);
    OIS::ParamList params;
    params.insert({"WINDOW", std::to_string(windowHandle)});
    params.insert({"x11_mouse_grab", "false"});
    params.insert({"x11_mouse_hide", "true"});
    params.insert({"x11_keyboard_grab", "false"});
    params.insert({"XAutoRepeatOn", "true"});

    WindowInput input;
    input.manager = OIS::InputManager::createInputSystem(params);
    input.keyboard = static_cast<OIS::Keyboard*>(input.manager->createInputObject(OIS::OISKeyboard, true, ""));
    input.mouse = static_cast<OIS::Mouse*>(input.manager->createInputObject(OIS::OISMouse, true, ""));
    const OIS::MouseState& mouseState = input.mouse->getMouseState();
    mouseState.width = static_cast<int>(window->getWidth());
    mouseState.height = static_cast<int>(window->getHeight());
    return input;
}
