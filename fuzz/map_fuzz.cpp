// Feeds arbitrary bytes to the game's map reader, headless, as a map or custom battle is loaded: the parse
// (which refuses a file too deep or too large before anything is built), the map keys the game reads, the
// world's map loader, then a few frames of the world and its scenes. Whatever the bytes, nothing may crash
// or throw: a custom battle is the player's own file and never ends the game.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF
//   cmake --build build-fuzz -j2 --target map_fuzz
//   cd build/game && ../../build-fuzz/map_fuzz ../../build-fuzz/corpus/map ../../fuzz/corpus/map \
//       -dict=../../fuzz/save.dict -max_total_time=600 -max_len=4000000
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::engine();
    std::vector<char> buffer(data, data + size);
    XmlDocument document;
    try
    {
        parseXmlDocument(document, buffer, "fuzz.xml");
    }
    catch (const std::runtime_error&)
    {
        return 0; // refused with its message, as the game refuses it
    }
    readStringChild(&document, "researchFile");
    readBoolChild(&document, "bNoTactical");
    readBoolChild(&document, "bNoShipChange");
    readStringChild(&document, "objectiveFile");
    fuzz::FuzzWorld fuzz;
    fuzz.world->loadMap(&document, "fuzz.xml");
    fuzz.runFrames(3);
    return 0;
}
