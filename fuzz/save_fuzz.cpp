// Feeds arbitrary bytes to the game's save readers, headless: the check a save passes before any of the
// running game is touched, then every reader of the world in the order a save is restored, the command
// ship's reader, a few frames of the world and its scenes, and a second save of what was read. Whatever
// the bytes, nothing may crash or throw: a player's file never ends the game. map_fuzz does the same for
// maps and custom battles; scripts/fuzz.sh builds and runs either with large and deep seeds.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF
//   cmake --build build-fuzz -j2 --target save_fuzz
//   cd build/game && ../../build-fuzz/save_fuzz ../../build-fuzz/corpus/save ../../fuzz/corpus/save \
//       -dict=../../fuzz/save.dict -max_total_time=600 -max_len=4000000
#include "FuzzWorld.h"
#include "../tests/world/SaveDriver.h"

namespace {

using fuzz::FuzzWorld;

// The world's part of restoring a save, in the game's order, then a few frames and a second save.
void readAsSave(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    XmlDocument document;
    if (!parseSaveText(buffer, document, "fuzz.sav1").empty())
        return; // refused before anything is touched
    FuzzWorld fuzz;
    WorldManager& world = *fuzz.world;
    readStringChild(&document, "startType");
    readBoolChild(&document, "bNoTactical");
    worldtest::LoadSteps steps;
    steps.afterBackground = [&] {
        if (document.first_node("missionTimer"))
            world.setClock(readRealChild(&document, "missionTimer"));
    };
    steps.afterFactions = [&] {
        if (XmlNode* research = document.first_node("research"))
            readStringChild(research, "researchFile");
    };
    steps.beforeFinish = [&] {
        if (fuzz.game.commandShip)
            fuzz.game.commandShip->load(&document);
    };
    worldtest::loadWorld(world, &document, steps);
    fuzz.runFrames(3);

    std::ostringstream again;
    worldtest::saveWorld(world, again);
    if (fuzz.game.commandShip)
        fuzz.game.commandShip->save(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::engine();
    readAsSave(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
