import QtQuick
import Orvanta

// Gives its children `compact`: true while the window (not this item) is narrower than 700.
Item {
    readonly property bool compact: LayoutHelper.isCompact(Window.width)

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
