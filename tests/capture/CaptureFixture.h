#pragma once

// What one instance's capture road reports, recorded as its screens would receive it: the
// failures it reports (named as the user knows the device), the senders whose pictures arrived,
// this device's own captures, and the window stepping aside for them. How the screens show these
// is the screens' test.

#include <optional>

#include <QtTest>

#include "../transfer/TransferTestSupport.h"
#include "CaptureFailureText.h"
#include "core/records/PeerText.h"
#include "protocol/capture/CaptureRequester.h"
#include "protocol/capture/LocalCapture.h"
#include "protocol/capture/ReceivedCaptures.h"

class OutcomesRecorder
{
public:
    // How the recorder names this device in the failures of its own captures.
    static inline const QString kThisDevice = QStringLiteral("this device");

    explicit OutcomesRecorder(AppContainer &container)
        : m_localCapture(container.localCapture())
    {
        const auto failed = [this](const FavoriteDevice &device, const CaptureFailure &failure) {
            failures.append(describe(shownName(device), failure));
        };
        QObject::connect(&container.captureRequester(), &CaptureRequester::captureFailed, &m_context, failed);
        QObject::connect(&container.receivedCaptures(), &ReceivedCaptures::captureFailed, &m_context, failed);
        QObject::connect(&container.receivedCaptures(), &ReceivedCaptures::capturesReceived, &m_context,
            [this](const Device &sender) { received.append(sender.fingerprint); });
        QObject::connect(
            &container.localCapture(), &LocalCapture::captured, &m_context, [this] { ++captured; });
        QObject::connect(&container.localCapture(), &LocalCapture::captureFailed, &m_context,
            [this](const CaptureFailure &failure) { failures.append(describe(kThisDevice, failure)); });
        m_localCapture.setWindow({
            .stepAside =
                [this] {
                    if (!windowVisible)
                        return false;
                    windowVisible = false;
                    ++hides;
                    return true;
                },
            .comeBack =
                [this] {
                    windowVisible = true;
                    ++shows;
                },
        });
    }
    ~OutcomesRecorder() { m_localCapture.setWindow({}); }

    QStringList failures;
    // The fingerprints of the senders whose pictures arrived, in order.
    QStringList received;
    int captured = 0;
    bool windowVisible = false;
    int hides = 0;
    int shows = 0;

private:
    LocalCapture &m_localCapture;
    QObject m_context;
};
