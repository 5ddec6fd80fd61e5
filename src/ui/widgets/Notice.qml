import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// One notice bar: an icon, the message (always plain text: messages can carry peers' names), then
// the action or a close icon. Fixed notices sit on the bottom edge and are swiped down; floating ones
// (a margin is given) stand off the edges and are swiped up or down. It closes by itself after
// `duration` ms, also when it carries an action.
Item {
    id: notice

    property string kind: "info"
    property string message
    property string iconName: kind === "error" ? "error_outline" : "info_outline"
    property color background: kind === "error" ? Theme.error : Theme.inverseSurface
    property color foreground: kind === "error" ? Theme.onError : Theme.onInverseSurface
    property color iconColor: foreground
    property color actionColor: kind === "error" ? Theme.onError : Theme.inversePrimary
    property string actionLabel
    property bool showCloseIcon: actionLabel.length === 0
    property var margin: undefined
    readonly property bool floating: typeof margin === "number"
    property int duration: 4000
    property bool dismissed: false

    signal actionPressed()
    // The notice is gone from the screen (closed by time, swipe, action or close icon).
    signal finished()

    function dismiss() {
        if (dismissed || exitAnimation.running)
            return
        lifetime.stop()
        exitAnimation.start()
    }

    objectName: "notice"
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: floating ? margin : 0
    height: panel.implicitHeight

    Timer {
        id: lifetime
        objectName: "noticeLifetime"
        interval: notice.duration
        running: true
        onTriggered: notice.dismiss()
    }

    Rectangle {
        id: panel

        width: parent.width
        height: parent.height
        y: drag.active ? drag.translation.y * (notice.floating || drag.translation.y > 0 ? 1 : 0) : 0
        radius: notice.floating ? 4 : 0
        color: notice.background
        implicitHeight: Math.max(48, row.implicitHeight + 12)

        Behavior on y {
            enabled: !drag.active
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }

        RowLayout {
            id: row

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: notice.actionLabel.length > 0 || notice.showCloseIcon ? 8 : 16
            spacing: 0

            Icon {
                name: notice.iconName
                color: notice.iconColor
                size: 24
            }
            Item { implicitWidth: 10 }
            Label {
                objectName: "noticeMessage"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                text: notice.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: notice.foreground
                font: Theme.textBodyMedium
            }
            TextButton {
                objectName: "noticeAction"
                visible: notice.actionLabel.length > 0
                text: notice.actionLabel
                labelColor: notice.actionColor
                padding: 12
                onClicked: {
                    notice.actionPressed()
                    notice.dismiss()
                }
            }
            ToolButton {
                objectName: "noticeClose"
                visible: notice.showCloseIcon
                Accessible.name: "Close"
                contentItem: Icon {
                    name: "close"
                    color: notice.foreground
                    size: 20
                }
                onClicked: notice.dismiss()
            }
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (active)
                    return
                const dy = translation.y
                const away = notice.floating ? Math.abs(dy) : dy
                if (away > panel.height / 2) {
                    notice.dismissed = true
                    lifetime.stop()
                    notice.finished()
                }
            }
        }
    }

    opacity: 0
    Component.onCompleted: enterAnimation.start()

    NumberAnimation {
        id: enterAnimation
        target: notice
        property: "opacity"
        to: 1
        duration: 150
        easing.type: Easing.OutCubic
    }

    SequentialAnimation {
        id: exitAnimation
        ScriptAction { script: enterAnimation.stop() }
        NumberAnimation {
            target: notice
            property: "opacity"
            to: 0
            duration: 200
            easing.type: Easing.InCubic
        }
        ScriptAction {
            script: {
                notice.dismissed = true
                notice.finished()
            }
        }
    }
}
