#pragma once

#include <optional>

#include <QString>

// The order is the index order and the bit order of the hidden-device-types setting.
enum class DeviceType { android, ios, mac, windows, linux, unknown, thisDevice };

// The value name as written in JSON ("android", "thisDevice").
QString deviceTypeName(DeviceType type);
// Exact, case-sensitive; nothing for a text that names no value (readers then take unknown).
std::optional<DeviceType> deviceTypeFromName(const QString &name);
// "DeviceType.windows"
QString toText(DeviceType type);
// Every value but android and ios.
bool isNotMobile(DeviceType type);
