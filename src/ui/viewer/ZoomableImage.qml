import QtQuick
import Orvanta

// One page of the viewer: the picture framed by margins, zoomable and pannable by pinch, wheel and
// drag, with a double tap that zooms in about the tapped point or back out. The transformation is a
// uniform scale and a translation of the content; after every interaction and every double-tap
// animation the scale is reported, so the viewer can stop paging and dismissing while it is above 1.
Item {
    id: zoom

    property real minScale: 0.2
    property real maxScale: 10
    // The window's size: the margins and the double-tap target follow it, not the page's.
    property real windowWidth: width
    property real windowHeight: height
    // The window's safe-area padding.
    property real insetLeft: 0
    property real insetTop: 0
    property real insetRight: 0
    property real insetBottom: 0

    readonly property real shorterSide: Math.min(Math.abs(windowWidth), Math.abs(windowHeight))
    readonly property real sideMargin: shorterSide < 400 ? 16 : (shorterSide < 700 ? 32 : 48)
    readonly property real doubleTapScale: Math.max(2, (windowHeight - 144) * 2 / windowWidth)

    // The transformation: content point p is shown at contentScale * p + (offsetX, offsetY).
    property real contentScale: 1
    property real offsetX: 0
    property real offsetY: 0
    // Where the last double tap went down, in the content's own coordinates and on the page.
    property point lastTapDown: Qt.point(0, 0)
    property point lastTapOnPage: Qt.point(0, 0)
    readonly property alias frame: frame
    readonly property bool animating: zoomAnimation.running
    default property alias content: frame.data

    signal scaleReported(real scale)

    function clampScale(s) {
        return Math.min(maxScale, Math.max(minScale, s))
    }

    // Keeps the content over the page when it is larger, and inside it when smaller.
    function clampOffsets() {
        const spanX = width * (1 - contentScale)
        const spanY = height * (1 - contentScale)
        offsetX = Math.min(Math.max(offsetX, Math.min(spanX, 0)), Math.max(spanX, 0))
        offsetY = Math.min(Math.max(offsetY, Math.min(spanY, 0)), Math.max(spanY, 0))
    }

    // Scales to `s` keeping the content point under the page point (x, y) in place.
    function scaleAbout(s, x, y) {
        const next = clampScale(s)
        const contentX = (x - offsetX) / contentScale
        const contentY = (y - offsetY) / contentScale
        contentScale = next
        offsetX = x - contentX * next
        offsetY = y - contentY * next
        clampOffsets()
    }

    function report() {
        scaleReported(contentScale)
    }

    function doubleTap() {
        const s = doubleTapScale
        zoomAnimation.stop()
        zoomAnimation.fromScale = contentScale
        zoomAnimation.fromX = offsetX
        zoomAnimation.fromY = offsetY
        if (isNaN(contentScale) || isNaN(s) || contentScale >= s) {
            zoomAnimation.toScale = 1
            zoomAnimation.toX = 0
            zoomAnimation.toY = 0
        } else {
            zoomAnimation.toScale = s
            // The tapped content point ends up under the tap, also when the page was already zoomed
            // (from the identity both are the same point).
            zoomAnimation.toX = lastTapOnPage.x - lastTapDown.x * s
            zoomAnimation.toY = lastTapOnPage.y - lastTapDown.y * s
        }
        zoomAnimation.progress = 0
        zoomAnimation.start()
    }

    function reset() {
        zoomAnimation.stop()
        contentScale = 1
        offsetX = 0
        offsetY = 0
    }

    Item {
        id: surface
        objectName: "zoomSurface"
        width: zoom.width
        height: zoom.height
        transform: Matrix4x4 {
            matrix: Qt.matrix4x4(zoom.contentScale, 0, 0, zoom.offsetX,
                                 0, zoom.contentScale, 0, zoom.offsetY,
                                 0, 0, 1, 0,
                                 0, 0, 0, 1)
        }

        Item {
            id: frame
            objectName: "zoomFrame"
            x: zoom.insetLeft + zoom.sideMargin
            y: zoom.insetTop + 72
            width: Math.max(0, zoom.width - x - zoom.insetRight - zoom.sideMargin)
            height: Math.max(0, zoom.height - y - zoom.insetBottom - 72)
        }
    }

    NumberAnimation {
        id: zoomAnimation

        property real fromScale: 1
        property real fromX: 0
        property real fromY: 0
        property real toScale: 1
        property real toX: 0
        property real toY: 0
        property real progress: 0

        target: zoomAnimation
        property: "progress"
        from: 0
        to: 1
        duration: 250
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
        onProgressChanged: {
            zoom.contentScale = fromScale + (toScale - fromScale) * progress
            zoom.offsetX = fromX + (toX - fromX) * progress
            zoom.offsetY = fromY + (toY - fromY) * progress
        }
        onFinished: zoom.report()
    }

    TapHandler {
        objectName: "zoomTap"
        onDoubleTapped: function(point) {
            const p = point.position
            zoom.lastTapOnPage = p
            zoom.lastTapDown = Qt.point((p.x - zoom.offsetX) / zoom.contentScale,
                                        (p.y - zoom.offsetY) / zoom.contentScale)
            zoom.doubleTap()
        }
    }

    PinchHandler {
        id: pinch

        property real startScale: 1

        target: null
        onActiveChanged: {
            if (active) {
                zoomAnimation.stop()
                startScale = zoom.contentScale
            } else {
                zoom.report()
            }
        }
        onActiveScaleChanged: zoom.scaleAbout(startScale * activeScale, centroid.position.x, centroid.position.y)
    }

    WheelHandler {
        objectName: "zoomWheel"
        target: null
        onWheel: function(event) {
            zoomAnimation.stop()
            // One notch of a wheel (120) zooms by e^0.5, as a 100 px scroll at a scale factor of 200.
            zoom.scaleAbout(zoom.contentScale * Math.exp(event.angleDelta.y / 240), point.position.x, point.position.y)
            zoom.report()
        }
    }

    DragHandler {
        id: pan

        property real startX: 0
        property real startY: 0

        objectName: "zoomPan"
        target: null
        enabled: zoom.contentScale > 1
        onActiveChanged: {
            if (active) {
                zoomAnimation.stop()
                startX = zoom.offsetX
                startY = zoom.offsetY
            } else {
                zoom.report()
            }
        }
        onTranslationChanged: {
            if (!active)
                return
            zoom.offsetX = startX + translation.x
            zoom.offsetY = startY + translation.y
            zoom.clampOffsets()
        }
    }
}
