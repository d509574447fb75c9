// Shared pieces of the AI's tests: ships from the shipped definitions in a headless world, a loaded
// die for the AI's draws, and save/load helpers for the "aiManager" element.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "ShipFixture.h"
#include "ai/AIRandom.h"
#include "ai/RoleAIManagers.h"
#include "world/WorldManager.h"

namespace aitest {

inline std::string saveOf(const ShipAIManager& manager)
{
    std::ostringstream out;
    manager.saveXml(out);
    return out.str();
}

// Loads the saved text into the manager as the ship's loader would, from inside a "ship" element.
inline void loadInto(ShipAIManager& manager, const std::string& saved)
{
    std::string text = "<ship>" + saved + "</ship>";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    manager.loadXml(document.first_node());
}

class AIFixture : public shiptest::ShipFixture
{
protected:
    void TearDown() override
    {
        setAIRandomSource(nullptr);
        ShipFixture::TearDown();
    }
    // Every draw of the AI answers this face.
    void loadDie(int face)
    {
        setAIRandomSource([face](int) { return face; });
    }
    static ShipAIManager& ai(Ship* ship) { return *ship->getAIManager(); }
    // Whole world frames, physics included, so ordered ships really move and turn.
    void fly(float seconds)
    {
        for (float t = 0.0f; t < seconds - shiptest::FRAME / 2.0f; t += shiptest::FRAME)
            world->update(shiptest::FRAME);
    }
    // The types held by the manager: the running one (28 for none), then the queue front first.
    static std::vector<int> held(const ShipAIManager& manager)
    {
        std::vector<int> types{manager.getCurrentOrderType()};
        for (const AINode* node : manager.getQueuedNodes())
            types.push_back(node->getType());
        return types;
    }
};

} // namespace aitest
