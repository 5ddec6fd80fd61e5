import QtQuick
import Orvanta

// Centres its children in a column at most 500 wide.
Item {
    id: root

    readonly property var metrics: LayoutHelper.contentWidth(width)
    default property alias content: column.data

    implicitHeight: column.implicitHeight

    Column {
        id: column
        x: root.metrics.left
        width: root.metrics.width
    }
}
