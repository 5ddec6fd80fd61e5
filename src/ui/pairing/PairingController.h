#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include "protocol/pairing/PairingOutcome.h"
#include "ui/shell/QmlBridge.h"

struct FavoriteDevice;

// What the screens make of a pairing request this device sends (QML singleton
// `PairingController`, made by the application root): a notice when it goes out and one that
// tells how it ended, naming the device as the user knows it. Notices need the application
// navigator: without it, nothing is shown.
class PairingController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PairingController)
    QML_SINGLETON

public:
    PairingController(const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent = nullptr);
    static PairingController *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

private:
    bool navigatorMounted() const;
    void showSent(const FavoriteDevice &device);
    void showFinished(const FavoriteDevice &device, const PairingOutcome &outcome);

    QmlBridgeContext m_context;
    QPointer<QQmlEngine> m_engine;
};
