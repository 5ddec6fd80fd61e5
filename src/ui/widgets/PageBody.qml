import QtQuick
import QtQuick.Controls
import Orvanta

// A page's scrolling body: one column, at most 540 wide (insets included) and centred, at least as
// tall as the view, its children stacked from the top and centred across.
Flickable {
    id: body

    property real normalInset: 16
    property real compactInset: 16
    // The part of the window's bottom covered by system bars; none on desktop windows.
    property real bottomSystemInset: 0
    readonly property bool compact: LayoutHelper.isCompact(Window.width)
    readonly property real inset: compact ? compactInset : normalInset
    default property alias content: column.data

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 2 * inset + bottomSystemInset)
    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        objectName: "pageBodyColumn"
        x: (body.width - width) / 2
        y: body.inset
        width: Math.max(0, Math.min(LayoutHelper.pageBodyMaximumWidth, body.width) - 2 * body.inset)

        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.horizontalCenter = column.horizontalCenter
        }
    }
}
