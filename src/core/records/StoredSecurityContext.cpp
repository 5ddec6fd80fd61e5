#include "core/records/StoredSecurityContext.h"

#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

QString StoredSecurityContext::toString() const
{
    return RecordText(typeName)
        .raw("privateKey", privateKey.isEmpty() ? QString() : QStringLiteral("<hidden>"))
        .field("certificate", certificate)
        .field("certificateHash", certificateHash)
        .toString();
}

size_t qHash(const StoredSecurityContext &context, size_t seed) noexcept
{
    return hashFields(seed, context.privateKey, context.certificate, context.certificateHash);
}
