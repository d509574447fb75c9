// The GUI library's log file. Left to itself the library writes "CEGUI.log" into the working directory and
// stops the program when it cannot (an installed game's folder is read-only), so the log is made here,
// before the GUI starts, at the path the caller chose; the library then keeps it and leaves it alone.
#pragma once
#include <string>

namespace CEGUI { class DefaultLogger; }

class GuiLog
{
public:
    // A file that cannot be opened costs the GUI's log, never the game: a log line says so.
    explicit GuiLog(const std::string& path);
    // Must go after the GUI system that writes to it.
    ~GuiLog();
    GuiLog(const GuiLog&) = delete;
    GuiLog& operator=(const GuiLog&) = delete;

private:
    CEGUI::DefaultLogger* mLogger = nullptr;
};
