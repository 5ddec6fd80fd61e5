#pragma once

#include <QStringList>

// Starting the program again after this run has ended, which the reset of its data asks for.
// main() starts the new run only once the event loop has returned and this run's server, tray and
// windows are gone, so the new run never meets them (its single-instance check would otherwise
// find this one and hand over to it).
void requestRestartAfterExit();
bool isRestartAfterExitRequested();

// This run's command-line arguments for the next run: the same, less the hidden start ("/startup",
// "-startup"), since the user asked from the window and the new run opens on the welcome.
QStringList restartArguments(const QStringList &arguments);

// Starts this executable anew, detached, with `arguments`; false when it could not be started.
bool startProgramAgain(const QStringList &arguments);
