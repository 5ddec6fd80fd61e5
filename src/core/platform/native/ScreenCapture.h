#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The "modeOrMonitor" value that asks for the active window instead of a display.
inline constexpr int captureWindowMode = -1;

// Writes a PNG picture to imagePath: of the display numbered modeOrMonitor (0 = the first, in
// QGuiApplication::screens() order) or, for captureWindowMode, of the active window. Any other
// value, a display platform that cannot capture, and every failure along the way throw
// NativeHostError; nothing is left at imagePath then.
QCoro::Task<void> captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor);
