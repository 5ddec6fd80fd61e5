import QtQuick
import QtQuick.Controls
import Orvanta

// Where the pairing flow meets the application navigator: pushes the pairing request page when the
// pair route asks, asks the pairing question of an outgoing request, and opens the pairing dialogs.
// It lives as long as the application root, so the dialogs it opens outlive the one that led to
// them.
Item {
    id: host

    property var navigator: null
    // For the home page's add button.
    readonly property Component pairDialog: pairDialogComponent

    function openPairDialog() {
        return navigator ? navigator.openPopup(pairDialogComponent, {}) : null
    }

    function openAddDeviceByIpDialog() {
        return navigator ? navigator.openPopup(addDeviceComponent, {}) : null
    }

    // onResult gets the edited record, or undefined when cancelled.
    function openEditDeviceDialog(device, onResult) {
        return navigator ? navigator.openPopup(editDeviceComponent, {device: device}, onResult) : null
    }

    Connections {
        target: PairingRequests
        function onPageRequested(requestId, device) {
            if (host.navigator)
                host.navigator.push(pairingRequestComponent, {requestId: requestId, device: device})
        }
    }

    Connections {
        target: Pairing
        function onConfirmRequested(questionId, alias) {
            if (!host.navigator) {
                Pairing.confirmAnswered(questionId, false)
                return
            }
            host.navigator.openPopup(pairQuestionComponent, {title: t.fill(t.pairDialog.title, {name: alias})},
                                     function(confirmed) { Pairing.confirmAnswered(questionId, confirmed === true) })
        }
    }

    Component {
        id: pairingRequestComponent
        PairingRequestPage {
            id: requestPage
            onOptionsRequested: host.openEditDeviceDialog(requestPage.device, function(result) {
                if (result)
                    requestPage.device = result
            })
        }
    }

    Component {
        id: pairDialogComponent
        PairDialog {
            onLookUpRequested: host.openAddDeviceByIpDialog()
        }
    }

    Component {
        id: addDeviceComponent
        AddDeviceByIpDialog {}
    }

    Component {
        id: editDeviceComponent
        EditDeviceDialog {}
    }

    Component {
        id: pairQuestionComponent
        ConfirmSheet {
            objectName: "pairQuestionSheet"
            text: t.pairDialog.message
            confirmLabel: t.pairDialog.send
        }
    }
}
