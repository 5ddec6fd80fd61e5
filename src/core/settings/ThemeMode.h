#pragma once

#include <optional>

#include <QString>

enum class ThemeMode { system, light, dark };

// The stored text of a theme mode: its name.
QString themeModeName(ThemeMode mode);
// The mode of that exact, case-sensitive name; none for any other text.
std::optional<ThemeMode> themeModeNamed(const QString &name);
