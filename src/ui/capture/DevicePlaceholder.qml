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

        // The sweep: a band of light travelling from the top-left corner towards the middle of
        // the right edge. Painted, because only a painted path can clip it to the card's rounded
        // corners.
        Canvas {
            id: sweep
            objectName: "placeholderShimmer"
            anchors.fill: parent
            visible: placeholder.scanning

            // Where the band's middle is along its way: 0 at the top-left corner, 1 at the middle
            // of the right edge; it starts and ends out of sight.
            property real progress: -0.25

            onProgressChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                const length = Math.hypot(width, height / 2);
                if (length <= 0)
                    return;
                const ux = width / length;
                const uy = height / 2 / length;
                const cx = ux * length * progress;
                const cy = uy * length * progress;
                const half = length * 0.25;
                const light = ctx.createLinearGradient(cx - ux * half, cy - uy * half, cx + ux * half,
                                                       cy + uy * half);
                light.addColorStop(0, Qt.rgba(1, 1, 1, 0));
                light.addColorStop(0.5, Qt.rgba(1, 1, 1, 0.3));
                light.addColorStop(1, Qt.rgba(1, 1, 1, 0));
                ctx.beginPath();
                ctx.roundedRect(0, 0, width, height, 16, 16);
                ctx.clip();
                ctx.fillStyle = light;
                ctx.fillRect(0, 0, width, height);
            }

            NumberAnimation on progress {
                from: -0.25
                to: 1.25
                duration: 3000
                loops: Animation.Infinite
                running: placeholder.scanning
            }
        }
    }
}
