// A keyboard whose held keys and modifiers a test sets; it is also the device of every key event the test
// hands the game.
#pragma once
#include <set>
#include <string>

#include <OISKeyboard.h>

namespace kvtest {

class FakeKeyboard : public OIS::Keyboard
{
public:
    FakeKeyboard() : OIS::Keyboard("test keyboard", true, 0, nullptr) {}

    void hold(OIS::KeyCode key) { down.insert(key); }
    void letGo(OIS::KeyCode key) { down.erase(key); }
    void setModifiers(unsigned int modifiers) { mModifiers = modifiers; }

    bool isKeyDown(OIS::KeyCode key) const override { return down.count(key) > 0; }
    const std::string& getAsString(OIS::KeyCode) override { return name; }
    void copyKeyStates(char keys[256]) const override
    {
        for (int key = 0; key < 256; ++key)
            keys[key] = down.count(static_cast<OIS::KeyCode>(key)) ? 1 : 0;
    }
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

private:
    std::set<OIS::KeyCode> down;
    std::string name = "key";
};

} // namespace kvtest
