#pragma once

#include <QCoro/QCoroTask>

// Whether this program may capture the screens. Only macOS asks the user for that; on Linux an X11
// grab needs no permission and the desktop portal asks on each capture, so the answer is yes.
QCoro::Task<bool> ensureCapturePermission();
