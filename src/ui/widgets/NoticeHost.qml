import QtQuick
import Orvanta

// The window's notice area. Shows one notice at a time at its bottom: a new notice removes the one on
// screen at once (no closing animation) and gets its own full time. Requests come from the
// `Notices` singleton (QML code) and from `Notices.center` (C++ code), or by calling the functions
// here directly.
Item {
    id: host

    // The notice on screen, or null.
    property Notice current: null
    // Whether this host serves the engine-wide requests of `Notices`.
    property bool serveNotices: true

    // options: {action: {label, onPressed}, margin}
    function showSnack(message, options) {
        return show("info", message, options, {duration: Notices.infoDuration})
    }

    function showErrorSnack(message, options) {
        return show("error", message, options, {duration: Notices.errorDuration})
    }

    // options: {action, margin, icon, showCloseIcon, background, foreground, duration}
    function showSnackCore(message, options) {
        const o = options || {}
        const extra = {duration: o.duration !== undefined ? o.duration : Notices.infoDuration}
        if (o.icon !== undefined)
            extra.iconName = o.icon
        if (o.background !== undefined)
            extra.background = o.background
        if (o.foreground !== undefined) {
            extra.foreground = o.foreground
            extra.iconColor = o.foreground
        }
        if (o.showCloseIcon !== undefined)
            extra.showCloseIcon = o.showCloseIcon
        return show("info", message, o, extra)
    }

    // Removes the notice on screen without its closing animation.
    function removeCurrent() {
        if (!current)
            return
        const old = current
        current = null
        old.visible = false
        old.destroy()
    }

    function show(kind, message, options, extra) {
        removeCurrent()
        const o = options || {}
        const text = message === undefined || message === null ? "" : String(message)
        const properties = {kind: kind, message: text}
        const action = o.action
        if (action && action.label)
            properties.actionLabel = String(action.label)
        if (typeof o.margin === "number")
            properties.margin = o.margin
        for (const key in extra)
            properties[key] = extra[key]
        const notice = noticeComponent.createObject(host, properties)
        if (action && action.label && typeof action.onPressed === "function")
            notice.actionPressed.connect(action.onPressed)
        notice.finished.connect(function() {
            if (host.current === notice)
                host.current = null
            notice.destroy()
        })
        current = notice
        return notice
    }

    Component {
        id: noticeComponent
        Notice {}
    }

    Connections {
        target: host.serveNotices ? Notices : null
        function onSnackRequested(kind, message, options) {
            if (kind === "error")
                host.showErrorSnack(message, options)
            else if (kind === "core")
                host.showSnackCore(message, options)
            else
                host.showSnack(message, options)
        }
        function onHideRequested() {
            host.removeCurrent()
        }
    }

    Connections {
        target: host.serveNotices ? Notices.center : null
        function onNoticeRequested(kind, message, actionLabel, actionId) {
            const center = Notices.center
            const options = actionId > 0 && actionLabel.length > 0
                ? {action: {label: actionLabel, onPressed: function() { center.triggerAction(actionId) }}}
                : {}
            if (kind === NoticeCenter.Error)
                host.showErrorSnack(message, options)
            else
                host.showSnack(message, options)
        }
    }
}
