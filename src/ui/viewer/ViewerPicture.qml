import QtQuick
import Orvanta

// The picture of one page, fitted into its frame with a soft shadow around the painted box. It is
// decoded at the size it is shown; once the page is zoomed in, a sharper decode for that zoom is laid
// over it when ready. A file that holds no picture shows the broken-image icon.
Item {
    id: picture

    property url source
    property bool decodable: true
    property string heroTag
    property real shadowRadius: 16
    // The last scale the page reported.
    property real zoomScale: 1
    readonly property bool broken: !decodable || base.status === Image.Error
    readonly property alias image: base

    anchors.fill: parent

    Item {
        id: box
        objectName: "pictureBox"
        anchors.centerIn: parent
        width: base.paintedWidth
        height: base.paintedHeight
        visible: !picture.broken && base.status === Image.Ready

        // Black at 138/255 blurred over `shadowRadius`, drawn as rings that fade outwards.
        Repeater {
            model: 8
            Rectangle {
                readonly property real spread: picture.shadowRadius * (index + 1) / 8
                x: -spread / 2
                y: -spread / 2
                width: box.width + spread
                height: box.height + spread
                radius: spread / 2
                color: Qt.rgba(0, 0, 0, 138 / 255 / 8)
            }
        }
    }

    Image {
        id: base
        objectName: "pictureImage"
        anchors.fill: parent
        // Not before the frame has its size: an empty sourceSize would decode the whole file.
        source: picture.decodable && width > 0 && height > 0 ? picture.source : ""
        sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        mipmap: true
    }

    Image {
        id: detail
        objectName: "pictureDetail"
        readonly property int factor: Math.min(10, Math.ceil(picture.zoomScale))
        anchors.fill: parent
        source: picture.decodable && factor > 1 && base.status === Image.Ready ? picture.source : ""
        sourceSize.width: Math.ceil(width * Screen.devicePixelRatio * factor)
        sourceSize.height: Math.ceil(height * Screen.devicePixelRatio * factor)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        visible: status === Image.Ready
    }

    Icon {
        objectName: "brokenImageIcon"
        anchors.centerIn: parent
        visible: picture.broken
        name: "broken_image"
        size: 256
        color: Theme.error
    }
}
