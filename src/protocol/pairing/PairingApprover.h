#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/records/FavoriteDevice.h"
#include "core/records/PairDto.h"
#include "protocol/server/ServerContext.h"
#include "protocol/server/http/HttpResponse.h"

class AnswerChannel;
class PairedDevicesNotifier;

// What the approver reaches of the screens, set when they mount. Until then nothing is shown, and
// a request is declined once the unshown wait has passed.
struct PairingApproverScreens
{
    // Shows, restores and focuses the window unless it is in front already.
    std::function<void()> bringWindowToFront;
    // Pushes the pairing request page for the requester's record and completes once the page has
    // closed (by then it has answered); false at once when no page could be shown.
    std::function<QCoro::Task<bool>(FavoriteDevice)> showPairingRequestPage;
};

// The device that is asked: holds the one pending pairing request (in the server's state) while
// this device's user decides, and turns the answer into the reply of the pair route.
class PairingApprover : public QObject
{
    Q_OBJECT

public:
    // How long a request waits for an answer when no page could be shown.
    static constexpr std::chrono::seconds kUnshownAnswerTimeout { 300 };

    explicit PairingApprover(PairedDevicesNotifier &pairedDevices, QObject *parent = nullptr);
    ~PairingApprover() override;

    void setScreens(PairingApproverScreens screens);

    // While a request waits: 429 for the same requester, 409 for anyone else; nothing otherwise.
    // `requester` is the fingerprint the caller proved, if any.
    std::optional<int> blockedStatus(
        const ServerContext &server, const std::optional<QString> &requester) const;
    bool isRequestPending() const;

    // Asks this device's user about `request`, coming from `ip` whose certificate proved
    // `fingerprint`; answers 200 with `own` and a new token when approved, 403 otherwise. Makes the
    // request pending before it first waits, so the caller's check of blockedStatus() and this call
    // happen in one turn of the event loop.
    QCoro::Task<HttpResponse> askUser(ServerContext server, PairDto request, QString fingerprint, QString ip,
        RegisterDto own, qint64 serverPort);

    // The user's answer to the pending request. Only the first answer counts; without a pending
    // request nothing happens.
    Q_INVOKABLE void answerPairRequest(bool answer);

private:
    FavoriteDevice requesterRecord(const PairDto &request, const QString &fingerprint, const QString &ip,
        qint64 serverPort, const QString &token) const;
    void clearPending(const ServerContext &server, const std::shared_ptr<AnswerChannel> &channel);

    PairedDevicesNotifier &m_pairedDevices;
    PairingApproverScreens m_screens;
    // The channel of the request being asked about, also while the server's state is gone (a
    // restart), so that the page's answer still ends it.
    std::shared_ptr<AnswerChannel> m_pending;
    QString m_pendingFingerprint;
};
