import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// Picks a colour from the Material swatches (a swatch, then one of its shades) or from the colour
// wheel. Every pick is announced at once through picked(color). The colour's code (#RRGGBB) can be
// copied, and a pasted or typed code is taken as soon as it is complete.
Column {
    id: picker

    property color color
    // 0 the palette, 1 the wheel.
    property int page: 0
    // The swatch whose shades show: the one the user opened, else the one holding the colour.
    property int openSwatch: swatches.find(color).swatch
    signal picked(color color)

    function code(c) {
        return ("" + c).toUpperCase()
    }

    function pickCode(text) {
        const match = /^#?([0-9A-Fa-f]{6})$/.exec(text.trim())
        if (!match)
            return false
        const c = Qt.color("#" + match[1])
        if (code(c) !== code(picker.color))
            picker.picked(c)
        return true
    }

    spacing: 12

    MaterialSwatches {
        id: swatches
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Repeater {
            model: [t.colorPicker.palette, t.colorPicker.custom]

            AbstractButton {
                id: tab
                required property string modelData
                required property int index
                readonly property bool current: picker.page === index
                objectName: index === 0 ? "paletteTab" : "customTab"
                height: 32
                leftPadding: 16
                rightPadding: 16
                hoverEnabled: true
                onClicked: picker.page = index

                background: Rectangle {
                    radius: height / 2
                    color: tab.current ? Theme.secondaryContainer : "transparent"
                    border.width: tab.current ? 0 : 1
                    border.color: Theme.outlineVariant
                }
                contentItem: Text {
                    text: tab.modelData
                    textFormat: Text.PlainText
                    font: Theme.textLabelLarge
                    color: tab.current ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Column {
        objectName: "palettePage"
        visible: picker.page === 0
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Grid {
            objectName: "swatchGrid"
            columns: 5
            spacing: 4

            Repeater {
                model: swatches.swatches

                ColorChip {
                    required property var modelData
                    required property int index
                    objectName: "swatch_" + index
                    color: modelData.shades[modelData.main]
                    selected: picker.openSwatch === index
                    Accessible.name: modelData.name
                    onClicked: {
                        picker.openSwatch = index
                        picker.picked(color)
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.outlineVariant
            visible: shadeGrid.visible
        }

        Grid {
            id: shadeGrid
            objectName: "shadeGrid"
            visible: picker.openSwatch >= 0
            columns: 5
            spacing: 4

            Repeater {
                model: picker.openSwatch >= 0 ? swatches.swatches[picker.openSwatch].shades : []

                ColorChip {
                    required property string modelData
                    required property int index
                    objectName: "shade_" + index
                    color: modelData
                    selected: picker.code(picker.color) === modelData
                    onClicked: picker.picked(color)
                }
            }
        }
    }

    ColorWheel {
        objectName: "colorWheel"
        visible: picker.page === 1
        anchors.horizontalCenter: parent.horizontalCenter
        color: picker.color
        onPicked: c => picker.picked(c)
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 12
            color: picker.color
            border.width: 1
            border.color: Qt.alpha(Theme.outline, 0.5)
        }

        TextField {
            id: codeField
            objectName: "colorCode"
            width: 120
            anchors.verticalCenter: parent.verticalCenter
            text: picker.code(picker.color)
            font.family: "monospace"
            selectByMouse: true
            validator: RegularExpressionValidator { regularExpression: /#?[0-9A-Fa-f]{0,6}/ }
            onTextEdited: picker.pickCode(text)
            onEditingFinished: text = Qt.binding(function() { return picker.code(picker.color) })
        }

        HomeIconButton {
            objectName: "copyColorButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "content_copy"
            tooltip: t.colorPicker.copy
            onClicked: {
                codeField.selectAll()
                codeField.copy()
                codeField.deselect()
            }
        }
    }
}
