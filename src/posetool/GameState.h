// posetool's one application state: the scene with its camera and axis-line meshes, the editor that does
// the model work, the key table, key polling, mouse forwarding and the in-tool menu (Escape).
#pragma once
#include "app/AppState.h"

#include <CEGUI/Event.h>

#include <vector>

namespace CEGUI { class EventArgs; }

namespace posetool {

class Editor;

class GameState : public AppState
{
public:
    GameState();
    ~GameState() override;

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

    // Writes every recorded line to "output.txt" in the executable's directory and tells the designer
    // how that went; false when the file could not be written.
    bool saveOutput();
    Editor* getEditor() const { return editor; }

    Editor* editor = nullptr;
    bool overlayShown = false;
    double frameSeconds = 0.0;
    int filterMode = 1;
    int anisotropy = 1;
    int mouseX = 0;
    int mouseY = 0;
    int mouseZ = 0;
    OIS::Mouse* mouse = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    bool menuOpen = false;
    bool quitRequested = false;

private:
    bool onResume(const CEGUI::EventArgs& args);
    bool writeOutputFile(const CEGUI::EventArgs& args);
    bool onExit(const CEGUI::EventArgs& args);
    void pollKeys();
    void actOnKey(OIS::KeyCode key);
    void createAxisLineMeshes();
    void stepTextureFiltering();
    void showMenuStatus(const std::string& text);

    std::vector<CEGUI::Event::Connection> mConnections;
};

} // namespace posetool
