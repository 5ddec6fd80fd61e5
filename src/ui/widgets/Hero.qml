import QtQuick
import Orvanta

// The place a picture flies out of when a page with the same tag opens over it, and back into when
// that page closes: listed under `tag` (Heroes) while it is shown.
Item {
    id: hero

    property string tag

    function relist() {
        Heroes.setTag(hero, visible ? tag : "")
    }

    onTagChanged: relist()
    onVisibleChanged: relist()
    Component.onCompleted: relist()
}
