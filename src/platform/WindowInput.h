// Keyboard and mouse of a render window through OIS, set up the same way for the game and posetool: the
// pointer and keyboard stay with the desktop (the GUI draws its own cursor) and the mouse knows the window's
// size from the start.
#pragma once

namespace OIS { class InputManager; class Keyboard; class Mouse; }
namespace Ogre { class RenderWindow; }

struct WindowInput
{
    OIS::InputManager* manager = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    OIS::Mouse* mouse = nullptr;
};

// Buffered keyboard and mouse; the caller sets their listeners and destroys them through the manager.
WindowInput createWindowInput(Ogre::RenderWindow* window);
