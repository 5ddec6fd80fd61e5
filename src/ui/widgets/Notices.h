#pragma once

#include "core/state/NoticeCenter.h"
#include "ui/widgets/NoticeCenterForeign.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// Where QML asks for a notice (singleton `Notices`, one per engine). The window's NoticeHost
// listens to it and to `center`, the application's NoticeCenter, through which C++ code asks.
//
// options: {action: {label, onPressed}, margin: number (floats the notice that far from the edges)}
// and for showSnackCore also {icon, showCloseIcon, background, foreground, duration (ms)}.
class Notices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(NoticeCenter *center READ center WRITE setCenter NOTIFY centerChanged)
    Q_PROPERTY(int infoDuration READ infoDuration CONSTANT)
    Q_PROPERTY(int errorDuration READ errorDuration CONSTANT)

public:
    explicit Notices(QObject *parent = nullptr);

    NoticeCenter *center() const { return m_center; }
    void setCenter(NoticeCenter *center);
    static constexpr int infoDuration() { return 4000; }
    static constexpr int errorDuration() { return 10000; }

    Q_INVOKABLE void showSnack(const QString &message, const QJSValue &options = QJSValue());
    Q_INVOKABLE void showErrorSnack(const QString &message, const QJSValue &options = QJSValue());
    Q_INVOKABLE void showSnackCore(const QString &message, const QJSValue &options = QJSValue());
    // Takes the notice on screen away at once (a bar about to appear where it lies).
    Q_INVOKABLE void hideSnack();

Q_SIGNALS:
    void centerChanged();
    // kind: "info", "error" or "core" (the options say everything).
    void snackRequested(const QString &kind, const QString &message, const QJSValue &options);
    void hideRequested();

private:
    QPointer<NoticeCenter> m_center;
};
