// The main menu: the first state the main loop enters. It shows the "MainMenu" sheet over a background
// scene with seven main buttons, one panel at a time (tutorials, load, instant action, options, credits, the
// exit confirmation) and a news box. Every way into a game is a hand-off: the launch mode and strings go
// into the framework and the game's state is pushed over the menu, which waits paused underneath.
#pragma once
#include "app/AppState.h"
#include "app/OgreFramework.h"
#include "frontend/HTTPRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace CEGUI { class EventArgs; class Window; }
class InterfaceSounds;
class MenuBackground;
class MenuOptions;
class MusicPlayer;
class NewsFeed;
struct SoundOptions;
struct TutorialEntry;

// Where the menu finds what it lists. Data is read relative to the working directory; the player's own
// folders (saves, custom battles, options) lie in the game folder, where the game writes them.
struct MenuFolders
{
    std::string tutorials;       // holds "tutorials.xml"
    std::string saves;           // ".sav1" files
    std::string builtInBattles;  // ".xml" maps
    std::string customBattles;   // ".xml" maps
    std::string config;          // the options and the news address
    std::string backgrounds;     // the menu's background scenes

    static MenuFolders game();
};

class MenuState : public AppState
{
public:
    MenuState();
    explicit MenuState(MenuFolders folders);
    ~MenuState() override;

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

    // The sheet made current, its widgets subscribed (once), the credits and video lists filled, the
    // panels hidden and the news box made. Part of enter; needs only the GUI, so the menu can be driven
    // without a scene.
    void setupGui();
    // The one news request of the run; an empty address asks nothing and hides the news box.
    void startNews(const std::string& newsAddress, HTTPRequestSettings settings = {});
    // The interface cues and the music player the states above the menu use. Part of enter.
    void startSounds();

    bool isQuitRequested() const { return quitRequested; }
    bool isPanelOpen() const { return panelOpen; }
    const std::vector<std::unique_ptr<TutorialEntry>>& tutorialEntries() const { return tutorials; }
    // The options as the Options panel reads, applies and stores them.
    MenuOptions& options() { return *mOptions; }
    // The scene behind the menu; null until entered.
    MenuBackground* background() const { return mBackground.get(); }
    // A game that could not start says why on the menu's sheet until the next launch.
    void showRefusal(const std::string& text);
    const std::string& refusalText() const { return mRefusal; }

private:
    using Handler = bool (MenuState::*)(const CEGUI::EventArgs&);
    void subscribe(const char* window, const char* event, Handler handler);
    void subscribeWidgets();
    void moveGuiCursorToMouse();
    void createNewsBox();
    void appendNews(const std::string& text);
    void createAxisLines();
    void readGraphicsOptions();
    void readSoundOptions();
    void loadRandomBackground();

    // Panels and main buttons.
    void openPanel(const char* panel, const char* openingButton);
    void hidePanels();
    void showMainButtons();
    void hideOtherMainButtons(const char* keep);
    void showExitPanel();
    void fillCredits();
    void fillVideoOptions();
    void readTutorials();
    void showGraphicsOptions();
    void showSoundOptions();
    void showSoundWidgets(const SoundOptions& options);
    void showOptionsStatus(const std::string& text);

    // Hand-offs to the game.
    void launch(LaunchMode mode, const char* stateName);
    void startTutorial(const TutorialEntry& entry);
    void startLoadedGame(const std::string& saveName);
    void startBattle();

    bool onTutorials(const CEGUI::EventArgs&);
    bool onTutorialSelected(const CEGUI::EventArgs&);
    bool onStartTutorial(const CEGUI::EventArgs&);
    bool onNewGame(const CEGUI::EventArgs&);
    bool onLoad(const CEGUI::EventArgs&);
    bool onLoadOk(const CEGUI::EventArgs&);
    bool onInstantAction(const CEGUI::EventArgs&);
    bool onStartBattle(const CEGUI::EventArgs&);
    bool onBattleEditor(const CEGUI::EventArgs&);
    bool onBuiltInListClicked(const CEGUI::EventArgs&);
    bool onCustomListClicked(const CEGUI::EventArgs&);
    bool onBuiltInListDoubleClicked(const CEGUI::EventArgs&);
    bool onCustomListDoubleClicked(const CEGUI::EventArgs&);
    bool onOptions(const CEGUI::EventArgs&);
    bool onApplyOptions(const CEGUI::EventArgs&);
    bool onDefaultOptions(const CEGUI::EventArgs&);
    bool onCredits(const CEGUI::EventArgs&);
    bool onExit(const CEGUI::EventArgs&);
    bool onExitYes(const CEGUI::EventArgs&);
    bool onClosePanel(const CEGUI::EventArgs&);

    MenuFolders mFolders;
    std::vector<std::unique_ptr<TutorialEntry>> tutorials;
    bool panelOpen = false;
    bool quitRequested = false;
    bool mGuiSubscribed = false;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> mSubscriptions;
    std::unique_ptr<NewsFeed> mNews;
    std::unique_ptr<MusicPlayer> mMusic;
    std::unique_ptr<InterfaceSounds> mInterfaceSounds;
    std::unique_ptr<MenuOptions> mOptions;
    std::unique_ptr<MenuBackground> mBackground;
    std::string mRefusal;
};
