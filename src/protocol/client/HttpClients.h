#pragma once

#include <memory>

#include <QObject>

#include "core/records/StoredSecurityContext.h"
#include "protocol/client/HttpClient.h"

class TlsFingerprintStore;

// The three clients for requests to peers, built once from this device's identity and the one
// fingerprint store of the process:
//  - shortClient: 2 s to connect, send and receive; info, hello and the server self-check;
//  - longClient: no practical limits (the peer's user may take long to answer); pair, capture,
//    notify and pre-upload;
//  - transferClient: 10 s to connect, 120 s for the answer, 30 s idle, no compression; uploads.
class HttpClients : public QObject
{
    Q_OBJECT

public:
    HttpClients(const StoredSecurityContext &context, TlsFingerprintStore &store, QObject *parent = nullptr);
    ~HttpClients() override;

    HttpClient &shortClient() const { return *m_shortClient; }
    HttpClient &longClient() const { return *m_longClient; }
    HttpClient &transferClient() const { return *m_transferClient; }

private:
    std::unique_ptr<HttpClient> m_shortClient;
    std::unique_ptr<HttpClient> m_longClient;
    std::unique_ptr<HttpClient> m_transferClient;
};
