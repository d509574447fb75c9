// A bare game state over two headless scenes, with ships spawned from the shipped records, the flight
// camera's OGRE camera and a keyboard whose keys the test holds down.
#pragma once
#include <memory>
#include <set>
#include <string>

#include <OISKeyboard.h>
#include <OgreVector.h>
#include <gtest/gtest.h>

#include "game/GameState.h"
#include "game/PlayerController.h"

class Ship;
namespace Ogre { class SceneManager; }

namespace playertest {

// Keys held down by the test; the controller asks the keyboard, as it does in the game.
class HeldKeys : public OIS::Keyboard
{
public:
    HeldKeys() : OIS::Keyboard("test", false, 0, nullptr) {}
    void hold(OIS::KeyCode key) { held.insert(key); }
    void release(OIS::KeyCode key) { held.erase(key); }
    void releaseAll()
    {
        held.clear();
        mModifiers = 0;
    }
    void setShift(bool down) { setModifier(Shift, down); }
    void setCtrl(bool down) { setModifier(Ctrl, down); }

    bool isKeyDown(OIS::KeyCode key) const override { return held.count(key) != 0; }
    const std::string& getAsString(OIS::KeyCode) override { return name; }
    void copyKeyStates(char keys[256]) const override
    {
        for (int i = 0; i < 256; ++i)
            keys[i] = held.count(static_cast<OIS::KeyCode>(i)) ? 1 : 0;
    }
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

private:
    void setModifier(Modifier modifier, bool down)
    {
        mModifiers = down ? (mModifiers | modifier) : (mModifiers & ~static_cast<unsigned>(modifier));
    }
    std::set<OIS::KeyCode> held;
    std::string name = "key";
};

class PlayerControllerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A ship of the shipped record id ("kvFighter", "kvTransport" ...) of the faction ("player" ...).
    Ship* spawn(const std::string& name, const char* recordID, const char* faction, const Ogre::Vector3& at);
    // The controller over the current world; newGame as the game state passes it.
    PlayerController& makeController(bool newGame = false);
    // One frame: the held keys, then the controller's update.
    void frame(float seconds);

    GameState state;
    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneManager* tacticalScene = nullptr;
    WorldManager* world = nullptr;
    std::unique_ptr<PlayerController> controller;
    HeldKeys keys;
};

} // namespace playertest
