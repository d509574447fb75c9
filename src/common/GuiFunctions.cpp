/*
 * Finds CEGUI widgets by slash-separated names and acts on them, and prepares OGRE objects that
 * are drawn in screen space. A widget call goes through findWidget and findWindow to
 * findUnderRoot, which keeps the root windows it has met in a static table. A name that leads
 * nowhere, or to a widget of another type, is logged once per kind and name, and the call does
 * nothing further. The static tables are unguarded, so these calls belong on one thread.
 */
#include "common/GuiFunctions.h"

#include "common/DisplayText.h"
#include "common/Files.h"
#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"

#include <OgreBillboardSet.h>
#include <OgreManualObject.h>
#include <OgreRenderable.h>
#include <OgreSceneManager.h>
#include <OgreSimpleRenderable.h>
#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>

CEGUI::String guiText(const std::string& text)
{
    // printableText turns a zero byte into '?', so c_str() cannot cut the text short. The cast
    // picks the constructor that decodes UTF-8; the one for char takes each byte as a character of
    // its own.
    const std::string shown = printableText(text);
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(shown.c_str()));
}

namespace {

// Says once per name that a window is missing, so a stale name met every frame does not flood the log.
void reportMissing(const std::string& what, const std::string& name)
{
    static std::set<std::string> reported;
    if (reported.insert(what + name).second)
        logMessage("GUI: no " + what + " named \"" + name + "\"");
}

bool isLayoutRoot(const CEGUI::Window* window)
{
    const CEGUI::Window* parent = window->getParent();
    if (!parent)
        return true;
    // A layout attached directly to the context's root window still counts as a root, although it
    // has a parent.
    const CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    return parent == sheet;
}

CEGUI::Window* childAt(CEGUI::Window* root, const CEGUI::String& path)
{
    if (path.empty())
        return root;
    // getChild throws for an unknown path, so isChild is asked first.
    return root->isChild(path) ? root->getChild(path) : nullptr;
}

// The first part of a full name is a layout's root window. Roots are found by a walk over every window,
// preferring windows that are not inside another layout, and remembered while they live.
CEGUI::Window* findUnderRoot(const CEGUI::String& rootName, const CEGUI::String& path)
{
    static std::unordered_map<std::string, CEGUI::Window*> knownRoots;
    auto& windows = CEGUI::WindowManager::getSingleton();
    const std::string key = rootName.c_str();
    if (auto known = knownRoots.find(key); known != knownRoots.end())
    {
        // isAlive must come first: it looks the address up among the living windows, and only then
        // may the pointer be followed. The name is compared because a new window can occupy an old
        // address.
        if (windows.isAlive(known->second) && known->second->getName() == rootName)
            if (CEGUI::Window* found = childAt(known->second, path))
                return found;
        // Reached also when the root lives but lacks the path; another window of the same name may
        // hold it, so the search starts over.
        knownRoots.erase(known);
    }
    CEGUI::Window* fallback = nullptr;
    for (auto it = windows.getIterator(); !it.isAtEnd(); ++it)
    {
        CEGUI::Window* candidate = *it;
        if (candidate->getName() != rootName)
            continue;
        CEGUI::Window* found = childAt(candidate, path);
        if (!found)
            continue;
        // Only a layout root is remembered. A match inside another layout is kept as second choice
        // and not stored, so a real root loaded later is preferred on the next call.
        if (isLayoutRoot(candidate))
        {
            knownRoots[key] = candidate;
            return found;
        }
        if (!fallback)
            fallback = found;
    }
    return fallback;
}

template <class Widget> Widget* findWidget(const std::string& name, const char* what)
{
    auto* widget = dynamic_cast<Widget*>(findWindow(name));
    if (!widget)
        reportMissing(what, name);
    return widget;
}

CEGUI::Listbox* findListbox(const std::string& name) { return findWidget<CEGUI::Listbox>(name, "list box"); }

} // namespace

