import QtQuick
import QtQuick.Shapes
import Orvanta

// Fills its area with the pages' background gradient: top to bottom through the colours at 0, 0.32
// and 1, held beyond its ends, turned 15 degrees about the centre (against the reading direction).
Item {
    id: root

    property color topColor: Theme.gradientTop
    property color middleColor: Theme.gradientMiddle
    property color bottomColor: Theme.gradientBottom
    property bool rtl: LayoutMirroring.enabled || Qt.application.layoutDirection === Qt.RightToLeft
    readonly property real angle: (rtl ? 1 : -1) * 0.2617993877991494

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: -1
            fillGradient: LinearGradient {
                readonly property real half: root.height / 2
                x1: root.width / 2 + half * Math.sin(root.angle)
                y1: half - half * Math.cos(root.angle)
                x2: root.width / 2 - half * Math.sin(root.angle)
                y2: half + half * Math.cos(root.angle)
                spread: ShapeGradient.PadSpread
                GradientStop { position: 0; color: root.topColor }
                GradientStop { position: 0.32; color: root.middleColor }
                GradientStop { position: 1; color: root.bottomColor }
            }
            startX: 0
            startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
