#pragma once

#include <QStringList>

// True when the command line holds "-v" or "--verbose" (exactly, anywhere).
bool verboseLoggingRequested(const QStringList &arguments);

// The root level for every named logger: ALL (FINE records too) when verbose, else INFO, so
// FINE records are not even built. Qt's own "qt.*" categories print WARNING and above only.
void setRootLogLevel(bool verbose);
