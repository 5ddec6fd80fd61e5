import QtQuick
import Orvanta

// The tile of one nearby device, filled from its card map (CaptureModel): the paired record's name and
// display, and the progress of the transfer it sends to this device now. A tap captures it; the display
// chip steps to its next display and stores it in the paired record.
DeviceTile {
    id: card

    // 0 Screen, 1 Window: chips only pick displays of whole-screen captures.
    property int mode: 0

    readonly property int monitorCount: device.monitorCount !== undefined ? device.monitorCount : 0

    nameOverride: device.nameOverride
    paired: device.paired === true
    progress: CaptureModel.incomingSenderIp.length > 0 && CaptureModel.incomingSenderIp === device.ip
              ? CaptureModel.incomingProgress : -1
    displayIndex: mode !== 0 || monitorCount < 2 || device.hasRecord !== true ? -1
                  : Math.max(0, device.monitor)

    onTapped: CaptureModel.captureDevice(device, displayIndex)
    onDisplayTapped: CaptureModel.setDisplay(device.fingerprint,
                                             displayIndex >= monitorCount - 1 ? 0 : displayIndex + 1)
}
