import QtQuick
import QtQuick.Shapes
import Orvanta

// The decorative header behind the about and welcome pages: the background gradient over the
// surface colour in a band across the top, ending in a soft wave. It is painted for the whole page
// (`size`) and moved left by `shiftX`, so a side area that passes its distance from the page's left
// edge lines up with the page's own backdrop. It depends only on its properties.
Item {
    id: root

    property color topColor: Theme.gradientTop
    property color middleColor: Theme.gradientMiddle
    property color bottomColor: Theme.gradientBottom
    property size size: Qt.size(Window.width, Window.height)
    property real shiftX: 0
    property color surfaceColor: Theme.surface
    property bool rtl: LayoutMirroring.enabled || Qt.application.layoutDirection === Qt.RightToLeft

    readonly property real pageWidth: size.width
    readonly property real band: Math.min(size.height * 0.42, 380)

    // x on the page, mirrored for right-to-left text.
    function px(fraction) {
        return (rtl ? 1 - fraction : fraction) * pageWidth
    }

    clip: true
    opacity: Theme.headerBackdropOpacity

    Shape {
        x: -root.shiftX
        width: root.pageWidth
        height: root.band

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: -1
            fillColor: root.surfaceColor
            startX: 0
            startY: 0
            PathLine { x: root.pageWidth; y: 0 }
            PathLine { x: root.pageWidth; y: root.band }
            PathLine { x: 0; y: root.band }
            PathLine { x: 0; y: 0 }
        }

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: root.px(0.2)
                y1: 0
                x2: root.px(0.8)
                y2: root.band
                GradientStop { position: 0; color: root.topColor }
                GradientStop { position: 0.32; color: root.middleColor }
                GradientStop { position: 1; color: root.bottomColor }
            }
            startX: root.px(0)
            startY: 0
            PathLine { x: root.px(1); y: 0 }
            PathLine { x: root.px(1); y: root.band * 0.72 }
            PathCubic {
                x: root.px(0)
                y: root.band * 0.9
                control1X: root.px(0.7)
                control1Y: root.band * 1.02
                control2X: root.px(0.35)
                control2Y: root.band * 0.62
            }
            PathLine { x: root.px(0); y: 0 }
        }

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: -1
            fillColor: root.topColor
            startX: root.px(0)
            startY: 0
            PathLine { x: root.px(1); y: 0 }
            PathLine { x: root.px(1); y: root.band * 0.46 }
            PathCubic {
                x: root.px(0)
                y: root.band * 0.64
                control1X: root.px(0.62)
                control1Y: root.band * 0.74
                control2X: root.px(0.3)
                control2Y: root.band * 0.38
            }
            PathLine { x: root.px(0); y: 0 }
        }
    }
}
