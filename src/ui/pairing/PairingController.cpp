#include "ui/pairing/PairingController.h"

#include "app/AppContainer.h"
#include "core/records/PeerText.h"
#include "core/state/NoticeCenter.h"
#include "i18n/LocaleSettings.h"
#include "protocol/pairing/PairingRequester.h"
#include "ui/shell/ShellBridge.h"

PairingController::PairingController(const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_engine(engine)
{
    PairingRequester &requester = m_context.container->pairingRequester();
    connect(&requester, &PairingRequester::pairingRequestSent, this, &PairingController::showSent);
    connect(&requester, &PairingRequester::pairingFinished, this, &PairingController::showFinished);
}

PairingController *PairingController::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    return new PairingController(QmlBridge::context(jsEngine), qmlEngine);
}

bool PairingController::navigatorMounted() const
{
    return ShellBridge::navigatorOf(m_engine) != nullptr;
}

void PairingController::showSent(const FavoriteDevice &device)
{
    if (!navigatorMounted())
        return;
    const auto texts = m_context.container->localeSettings().currentTranslations();
    m_context.container->notices().showSnack(
        texts->text(u"messages.pairingRequestSent", { .name = shownName(device) }));
}

void PairingController::showFinished(const FavoriteDevice &device, const PairingOutcome &outcome)
{
    if (!navigatorMounted())
        return;
    NoticeCenter &notices = m_context.container->notices();
    const auto texts = m_context.container->localeSettings().currentTranslations();
    const QString name = shownName(device);
    using Kind = PairingOutcome::Kind;
    switch (outcome.kind) {
    case Kind::paired:
        notices.showSnack(texts->text(u"messages.pairedWith", { .name = name }));
        return;
    case Kind::waitingForApproval:
        notices.showSnack(texts->text(u"messages.waitingForApproval", { .name = name }));
        return;
    case Kind::declined:
        notices.showErrorSnack(texts->text(u"errors.pairingDeclined", { .name = name }));
        return;
    case Kind::busy:
        notices.showErrorSnack(texts->text(u"errors.blockedByAnotherSession", { .name = name }));
        return;
    case Kind::offline:
        notices.showErrorSnack(texts->text(u"errors.offline", { .name = name }));
        return;
    case Kind::invalidResponse:
        notices.showErrorSnack(texts->text(u"errors.invalidPairingResponse", { .name = name }));
        return;
    case Kind::unexpectedStatus:
        notices.showErrorSnack(
            texts->text(u"errors.pairingFailedWithCode", { .name = name, .n = qint64(outcome.status) }));
        return;
    case Kind::refused:
        notices.showErrorSnack(name + QStringLiteral(": ") + outcome.detail);
        return;
    case Kind::failed:
        notices.showErrorSnack(outcome.detail);
        return;
    }
}
