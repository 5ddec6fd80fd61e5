import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanta

// A top-level window drawn with the current Theme: Material's own colours follow the scheme, so
// standard controls inside match the shared widgets.
ApplicationWindow {
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    color: Theme.surface

    // Right-to-left languages mirror the whole window, popups included.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
}
