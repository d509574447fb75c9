#include "platform/WindowInput.h"

#include <clocale>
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
    // OIS's keyboard takes the character locale from the environment (C.UTF-8, de_DE ...). The GUI reads
    // and writes every number of its layouts and properties in the C locale and complains of any other,
    // and our key text comes from X's own lookup, which no locale changes: the whole program stays in C.
    std::setlocale(LC_ALL, "C");
    const OIS::MouseState& mouseState = input.mouse->getMouseState();
    mouseState.width = static_cast<int>(window->getWidth());
    mouseState.height = static_cast<int>(window->getHeight());
    return input;
}
