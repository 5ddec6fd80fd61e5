#pragma once

#include <QStringList>

// True when the command line holds "/startup" or "-startup" (exactly, anywhere): the session's
// autostart entry starts the program this way, and the window then stays hidden in the tray.
bool startsHidden(const QStringList &arguments);
