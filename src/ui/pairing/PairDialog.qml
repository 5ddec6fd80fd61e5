import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// Pairing from the devices tab: the nearby devices that are not paired yet (a tap is the
// confirmation and sends the request at once) and the way to a device by its address. Opening it
// starts a full scan.
AppDialog {
    id: dialog
    objectName: "pairDialog"

    // After the dialog has closed: the user asked for the look-up by address.
    signal lookUpRequested()

    topMargin: parent && parent.height > 500 ? 80 : 24
    bottomMargin: topMargin

    header: Item {
        implicitHeight: 64
        implicitWidth: titleRow.implicitWidth + 48

        RowLayout {
            id: titleRow
            x: 24
            y: 16
            width: parent.width - 40

            Label {
                objectName: "dialogTitle"
                Layout.fillWidth: true
                text: t.nearbyDevices.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.textHeadlineSmall
                color: Theme.onSurface
            }
            ScanButton {
                objectName: "scanButton"
                scanning: Pairing.scanning
                onClicked: Pairing.forceSmartScan()
            }
        }
    }

    Label {
        objectName: "noUnpairedDevices"
        visible: Pairing.unpairedDevices.count === 0
        width: parent ? parent.width : implicitWidth
        text: t.nearbyDevices.noUnpairedDevices
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.textBodyMedium
        color: Theme.onSurfaceVariant
    }

    Repeater {
        model: Pairing.unpairedDevices

        PairDialogTile {
            required property var device
            required property string name
            required property int index
            objectName: "unpairedDevice" + index
            width: parent ? parent.width : implicitWidth
            iconName: ""
            deviceType: device.deviceType
            text: name
            onClicked: {
                const chosen = device
                dialog.finish(undefined)
                Pairing.pairWithDevice(chosen, false)
            }
        }
    }

    Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.outlineVariant
    }

    PairDialogTile {
        objectName: "lookUpTile"
        width: parent ? parent.width : implicitWidth
        iconName: "search"
        text: t.nearbyDevices.lookUpIpAddress
        onClicked: {
            dialog.finish(undefined)
            dialog.lookUpRequested()
        }
    }

    actions: [
        TextButton {
            objectName: "cancelButton"
            text: t.common.cancel
            onClicked: dialog.finish(undefined)
        }
    ]

    // After the first frame, so that the dialog shows at once.
    onOpened: Qt.callLater(Pairing.smartScan)
}
