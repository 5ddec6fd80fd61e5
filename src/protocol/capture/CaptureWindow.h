#pragma once

#include <functional>

// How this device's own capture keeps the program's window out of the picture; the screens set
// it while they are up, and without it nothing is hidden.
struct CaptureWindow
{
    // Hides the window when it is shown; true when it was (and so is to come back).
    std::function<bool()> stepAside;
    std::function<void()> comeBack;
};
