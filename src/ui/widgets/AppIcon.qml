import QtQuick
import Orvanta

// The application icon in a 256 x 256 box, in the size that suits the screen's pixel ratio.
Item {
    implicitWidth: 256
    implicitHeight: 256

    Image {
        objectName: "appIconImage"
        anchors.centerIn: parent
        width: 256
        height: 256
        source: LayoutHelper.appIconUrl(Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