CEGUI::Window* findWindow(const std::string& name)
{
    if (!CEGUI::System::getSingletonPtr() || name.empty())
        return nullptr;
    const CEGUI::String full = guiText(name);
    const std::size_t slash = full.find('/');
    if (slash == CEGUI::String::npos)
        return findUnderRoot(full, CEGUI::String());
    // "Menu/Files/List" looks for a root "Menu" and below it the path "Files/List".
    return findUnderRoot(full.substr(0, slash), full.substr(slash + 1));
}

void showWindow(const std::string& name)
{
    if (CEGUI::Window* window = findWidget<CEGUI::Window>(name, "window"))
        window->show();
}

void hideWindow(const std::string& name)
{
    if (CEGUI::Window* window = findWidget<CEGUI::Window>(name, "window"))
        window->hide();
}

void toggleWindow(const std::string& name)
{
    CEGUI::Window* window = findWidget<CEGUI::Window>(name, "window");
    if (!window)
        return;
    // Effective visibility takes the parents into account: a window inside a hidden parent counts
    // as hidden, gets show() and appears once the parent does.
    if (window->isEffectiveVisible())
        window->hide();
    else
        window->show();
}

void setWindowText(const std::string& name, const std::string& text)
{
    if (CEGUI::Window* window = findWidget<CEGUI::Window>(name, "window"))
        window->setText(guiText(text));
}

void refreshWindowSize(const std::string& name)
{
    CEGUI::Window* window = findWidget<CEGUI::Window>(name, "window");
    if (!window)
        return;
    const CEGUI::USize previous = window->getSize();
    // A detour through another size, the full parent plus one pixel, so that the second call is a
    // real change and the contents are laid out anew.
    window->setSize(CEGUI::USize(CEGUI::UDim(1, 1), CEGUI::UDim(1, 1)));
    window->setSize(previous);
}

void resetListbox(const std::string& name)
{
    if (CEGUI::Listbox* list = findListbox(name))
        list->resetList();
}

void clearListboxSelection(const std::string& name)
{
    if (CEGUI::Listbox* list = findListbox(name))
        list->clearAllSelections();
}

namespace {

// Moves the selection by one (-1 up, +1 down), wrapping; selects the first item when none is selected.
void stepListSelection(const std::string& name, int step)
{
    CEGUI::Listbox* list = findListbox(name);
    if (!list)
        return;
    const std::size_t count = list->getItemCount();
    CEGUI::ListboxItem* selected = list->getFirstSelectedItem();
    if (selected)
    {
        if (count <= 1)
            return;
        const std::size_t index = list->getItemIndex(selected);
        // Adding count keeps the unsigned sum from passing below zero: with 3 items, stepping up
        // from index 0 gives (0 + 3 - 1) % 3 = 2, the last one.
        const std::size_t next = (index + count + step) % count;
        list->setItemSelectState(selected, false);
        list->setItemSelectState(next, true);
    }
    else if (count > 0)
        list->setItemSelectState(std::size_t(0), true);
}

} // namespace

void selectPreviousListItem(const std::string& name) { stepListSelection(name, -1); }

void selectNextListItem(const std::string& name) { stepListSelection(name, +1); }

void resetCombobox(const std::string& name)
{
    if (auto* combo = findWidget<CEGUI::Combobox>(name, "combo box"))
        combo->resetList();
}

CEGUI::ListboxTextItem* addComboboxItem(const std::string& name, const std::string& text)
{
    auto* combo = findWidget<CEGUI::Combobox>(name, "combo box");
    if (!combo)
        return nullptr;
    // The last argument makes the list delete the item, so the returned pointer is valid only
    // until the item is removed, for instance by resetCombobox.
    auto* item = new CEGUI::ListboxTextItem(guiText(text), 0, nullptr, false, true);
    combo->addItem(item);
    return item;
}

