// Entry point: the whole program runs inside one guarded call. A fatal error is logged while the log
// still exists, shown to the player once the window is gone, and ends the program with a failure status.
#include "app/App.h"
#include "app/EntryPoint.h"
#include "app/HeapReserve.h"
#include "common/Files.h"
#include "common/Log.h"
#include "platform/Os.h"

int main()
{
    // Two copies in one folder would write one log, one ogre.cfg and one set of saves. The lock comes
    // before anything is written; the second copy leaves the log alone, since it belongs to the first.
    const FileLock folderLock(runFilePath(GameFolderLockName));
    if (folderLock.state() == FileLock::State::HeldElsewhere)
    {
        showErrorMessageBox("Kelvarion", "Kelvarion is already running in the folder " +
                                             (playerFolders().inGameFolder ? currentDirectory() : playerFolders().data) +
                                             ".");
        return 1;
    }
    if (folderLock.state() == FileLock::State::Unavailable)
        logMessage("The game folder could not be locked against a second copy: " + folderLock.error());

    // Touched in the background while the engine starts and the menu shows, so that the first game loaded
    // finds its memory ready.
    heapreserve::start();

    RunOutcome outcome;
    {
        App app;
        outcome = runGuarded([&app] { return app.start(); });
    }
    return finishRun(outcome);
}
