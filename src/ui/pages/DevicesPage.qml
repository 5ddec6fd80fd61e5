import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Orvanta

// The devices tab: the name other devices see this one by, and the paired devices in the user's
// order. Rows are moved by their handles, tapped for their options and deleted after a question.
// A new name restarts the server under it and looks for the nearby devices again.
Item {
    id: page

    readonly property bool wide: !LayoutHelper.isCompact(Window.width)
    readonly property var metrics: LayoutHelper.contentWidth(width)
    // Room enough for the list to stand centred with rounded rows.
    readonly property bool roomy: wide || metrics.width >= LayoutHelper.maximumContentWidth
    readonly property var listPadding: roomy
        ? LayoutHelper.contentPadding(metrics, 0, wide ? 16 : 8, wide ? 16 : 8, 16)
        : ({left: 0, top: 0, right: 0, bottom: 0})
    readonly property int deviceCount: DevicesModel.pairedDevices.count
    // Answers that arrive after the page has gone change nothing.
    readonly property var life: ({mounted: true})

    Component.onDestruction: life.mounted = false

    function openPopup(component, properties, onAnswer) {
        return Shell.navigator ? Shell.navigator.openPopup(component, properties, onAnswer) : null
    }

    function editThisDeviceName() {
        return openPopup(nameDialog, {initialText: DevicesModel.deviceName}, function(name) {
            if (typeof name === "string")
                DevicesModel.renameThisDevice(name)
        })
    }

    function editDevice(device) {
        return openPopup(editDialog, {device: device}, function(result) {
            if (result)
                DevicesModel.saveDevice(result)
        })
    }

    function deleteDevice(device) {
        const life = page.life
        return openPopup(deleteDialog, {title: t.fill(t.confirm.deleteDevice, {name: device.name})},
                         function(confirmed) {
            if (confirmed === true && life.mounted)
                DevicesModel.removeDevice(device.fingerprint)
        })
    }

    Component {
        id: headerComponent
        ThisDeviceHeader {
            objectName: "thisDeviceHeader"
            alias: DevicesModel.thisDeviceAlias
            roomy: page.roomy
            onEditRequested: page.editThisDeviceName()
        }
    }

    NoPairedDevices {
        objectName: "noPairedDevicesView"
        anchors.fill: parent
        visible: page.deviceCount === 0
        padding: page.listPadding
        header: page.deviceCount === 0 ? headerComponent : null
    }

    ReorderableItemList {
        id: list
        objectName: "pairedDeviceList"
        anchors.fill: parent
        visible: page.deviceCount > 0
        model: DevicesModel.pairedDevices
        padding: page.listPadding
        header: page.deviceCount > 0 ? headerComponent : null
        onReorder: (oldIndex, newIndex) => DevicesModel.moveDevice(oldIndex, newIndex)

        itemBuilder: PairedDeviceRow {
            roomy: page.roomy
            onClicked: page.editDevice(listItem)
            onDeleteRequested: page.deleteDevice(listItem)
        }

        liftedDecorator: Rectangle {
            id: lifted
            property real progress: 0
            radius: page.roomy ? 16 : 0
            color: Theme.secondaryContainer
            layer.enabled: progress > 0
            layer.effect: ElevationEffect {
                elevation: 6 * lifted.progress
            }
        }
    }

    Component {
        id: nameDialog
        TextInputDialog {
            objectName: "deviceNameDialog"
            title: t.settings.deviceName
        }
    }

    Component {
        id: editDialog
        EditDeviceDialog {}
    }

    Component {
        id: deleteDialog
        ConfirmDialog {
            objectName: "deleteDeviceDialog"
            text: t.confirm.cannotUndo
        }
    }
}
