import QtQuick
import QtQuick.Controls
import Orvanta

// A settings row with a switch on one setting. `switched(on)` asks for the change; the switch always
// shows `value` as the setting holds it, so a change that could not be stored springs back.
SettingsRow {
    id: row

    property bool value
    signal switched(bool on)

    function flip() {
        row.switched(!row.value)
        control.checked = Qt.binding(function() { return row.value })
    }

    onClicked: flip()

    Switch {
        id: control
        objectName: "switch"
        checked: row.value
        padding: 0
        focusPolicy: Qt.NoFocus
        onToggled: {
            row.switched(checked)
            checked = Qt.binding(function() { return row.value })
        }
    }
}
