// The main menu: the first state the main loop enters. It shows the main-menu sheet over a background
// scene, applies the player's options on entering, and handles leaving the game and starting a new one;
// the panels and news feed come with the rest of the front end.
#pragma once
#include "app/AppState.h"

#include <memory>

namespace CEGUI { class EventArgs; class Window; }
class InterfaceSounds;
class MenuBackground;
class MenuOptions;
class MusicPlayer;

class MenuState : public AppState
{
public:
    MenuState();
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

    bool isQuitRequested() const { return quitRequested; }
    // The options as the Options panel reads, applies and stores them.
    MenuOptions& options() { return *mOptions; }
    // The scene behind the menu; null until entered.
    MenuBackground* background() const { return mBackground.get(); }

private:
    void setupGui();
    void subscribe(CEGUI::Window* sheet, const char* path, bool (MenuState::*handler)(const CEGUI::EventArgs&));
    void moveGuiCursorToMouse();
    bool onNewGame(const CEGUI::EventArgs&);
    bool onExit(const CEGUI::EventArgs&);
    void startSounds();
    void readGraphicsOptions();
    void readSoundOptions();
    void loadRandomBackground();

    bool quitRequested = false;
    bool mGuiSubscribed = false;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> mSubscriptions;
    std::unique_ptr<MusicPlayer> mMusic;
    std::unique_ptr<InterfaceSounds> mInterfaceSounds;
    std::unique_ptr<MenuOptions> mOptions;
    std::unique_ptr<MenuBackground> mBackground;
};
