import QtQuick

// A picture on its way between two rectangles of its parent, fitted into a rectangle that grows or
// shrinks from one to the other. It destroys itself once it has landed.
Item {
    id: flight
    objectName: "heroFlight"

    property rect from
    property rect to
    property alias source: picture.source
    property alias sourceSize: picture.sourceSize
    property int duration: 300
    property real progress: 0

    signal landed()

    function start() {
        motion.start()
    }

    x: from.x + (to.x - from.x) * progress
    y: from.y + (to.y - from.y) * progress
    width: from.width + (to.width - from.width) * progress
    height: from.height + (to.height - from.height) * progress
    // Over the page it leaves or enters.
    z: 1000

    Image {
        id: picture
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        mipmap: true
    }

    NumberAnimation {
        id: motion
        target: flight
        property: "progress"
        from: 0
        to: 1
        duration: flight.duration
        easing.type: Easing.InOutCubic
        onFinished: {
            flight.landed()
            flight.destroy()
        }
    }
}
