import QtQuick
import Orvanta

// The tile of one nearby device, a row of CaptureModel's device list: the paired record's name and
// display, and the progress of the transfer it sends to this device now. A tap captures it; the
// display chip steps to its next display and stores it in the paired record.
DeviceTile {
    id: card

    required device
    required paired
    required property bool hasRecord
    // The record's name for it, else its own.
    required property string name
    // The record's stored display; -1 for none.
    required property int monitor
    // 0 Screen, 1 Window: chips only pick displays of whole-screen captures.
    property int mode: 0

    readonly property int monitorCount: device.monitorCount !== undefined ? device.monitorCount : 0

    nameOverride: name
    progress: CaptureModel.incomingSenderIp.length > 0 && CaptureModel.incomingSenderIp === device.ip
              ? CaptureModel.incomingProgress : -1
    displayIndex: mode !== 0 || monitorCount < 2 || !hasRecord ? -1 : Math.max(0, monitor)

    onTapped: CaptureModel.captureDevice(device.fingerprint, displayIndex)
    onDisplayTapped: CaptureModel.setDisplay(device.fingerprint,
                                             displayIndex >= monitorCount - 1 ? 0 : displayIndex + 1)
}
