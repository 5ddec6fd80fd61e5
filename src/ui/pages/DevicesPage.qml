import QtQuick
import Orvanta

// The devices tab (to come): for now its title.
TabPlaceholder {
    title: t.devices.title
}
