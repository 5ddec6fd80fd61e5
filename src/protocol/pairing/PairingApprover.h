#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/records/AnswerChannel.h"
#include "core/records/FavoriteDevice.h"
#include "core/records/PairDto.h"

class PairedDevicesNotifier;

// How the approver puts a request to this device's user; the screens set it while they are up.
// Without it nobody is asked, and a request is declined once the unasked wait has passed.
struct PairingQuestion
{
    // Brings the program to the user's attention (its window to the front).
    std::function<void()> drawAttention;
    // Asks about the requester's record and completes once the question has gone (by then it has
    // been answered); false at once when it could not be put.
    std::function<QCoro::Task<bool>(FavoriteDevice)> ask;
};

// A pairing request as the pair route took it: what the requester sent, the fingerprint its
// certificate proved, the address it called from, and the port this server was started with.
struct PairingRequest
{
    PairDto dto;
    QString fingerprint;
    QString ip;
    qint64 serverPort = 0;
};

// The device that is asked: holds the one pending pairing request while this device's user
// decides, and gives the route the decision.
class PairingApprover : public QObject
{
    Q_OBJECT

public:
    // How long a request waits for an answer when the user could not be asked.
    static constexpr std::chrono::seconds kUnshownAnswerTimeout { 300 };

    explicit PairingApprover(PairedDevicesNotifier &pairedDevices, QObject *parent = nullptr);
    ~PairingApprover() override;

    void setQuestion(PairingQuestion question);

    // While a request waits: 429 for the same requester, 409 for anyone else; nothing otherwise.
    // `requester` is the fingerprint the caller proved, if any. The request being asked about
    // counts also across a restart of the server: its question is still open, and a second one
    // would leave one of them unanswered.
    std::optional<int> blockedStatus(const std::optional<QString> &requester) const;
    // From the moment a request is made pending until it has ended, its answer included.
    bool isRequestPending() const;

    // Asks this device's user about `request`; the token this device issued to the requester when
    // the user approved (the requester is stored by then), none when declined. Makes
    // the request pending before it first waits, so the caller's check of blockedStatus() and
    // this call happen in one turn of the event loop.
    QCoro::Task<std::optional<QString>> askUser(PairingRequest request);

    // The user's answer to the pending request. Only the first answer counts; without a pending
    // request nothing happens.
    Q_INVOKABLE void answerPairRequest(bool answer);

Q_SIGNALS:
    // A request from the device with this fingerprint waits for the answer on `channel`.
    void requestPending(const QString &fingerprint, const std::shared_ptr<AnswerChannel> &channel);
    // The request answered on `channel` is over, whatever ended it.
    void requestEnded(const std::shared_ptr<AnswerChannel> &channel);

private:
    FavoriteDevice requesterRecord(const PairingRequest &request, const QString &token) const;
    void clearPending(const std::shared_ptr<AnswerChannel> &channel);

    PairedDevicesNotifier &m_pairedDevices;
    PairingQuestion m_question;
    // The channel of the request being asked about; the server's state mirrors it while it runs.
    std::shared_ptr<AnswerChannel> m_pending;
    QString m_pendingFingerprint;
};
