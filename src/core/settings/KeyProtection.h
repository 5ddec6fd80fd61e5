#pragma once

#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>
#include <QString>

class KeyProtectionError : public std::runtime_error
{
public:
    KeyProtectionError(const QString &message, bool entryMissing)
        : std::runtime_error(message.toStdString())
        , m_entryMissing(entryMissing)
    { }
    // The Secret Service answered but holds no secret for the marker.
    bool entryMissing() const { return m_entryMissing; }

private:
    bool m_entryMissing;
};

// Keeps secrets in the Secret Service (through QtKeychain) so that only the current user can
// read them. The preference store then holds a marker, "keychain:" and an id, that base64 text
// can never be mistaken for.
namespace KeyProtection {

struct ProtectResult
{
    std::optional<QString> marker; // set when the secret is protected
    QString failure; // why not, when it is not
};

bool isProtectedForm(const QString &storedValue);

// Stores the secret under a new id. A Secret Service that is not reachable, or that refuses,
// gives a result without a marker.
QCoro::Task<ProtectResult> protect(const QString &secret);

// The secret a marker refers to. Throws KeyProtectionError.
QCoro::Task<QString> unprotect(const QString &marker);

// Removes the secret a marker refers to; failures are ignored (the entry is then left behind).
QCoro::Task<void> forget(const QString &marker);

} // namespace KeyProtection
