// GUI and display helpers shared by the screens. Windows are addressed by their full layout path
// ("HUD/Thrusters/txtFR"): the first part names a loaded layout's root window, the rest the path below it.
// A name that is not loaded is logged and skipped, never fatal: callers build some names from objects that
// may already be gone.
#pragma once
#include "platform/Os.h"

#include <OgreConfigOptionMap.h>

#include <string>

namespace CEGUI
{
class ListboxTextItem;
class String;
class Window;
}
namespace Ogre
{
class ManualObject;
class MovableObject;
class Renderable;
class SceneManager;
}

// Text for a window, made printable UTF-8 first (printableText): names and messages come from files.
CEGUI::String guiText(const std::string& text);

// The window at that full path, or null when none is loaded.
CEGUI::Window* findWindow(const std::string& name);

void showWindow(const std::string& name);
void hideWindow(const std::string& name);
// Hides it when it is effectively visible (its parents counted), shows it otherwise.
void toggleWindow(const std::string& name);
void setWindowText(const std::string& name, const std::string& text);
// Lays the window and its children out again by nudging its size and setting it straight back.
void refreshWindowSize(const std::string& name);

void resetListbox(const std::string& name);
void clearListboxSelection(const std::string& name);
// Move the selection one item up or down, wrapping round; with nothing selected, select the first item.
void selectPreviousListItem(const std::string& name);
void selectNextListItem(const std::string& name);

void resetCombobox(const std::string& name);
// The new item (owned by the combo box), or null when there is no such combo box.
CEGUI::ListboxTextItem* addComboboxItem(const std::string& name, const std::string& text);

bool isCheckboxSelected(const std::string& name);
void setCheckboxSelected(const std::string& name, bool selected);

// Fills the list box with the names of the directory's files that end in the extension (given with its dot),
// cut before the extension's first occurrence, newest first. A missing directory leaves the list empty.
void fillListboxWithFiles(const std::string& listboxName, const std::string& directory,
                          const std::string& extension);

// A health fraction as the panels print it: hundredths rounded up, so a ship with any health left never
// reads "0%"; a wreck's health below zero reads "0%", never "-0%", and a repair's overshoot "100%".
std::string healthPercentText(float fraction);

void showHudCursor();
void hideCursor();

// A dynamic triangle-fan quad over (-1,-1)..(1,1), not attached to any node.
Ogre::ManualObject* createScreenQuad(Ogre::SceneManager* sceneManager, const std::string& objectName,
                                     const std::string& materialName);
// Redraws the object as the outline of the rectangle between two corners given in shares of the screen (0..1,
// y downwards), in clip space at depth -1, with infinite bounds so it is never culled.
void drawScreenRectangle(Ogre::ManualObject* object, const Ogre::Vector2& corner, const Ogre::Vector2& oppositeCorner);
// Drawn in screen space: identity projection and view, infinite bounds, render queue 99, unpickable.
void makeScreenOverlay(Ogre::ManualObject* object);
// The same for a movable object that is its own renderable (a billboard set, a simple renderable).
void makeRenderableScreenOverlay(Ogre::MovableObject* object, Ogre::Renderable* renderable);
template <class SelfRenderingObject> void makeRenderableScreenOverlay(SelfRenderingObject* object)
{
    makeRenderableScreenOverlay(object, object);
}

// The current date and time in the local time zone.
LocalTime getLocalTime();

// The render system's "FSAA" option read as a number; 0 without one.
float getFsaaSetting(Ogre::ConfigOptionMap options);
