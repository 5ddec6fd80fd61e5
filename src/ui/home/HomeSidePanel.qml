import QtQuick
import Orvanta

// The wide home page's side panel: the header backdrop, lined up with the page's background, under
// the navigation list, with a thin border on the edge that faces the pages.
Item {
    id: panel

    property size pageSize: Qt.size(Window.width, Window.height)
    property bool rtl: LayoutMirroring.enabled
    default property alias content: body.data

    implicitWidth: 220
    clip: true

    HeaderBackdrop {
        anchors.fill: parent
        size: panel.pageSize
        surfaceColor: Theme.surface
        shiftX: panel.rtl ? Math.max(0, panel.pageSize.width - panel.width) : 0
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.rightMargin: panel.rtl ? 0 : 1
        anchors.leftMargin: panel.rtl ? 1 : 0
    }

    Rectangle {
        objectName: "sidePanelBorder"
        width: 1
        height: parent.height
        x: panel.rtl ? 0 : panel.width - 1
        color: Qt.alpha(Theme.outlineVariant, 0.5)
    }
}