bool isCheckboxSelected(const std::string& name)
{
    auto* box = findWidget<CEGUI::ToggleButton>(name, "check box");
    return box && box->isSelected();
}

void setCheckboxSelected(const std::string& name, bool selected)
{
    if (auto* box = findWidget<CEGUI::ToggleButton>(name, "check box"))
        box->setSelected(selected);
}

namespace {

struct ListedFile
{
    std::string shownName;
    std::int64_t written; // full precision: saves seconds apart must keep the order they were written in
};

bool endsWithIgnoringCase(const std::string& name, const std::string& ending)
{
    if (name.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), name.end() - ending.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Names cut before the extension's first exact occurrence (whole when it only matches in another letter
// case), newest first; equal times keep the listing's name order.
std::vector<ListedFile> listFilesNewestFirst(const std::string& directory, const std::string& extension)
{
    std::vector<ListedFile> files;
    for (const DirectoryEntry& entry : listDirectory(joinPath(directory, ".")))
    {
        if (!entry.isRegularFile || !endsWithIgnoringCase(entry.name, extension))
            continue;
        const std::size_t cut = entry.name.find(extension);
        files.push_back({cut == std::string::npos ? entry.name : entry.name.substr(0, cut), entry.lastWriteTime});
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const ListedFile& a, const ListedFile& b) { return a.written > b.written; });
    return files;
}

} // namespace

void fillListboxWithFiles(const std::string& listboxName, const std::string& directory,
                          const std::string& extension)
{
    CEGUI::Listbox* list = findListbox(listboxName);
    if (!list)
        return;
    list->resetList();
    const CEGUI::String brush = "kvGuiWidgets/MultiListSelectionBrush";
    // Setting a brush by an undefined name would throw, so the check is made once and the items go
    // without a brush if it fails.
    const bool haveBrush = CEGUI::ImageManager::getSingleton().isDefined(brush);
    for (const ListedFile& file : listFilesNewestFirst(directory, extension))
    {
        auto* item = new CEGUI::ListboxTextItem(guiText(file.shownName), 0, nullptr, false, true);
        if (haveBrush)
            item->setSelectionBrushImage(brush);
        list->addItem(item);
    }
}

namespace {
// CEGUI shows a new default image only once the pointer enters another window; a cursor that shows the
// old default now takes the new one at once.
void setCursorImage(CEGUI::MouseCursor& cursor, const CEGUI::Image* image)
{
    // Must be read before the default changes; afterwards the cursor would be compared with the
    // new image.
    const bool showingDefault = cursor.getImage() == cursor.getDefaultImage();
    cursor.setDefaultImage(image);
    if (showingDefault)
        cursor.setImage(image);
}
} // namespace

std::string healthPercentText(float fraction)
{
    // Repairs fill a ship in steps that may end just past its maximum for a frame; a hull is never more
    // than whole.
    return formatReal(ceilHundredths(std::clamp(fraction, 0.0f, 1.0f)) * 100.0f) + "%";
}

void showHudCursor()
{
    if (!CEGUI::System::getSingletonPtr())
        return;
    const CEGUI::String image = "kvHUDWidgets/kvCursorOn";
    if (!CEGUI::ImageManager::getSingleton().isDefined(image))
    {
        reportMissing("cursor image", image.c_str());
        return;
    }
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    setCursorImage(cursor, &CEGUI::ImageManager::getSingleton().get(image));
    cursor.setExplicitRenderSize(CEGUI::Sizef(30, 35));
}

void hideCursor()
{
    if (!CEGUI::System::getSingletonPtr())
        return;
    // The cursor disappears by its image and not by CEGUI's visibility flag, so showHudCursor only
    // has to put an image back.
    const CEGUI::String image = "kvGuiIcons/kvNone";
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    // No image draws nothing either.
    setCursorImage(cursor, CEGUI::ImageManager::getSingleton().isDefined(image)
                               ? &CEGUI::ImageManager::getSingleton().get(image) : nullptr);
}

