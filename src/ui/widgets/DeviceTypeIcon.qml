import QtQuick
import Orvanta

// The glyph of a device type, by its DeviceType index (android, ios, mac, windows, linux, unknown,
// thisDevice).
Icon {
    property int deviceType: 5

    readonly property var glyphs: ["phone_android", "phone_iphone", "laptop_mac", "desktop_windows", "computer",
                                   "devices_other", "laptop"]

    name: glyphs[deviceType] || "devices_other"
}
