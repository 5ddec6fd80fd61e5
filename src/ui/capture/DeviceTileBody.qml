import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Orvanta

// The common card of the capture page: a device icon, a title row (title and an optional trailing
// view), a subtitle area and a large watermark of the device type in the top corner. With a tap action the card
// stands raised with a thin outline and ripples when pressed; without one it lies flat.
Item {
    id: body

    property string iconName
    property int deviceType: 5
    property color cardColor: Theme.surfaceContainer
    property color iconColor: Theme.onSurface
    // A large faint copy of the device type's glyph behind the content.
    property bool watermark: false
    property bool tappable: false
    property Component title: null
    property Component subtitle: null
    property Component trailing: null
    property string accessibleName

    signal tapped()

    implicitHeight: Math.max(content.implicitHeight + 10, 60)

    // The card's own surface; its shadow comes from the Material elevation effect.
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 16
        color: body.cardColor
        border.width: body.tappable ? 1 : 0
        border.color: Qt.alpha(Theme.primary, Theme.dark ? 0.22 : 0.14)
        layer.enabled: body.tappable
        layer.effect: ElevationEffect {
            elevation: 8
        }
    }

    Item {
        anchors.fill: parent
        clip: true

        DeviceTypeIcon {
            objectName: "tileWatermark"
            visible: body.watermark
            x: parent.width - width + 5
            y: -5
            size: 200
            deviceType: body.deviceType
            color: Qt.alpha(Theme.primary, Theme.dark ? 0.08 : 0.045)
        }

        Ripple {
            anchors.fill: parent
            clipRadius: 16
            visible: body.tappable
            pressed: tapArea.pressed
            anchor: tapArea
            active: tapArea.down || tapArea.visualFocus || tapArea.hovered
            color: body.Material.rippleColor
        }
    }

    AbstractButton {
        id: tapArea
        objectName: "tileTapArea"
        anchors.fill: parent
        enabled: body.tappable
        hoverEnabled: body.tappable
        focusPolicy: Qt.TabFocus
        Accessible.name: body.accessibleName
        onClicked: body.tapped()
    }

    Row {
        id: content
        x: 16
        y: 10
        width: parent.width - 26
        spacing: 10

        Item {
            width: 40
            height: 50

            Icon {
                y: 10
                visible: body.iconName.length > 0
                size: 40
                name: body.iconName
                color: body.iconColor
            }
            DeviceTypeIcon {
                y: 10
                visible: body.iconName.length === 0
                size: 40
                deviceType: body.deviceType
                color: body.iconColor
            }
        }

        Column {
            width: content.width - 50

            Item {
                width: parent.width
                height: Math.max(titleLoader.implicitHeight, trailingLoader.implicitHeight)

                Loader {
                    id: titleLoader
                    anchors.left: parent.left
                    anchors.right: trailingLoader.left
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: body.title
                }
                Loader {
                    id: trailingLoader
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: body.trailing
                }
            }
            Item {
                width: parent.width
                height: Math.max(60, subtitleLoader.implicitHeight)

                Loader {
                    id: subtitleLoader
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: body.subtitle
                }
            }
        }
    }
}
