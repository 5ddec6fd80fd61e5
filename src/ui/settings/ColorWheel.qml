import QtQuick
import Orvanta

// The custom colour: a hue ring around a square of saturation (left to right) and brightness (top to
// bottom). Dragging in either picks a colour at once.
Item {
    id: wheel

    property color color
    property real ringWidth: 16
    signal picked(color color)

    // Kept apart from `color`, so a grey (which has no hue) keeps the hue the ring shows.
    property real hue: 0
    property real saturation: 0
    property real value: 1

    readonly property real radius: width / 2
    readonly property real squareSide: Math.floor((radius - ringWidth - 8) * Math.SQRT2)

    implicitWidth: 216
    implicitHeight: 216

    function take(c) {
        if (Qt.colorEqual(Qt.hsva(hue, saturation, value, 1), c))
            return
        if (c.hsvHue >= 0)
            hue = c.hsvHue
        saturation = c.hsvSaturation
        value = c.hsvValue
    }

    function pick() {
        const c = Qt.hsva(hue, saturation, value, 1)
        picked(c)
    }

    onColorChanged: take(color)
    Component.onCompleted: take(color)

    Canvas {
        id: ring
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const gradient = ctx.createConicalGradient(wheel.radius, wheel.radius, 0)
            for (let i = 0; i <= 6; ++i)
                gradient.addColorStop(i / 6, Qt.hsva((i / 6) % 1, 1, 1, 1))
            ctx.lineWidth = wheel.ringWidth
            ctx.strokeStyle = gradient
            ctx.beginPath()
            ctx.arc(wheel.radius, wheel.radius, wheel.radius - wheel.ringWidth / 2, 0, 2 * Math.PI)
            ctx.stroke()
        }
    }

    // The hue's place on the ring.
    Rectangle {
        readonly property real angle: wheel.hue * 2 * Math.PI
        readonly property real at: wheel.radius - wheel.ringWidth / 2
        width: wheel.ringWidth + 4
        height: width
        radius: width / 2
        x: wheel.radius + at * Math.cos(angle) - width / 2
        y: wheel.radius - at * Math.sin(angle) - height / 2
        color: Qt.hsva(wheel.hue, 1, 1, 1)
        border.width: 2
        border.color: "white"
    }

    MouseArea {
        objectName: "hueRing"
        anchors.fill: parent
        function hueAt(mouse) {
            const dx = mouse.x - wheel.radius
            const dy = wheel.radius - mouse.y
            let a = Math.atan2(dy, dx) / (2 * Math.PI)
            return a < 0 ? a + 1 : a
        }
        function onRing(mouse) {
            const d = Math.hypot(mouse.x - wheel.radius, mouse.y - wheel.radius)
            return d >= wheel.radius - wheel.ringWidth - 6 && d <= wheel.radius + 2
        }
        property bool dragging: false
        onPressed: mouse => {
            dragging = onRing(mouse)
            mouse.accepted = dragging
            if (dragging) {
                wheel.hue = hueAt(mouse)
                wheel.pick()
            }
        }
        onPositionChanged: mouse => {
            if (dragging) {
                wheel.hue = hueAt(mouse)
                wheel.pick()
            }
        }
        onReleased: dragging = false
    }

    Rectangle {
        id: square
        objectName: "saturationValue"
        anchors.centerIn: parent
        width: wheel.squareSide
        height: wheel.squareSide
        radius: 4
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "white" }
            GradientStop { position: 1; color: Qt.hsva(wheel.hue, 1, 1, 1) }
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }

        Rectangle {
            width: 14
            height: 14
            radius: 7
            x: wheel.saturation * square.width - 7
            y: (1 - wheel.value) * square.height - 7
            color: Qt.hsva(wheel.hue, wheel.saturation, wheel.value, 1)
            border.width: 2
            border.color: "white"
        }

        MouseArea {
            anchors.fill: parent
            function set(mouse) {
                wheel.saturation = Math.max(0, Math.min(1, mouse.x / width))
                wheel.value = Math.max(0, Math.min(1, 1 - mouse.y / height))
                wheel.pick()
            }
            onPressed: mouse => set(mouse)
            onPositionChanged: mouse => set(mouse)
        }
    }
}
