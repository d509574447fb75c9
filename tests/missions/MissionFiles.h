// Missions files for one test: a scratch folder removed afterwards, and the GUI windows the missions write
// to (CEGUI's null renderer with the game's mission, dialog, HUD and tactical layouts, loaded once).
#pragma once
#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/GuiFunctions.h"
#include "support/HeadlessEngine.h"

namespace missiontest {

class MissionFiles
{
public:
    MissionFiles()
    {
        static int counter = 0;
        folder = (std::filesystem::temp_directory_path() /
                  ("kv_missions_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                     .string();
        std::filesystem::create_directories(folder);
    }
    ~MissionFiles() { std::filesystem::remove_all(folder); }
    MissionFiles(const MissionFiles&) = delete;
    MissionFiles& operator=(const MissionFiles&) = delete;

    // Writes folder/name.xml; answers the name.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder + "/" + name + ".xml") << text;
        return name;
    }

    std::string folder;
};

inline void loadMissionWindows()
{
    kvtest::HeadlessGui::get();
    if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
        CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const char* layout : {"Missions", "Dialog", "Hud", "Tactical"})
        CEGUI::WindowManager::getSingleton().loadLayoutFromFile(std::string(layout) + ".layout");
}

inline std::string windowText(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    return window ? window->getText().c_str() : "<no window>";
}

// A multi-line edit box keeps a line break of its own at the end; compare texts without breaks.
inline std::string withoutBreaks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

inline bool windowVisible(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    return window && window->isVisible();
}

} // namespace missiontest
