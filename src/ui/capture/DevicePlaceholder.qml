import QtQuick
import Orvanta

// A skeleton of a device tile, shown while scanning or when there is nothing to list. While a scan
// runs a soft highlight sweeps over it, once every 3 s.
Item {
    id: placeholder

    property bool scanning: false
    readonly property color barColor: Qt.alpha(Theme.onSurfaceVariant, 0.07)

    implicitHeight: skeleton.implicitHeight + 10

    Item {
        id: frame
        x: 16
        width: parent.width - 32
        height: skeleton.implicitHeight
        clip: true

        DeviceTileBody {
            id: skeleton
            width: parent.width
            iconName: "devices"
            iconColor: placeholder.barColor
            cardColor: Qt.alpha(Theme.surfaceContainerHighest, 0.3)

            // The title slot spans the free width; the bar keeps the size of its sample.
            title: Item {
                implicitHeight: titleBar.implicitHeight

                SkeletonBar {
                    id: titleBar
                    barColor: placeholder.barColor
                    sampleText: "PC, Mac, Linux"
                    fontSize: 28
                }
            }
            subtitle: Flow {
                spacing: 10

                SkeletonBar {
                    barColor: placeholder.barColor
                    sampleText: "Linux"
                }
                SkeletonBar {
                    barColor: placeholder.barColor
                    sampleText: "192.168.0.1"
                }
            }
        }

        // The sweep: a band of light slanted from the top-left corner towards the middle of the
        // right edge, kept inside the card's rounded corners by its own rounded clip.
        Item {
            anchors.fill: parent
            visible: placeholder.scanning
            layer.enabled: placeholder.scanning

            Rectangle {
                id: band
                objectName: "placeholderShimmer"
                width: frame.width * 0.5
                height: frame.width * 2
                y: frame.height / 2 - height / 2
                rotation: -Math.atan2(frame.height / 2, frame.width) * 180 / Math.PI
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.3) }
                    GradientStop { position: 1; color: "transparent" }
                }

                NumberAnimation on x {
                    from: -frame.width * 0.75
                    to: frame.width * 1.25
                    duration: 3000
                    loops: Animation.Infinite
                    running: placeholder.scanning
                }
            }
        }
    }
}
