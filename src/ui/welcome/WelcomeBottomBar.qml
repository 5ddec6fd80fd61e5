import QtQuick
import QtQuick.Controls
import Orvanta

// The bar at the foot of the welcome pages: one wide button ("Next", on the last card "Get
// started"; a spinner while finishing) over a band that fades the page out beneath it. The band
// takes no taps.
Item {
    id: bar

    property var metrics: LayoutHelper.contentWidth(width)
    property string label
    property bool finishing: false
    property bool buttonEnabled: true
    readonly property real buttonHeight: Math.max(48, Math.ceil(labelMetrics.height) + 32)
    readonly property real bottomGap: Math.max(16, Theme.mediaPadding.bottom)
    readonly property color background: Qt.alpha(Theme.surface, (Theme.dark ? 234 : 243) / 255)
    readonly property alias button: button

    signal pressed()

    implicitHeight: 8 + buttonHeight + bottomGap

    TextMetrics {
        id: labelMetrics
        font: button.font
        text: "Ag"
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.alpha(bar.background, 0) }
            GradientStop { position: 0.5; color: bar.background }
            GradientStop { position: 1; color: bar.background }
        }
    }

    Button {
        id: button
        objectName: "welcomeButton"
        x: bar.metrics.left + 16
        y: 8
        width: bar.width - bar.metrics.left - bar.metrics.right - 32
        height: bar.buttonHeight
        topInset: 0
        bottomInset: 0
        enabled: bar.buttonEnabled && !bar.finishing
        font.family: Theme.textTitleLarge.family
        font.pixelSize: Theme.textTitleLarge.pixelSize > 0 ? Theme.textTitleLarge.pixelSize : 22
        text: bar.label
        Accessible.name: bar.label
        onClicked: bar.pressed()

        readonly property color fill: Theme.dark ? Theme.primaryContainer : Theme.primary
        readonly property color ink: Theme.dark ? Theme.onPrimaryContainer : Theme.onPrimary

        background: Rectangle {
            radius: height / 2
            color: button.enabled ? button.fill : Qt.tint(Theme.surface, Qt.alpha(Theme.onSurface, 0.12))

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: button.ink
                opacity: button.down ? 0.12 : button.hovered || button.visualFocus ? 0.08 : 0
            }
        }

        contentItem: Item {
            BusyIndicator {
                objectName: "welcomeSpinner"
                anchors.centerIn: parent
                width: 24
                height: 24
                padding: 0
                visible: bar.finishing
                running: bar.finishing
            }

            // The label cross-fades when it changes.
            Repeater {
                model: [bar.label]

                Label {
                    required property string modelData
                    objectName: "welcomeButtonLabel"
                    anchors.fill: parent
                    visible: !bar.finishing
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: button.font
                    color: button.enabled ? button.ink : Qt.alpha(Theme.onSurface, 0.38)
                    opacity: 0
                    Component.onCompleted: opacity = 1
                    Behavior on opacity {
                        NumberAnimation { duration: 250 }
                    }
                }
            }
        }
    }
}
