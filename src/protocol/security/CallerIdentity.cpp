#include "protocol/security/CallerIdentity.h"

CallerIdentity::CallerIdentity(QString ip, std::optional<QString> certificateFingerprint)
    : m_ip(std::move(ip))
    , m_certificateFingerprint(std::move(certificateFingerprint))
{ }

bool CallerIdentity::proves(const QString &fingerprint) const
{
    return m_certificateFingerprint && !fingerprint.isEmpty()
        && m_certificateFingerprint->compare(fingerprint, Qt::CaseInsensitive) == 0;
}
