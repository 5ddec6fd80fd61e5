import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Orvanta

// The floating bar of selection mode: leave, the count, the actions of the view (Move to Trash; in
// the trash Restore and Delete) and a menu with "Select all" and "Invert selection". It slides up
// and fades in when selection mode starts and back out when it ends, still showing the count it
// had, and takes no taps while hidden.
Item {
    id: bar

    property bool shown: false
    property int count: 0
    property bool trashView: false
    property bool allSelected: false

    signal closeRequested()
    signal moveToTrashRequested()
    signal restoreRequested()
    signal deleteRequested()
    signal selectAllRequested()
    signal invertRequested()

    // The count and the view as of the last moment it was shown, so it does not change while it
    // fades out.
    property int shownCount: 0
    property bool shownTrashView: false

    function remember() {
        if (shown) {
            shownCount = count
            shownTrashView = trashView
        }
    }

    onShownChanged: remember()
    onCountChanged: remember()
    onTrashViewChanged: remember()

    width: Math.min(500, parent ? parent.width - 32 : 500)
    height: 56
    enabled: shown
    opacity: shown ? 1 : 0
    visible: opacity > 0
    transform: Translate {
        y: bar.shown ? 0 : bar.height * 2 / 7

        Behavior on y {
            NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
        }
    }

    Behavior on opacity {
        NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        radius: 16
        color: Theme.surfaceContainerHigh
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: 6
        }
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        HomeIconButton {
            objectName: "selectionCloseButton"
            iconName: "close"
            iconColor: Theme.onSurface
            tooltip: t.common.cancel
            onClicked: bar.closeRequested()
        }

        Label {
            objectName: "selectionCount"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(24, bar.width - 4 - 48 - 4 - actions.width - 16)
            text: String(bar.shownCount)
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.textTitleLarge
            color: Theme.onSurface
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        HomeIconButton {
            objectName: "selectionMoveToTrashButton"
            visible: !bar.shownTrashView
            enabled: bar.count > 0
            iconName: "delete_outline"
            iconColor: Theme.onSurface
            tooltip: t.gallery.moveToTrash
            onClicked: bar.moveToTrashRequested()
        }

        HomeIconButton {
            objectName: "selectionRestoreButton"
            visible: bar.shownTrashView
            enabled: bar.count > 0
            iconName: "restore_from_trash"
            iconColor: Theme.onSurface
            tooltip: t.gallery.restore
            onClicked: bar.restoreRequested()
        }

        HomeIconButton {
            objectName: "selectionDeleteButton"
            visible: bar.shownTrashView
            enabled: bar.count > 0
            iconName: "delete_forever"
            iconColor: Theme.error
            tooltip: t.gallery.deletePermanently
            onClicked: bar.deleteRequested()
        }

        HomeIconButton {
            id: menuButton
            objectName: "selectionMenuButton"
            iconName: "more_vert"
            iconColor: Theme.onSurface
            tooltip: t.common.menu
            onClicked: menu.open()
        }
    }

    Menu {
        id: menu
        objectName: "selectionMenu"
        // Above the bar, whose place is at the bottom of the window.
        x: bar.width - width
        y: -height - 4

        MenuItem {
            objectName: "selectAllEntry"
            text: t.selection.selectAll
            enabled: !bar.allSelected
            onTriggered: bar.selectAllRequested()
        }
        MenuItem {
            objectName: "invertSelectionEntry"
            text: t.selection.invertSelection
            onTriggered: bar.invertRequested()
        }
    }
}
