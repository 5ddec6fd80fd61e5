#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include "protocol/capture/CaptureFailure.h"
#include "ui/shell/QmlBridge.h"

// What the screens make of the capture road's outcomes (QML singleton `CaptureController`, made
// by the application root): the notice that names a device whose capture failed; for pictures
// that arrived (or were taken of this device), closing what covers the home page and the viewer
// on the pictures, or a notice whose action opens it, as the setting preview_captures says; and
// the window stepping aside for this device's own capture. Notices and the viewer need the
// application navigator: without it, an outcome shows nothing.
class CaptureController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CaptureController)
    QML_SINGLETON

public:
    CaptureController(const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent = nullptr);
    ~CaptureController() override;
    static CaptureController *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

private:
    bool navigatorMounted() const;
    // The notice of a failed capture of the device known by this name.
    QString failureText(const QString &name, const CaptureFailure &failure) const;
    void showFailure(const QString &name, const CaptureFailure &failure);
    // Pictures arrived from the device with this fingerprint (none: this device's own).
    void showPictures(const std::optional<QString> &fingerprint, bool closeAboveHome);
    void openViewer(const std::optional<QString> &fingerprint);

    QmlBridgeContext m_context;
    QPointer<QQmlEngine> m_engine;
};
