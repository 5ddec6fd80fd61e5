#pragma once

#include <optional>

#include <QString>

// The tabs of the home page, in navigation order; the index is used everywhere.
enum class HomeTab { capture, gallery, devices, settings, about };

inline constexpr int kHomeTabCount = 5;

// "capture", "gallery", ...
QString homeTabName(HomeTab tab);
// "HomeTab.capture"
QString toText(HomeTab tab);
int homeTabIndex(HomeTab tab);
// Nothing for an index outside 0 to 4.
std::optional<HomeTab> homeTabFromIndex(int index);
