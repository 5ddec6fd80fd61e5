#pragma once

#include <QString>

enum class ThemeMode { system, light, dark };

// The stored text of a theme mode: its name.
QString themeModeName(ThemeMode mode);
// Exact, case-sensitive match of the names; anything else is system.
ThemeMode themeModeFromName(const QString &name);
