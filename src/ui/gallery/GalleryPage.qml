import QtQuick
import Orvanta

// The gallery tab (to come): for now its title. The home page passes the zoom (0 or 1) and follows
// `selecting` (multi-select mode).
TabPlaceholder {
    property int zoom: 0
    property bool selecting: false

    title: t.gallery.title
}