// The corners run from -1 to 1 and no matrices are set here, so filling the screen depends on
// identity view and projection, as makeScreenOverlay sets them, or on the material's vertex
// program.
Ogre::ManualObject* createScreenQuad(Ogre::SceneManager* sceneManager, const std::string& objectName,
                                     const std::string& materialName)
{
    Ogre::ManualObject* quad = sceneManager->createManualObject(objectName);
    quad->setDynamic(true);
    quad->begin(materialName, Ogre::RenderOperation::OT_TRIANGLE_FAN,
                Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    quad->position(-1, -1, 0);
    quad->textureCoord(0, 0, 0);
    quad->position(-1, 1, 0);
    // v goes from -1 at the top to 0 at the bottom, which with wrapping texture addressing reads
    // the same as 0 to 1.
    quad->textureCoord(0, -1, 0);
    quad->position(1, 1, 0);
    quad->textureCoord(1, -1, 0);
    quad->position(1, -1, 0);
    quad->textureCoord(1, 0, 0);
    // The corners were added clockwise; the reversed indices make the fan counter-clockwise, which
    // OGRE takes as the front by default.
    quad->index(3);
    quad->index(2);
    quad->index(1);
    quad->index(0);
    quad->end();
    return quad;
}

void drawScreenRectangle(Ogre::ManualObject* object, const Ogre::Vector2& corner, const Ogre::Vector2& oppositeCorner)
{
    // Input runs 0 to 1 with y down, output -1 to 1 with y up: corners (0.25, 0.25) and (0.75,
    // 0.5) give left -0.5, right 0.5, top 0.5 and bottom 0.
    const float left = 2.0f * corner.x - 1.0f;
    const float right = 2.0f * oppositeCorner.x - 1.0f;
    const float top = 1.0f - 2.0f * corner.y;
    const float bottom = 1.0f - 2.0f * oppositeCorner.y;
    object->clear();
    object->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_STRIP);
    object->position(left, top, -1.0f);
    object->position(right, top, -1.0f);
    object->position(right, bottom, -1.0f);
    object->position(left, bottom, -1.0f);
    // A line strip does not close by itself, so the first corner comes again as the fifth point.
    object->position(left, top, -1.0f);
    object->end();
    // Set last, since clear and each position call rework the bounds, and a small box near the
    // origin could be culled.
    object->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
}

void makeScreenOverlay(Ogre::ManualObject* object)
{
    object->setUseIdentityProjection(true);
    object->setUseIdentityView(true);
    object->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    // OGRE draws the groups in rising order, so 99 puts the object after the scene's lower groups.
    object->setRenderQueueGroup(99);
    setUnpickable(object);
}

void makeRenderableScreenOverlay(Ogre::MovableObject* object, Ogre::Renderable* renderable)
{
    // The matrices belong to the renderable, bounds and queue to the movable object; a type other
    // than the two below keeps its own bounds.
    renderable->setUseIdentityProjection(true);
    renderable->setUseIdentityView(true);
    // Screen-space contents sit nowhere in the world: with world bounds the camera would cull them
    // whenever it looks away from the scene's origin.
    if (auto* billboards = dynamic_cast<Ogre::BillboardSet*>(object))
        billboards->setBounds(Ogre::AxisAlignedBox::BOX_INFINITE, Ogre::Math::POS_INFINITY);
    else if (auto* simple = dynamic_cast<Ogre::SimpleRenderable*>(object))
        simple->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    object->setRenderQueueGroup(99);
    setUnpickable(object);
}

LocalTime getLocalTime() { return currentLocalTime(); }

float getFsaaSetting(Ogre::ConfigOptionMap options)
{
    // Stays in force when the options hold no FSAA entry.
    std::string value = "0";
    for (const auto& option : options)
        if (option.first == "FSAA")
            value = option.second.currentValue;
    return parseRealText(value);
}
