// What the in-game menu's tests share: the real menu layout on CEGUI's null renderer, clicks on its
// windows, a scratch option folder, the log, and the game state's private option settings.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <CEGUI/CEGUI.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include "common/GuiFunctions.h"
#include "frontend/FrontendTestSupport.h"
#include "game/GameState.h"
#include "support/HeadlessEngine.h"

// Reaches what only the menu's own file sets.
struct GameStateMenuTestAccess
{
    static void setConfigFolder(GameState& state, const std::string& folder) { state.configFolder = folder; }
    static void setGameOver(GameState& state, bool over) { state.gameOver = over; }
    static void setMode(GameState& state, int mode) { state.mode = mode; }
    static void subscribe(GameState& state) { state.subscribeMenuEvents(); }
};

namespace kvtest {

const std::string ShipTab = "InGameMenu/Options/TabCtrl/Ship/TabCtrl/";
const std::string TacticalTab = "InGameMenu/Options/TabCtrl/Tactical/TabCtrl/";

// The scheme and the in-game menu layout, loaded once per test program, set as the GUI sheet.
inline CEGUI::Window* inGameMenuLayout()
{
    HeadlessEngine::get(); // the log
    HeadlessGui::get();
    static CEGUI::Window* menu = nullptr;
    if (!menu)
    {
        if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
            CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
        menu = CEGUI::WindowManager::getSingleton().loadLayoutFromFile("InGameMenu.layout");
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(menu);
    }
    return menu;
}

inline CEGUI::Window* menuWindow(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    EXPECT_NE(window, nullptr) << name;
    return window;
}

inline void clickButton(const std::string& name)
{
    if (CEGUI::Window* window = menuWindow(name))
    {
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    }
}

// A click on a check box: it flips, then its click handlers run, as with the mouse.
inline void clickCheckbox(const std::string& name)
{
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(menuWindow(name));
    ASSERT_NE(box, nullptr) << name;
    box->setSelected(!box->isSelected());
    CEGUI::MouseEventArgs args(box);
    args.button = CEGUI::LeftButton;
    box->fireEvent(CEGUI::Window::EventMouseClick, args, CEGUI::Window::EventNamespace);
}

inline float sliderAt(const std::string& name)
{
    auto* slider = dynamic_cast<CEGUI::Scrollbar*>(menuWindow(name));
    return slider ? slider->getScrollPosition() : -1.0f;
}

inline void moveSlider(const std::string& name, float position)
{
    if (auto* slider = dynamic_cast<CEGUI::Scrollbar*>(menuWindow(name)))
        slider->setScrollPosition(position);
}

inline std::string windowText(const std::string& name)
{
    CEGUI::Window* window = menuWindow(name);
    return window ? std::string(window->getText().c_str()) : std::string();
}

inline bool isShown(const std::string& name)
{
    CEGUI::Window* window = menuWindow(name);
    return window && window->isVisible();
}

// A fresh option folder under the system's temporary folder, removed again at the end.
class OptionFolder
{
public:
    OptionFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                ("kv_options_" + std::string(test->test_suite_name()) + "_" + test->name()) / "Config";
        std::filesystem::remove_all(mPath.parent_path());
        std::filesystem::create_directories(mPath);
    }
    ~OptionFolder() { std::filesystem::remove_all(mPath.parent_path()); }
    std::string path() const { return mPath.string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(mPath / name) << text; }
    std::string read(const std::string& name) const
    {
        std::ifstream in(mPath / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool has(const std::string& name) const { return std::filesystem::exists(mPath / name); }

private:
    std::filesystem::path mPath;
};

// What the log says meanwhile: the front end's recorder serves the game's tests too.
using LogText = LogLines;

} // namespace kvtest
