#pragma once

#include <initializer_list>

// The platforms the program knows. The running one is fixed when the program is built.
enum class TargetPlatform { android, iOS, macOS, windows, linux };

TargetPlatform currentPlatform();

// True when the list names the platform the program runs on.
bool checkPlatform(std::initializer_list<TargetPlatform> platforms);

bool isDesktop();
