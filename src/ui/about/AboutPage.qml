import QtQuick
import Orvanta

// The about page (to come): for now its title. A tab in the wide layout (embedded), a page of its own
// in the compact one.
TabPlaceholder {
    title: t.about.title
}
