import QtQuick
import QtQuick.Controls
import Orvanta

// The welcome page's language choice: a drop-down of the 22 languages, each as its badge and its own
// name (its tag until its texts are loaded). Without a stored language it shows the one in effect.
// A choice is handed to chosen(tag); the menu stores nothing itself.
ComboBox {
    id: menu

    // The stored language's tag; empty while the language follows the device.
    property string selectedTag
    // The width of the place the menu stands in; the names are cut to fit it.
    property real maximumWidth: Window.width
    readonly property real labelWidth: Math.max(0, maximumWidth - 92)
    readonly property var shownLanguage: {
        const tag = selectedTag.length > 0 ? selectedTag : t.localeTag
        const languages = t.languages
        for (let i = 0; i < languages.length; ++i) {
            if (languages[i].tag === tag)
                return languages[i]
        }
        return languages.length > 0 ? languages[0] : { tag: "", badge: "", nativeName: "" }
    }

    signal chosen(string tag)

    model: t.languages
    textRole: "nativeName"
    valueRole: "tag"
    currentIndex: indexOfValue(selectedTag)
    flat: true
    font: Theme.textTitleLarge
    implicitHeight: 48
    Accessible.name: t.settings.language
    ToolTip.text: t.settings.language
    ToolTip.visible: hovered && !popup.visible
    ToolTip.delay: 500

    onActivated: index => {
        const tag = valueAt(index)
        if (tag !== undefined && tag !== null && tag.length > 0)
            menu.chosen(tag)
    }

    contentItem: Row {
        leftPadding: 12
        spacing: 8

        LanguageBadge {
            objectName: "languageMenuBadge"
            anchors.verticalCenter: parent.verticalCenter
            code: menu.shownLanguage.badge
        }
        Label {
            objectName: "languageMenuName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, menu.labelWidth)
            text: menu.shownLanguage.nativeName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
            font: Theme.textTitleLarge
            color: Theme.onSurface
        }
    }

    delegate: ItemDelegate {
        required property var modelData
        required property int index
        objectName: "languageItem_" + modelData.tag
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: menu.highlightedIndex === index
        hoverEnabled: true

        contentItem: Row {
            spacing: 8

            LanguageBadge {
                anchors.verticalCenter: parent.verticalCenter
                code: modelData.badge
            }
            Label {
                objectName: "languageItemName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, menu.labelWidth)
                text: modelData.nativeName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font: Theme.textTitleLarge
                color: Theme.onSurface
            }
        }
    }

    popup: Popup {
        objectName: "languageMenuPopup"
        y: menu.height
        width: Math.max(menu.width, 280)
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                                 (menu.Window.height > 0 ? menu.Window.height : 600) - 80)
        padding: 8

        background: Rectangle {
            radius: 4
            color: Theme.surfaceContainerHigh
        }

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: menu.popup.visible ? menu.delegateModel : null
            currentIndex: menu.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
        }
    }
}
