#include "core/records/ReceivingFile.h"

#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

ReceivingFile ReceivingFile::copyWith(const Changes &changes) const
{
    ReceivingFile copy = *this;
    applyReplacement(changes.status, copy.status);
    changes.token.applyTo(copy.token);
    changes.path.applyTo(copy.path);
    changes.errorMessage.applyTo(copy.errorMessage);
    return copy;
}

QString ReceivingFile::toString() const
{
    return RecordText(typeName)
        .field("file", file)
        .field("status", status)
        .field("token", token)
        .field("desiredName", desiredName)
        .field("path", path)
        .field("errorMessage", errorMessage)
        .toString();
}

size_t qHash(const ReceivingFile &file, size_t seed) noexcept
{
    return hashFields(
        seed, file.file, file.status, file.token, file.desiredName, file.path, file.errorMessage);
}
