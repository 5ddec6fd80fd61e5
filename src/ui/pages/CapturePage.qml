import QtQuick
import Orvanta

// The capture tab (to come): for now its title.
TabPlaceholder {
    title: t.capture.title
}
