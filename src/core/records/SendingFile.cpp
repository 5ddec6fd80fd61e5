#include "core/records/SendingFile.h"

#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

SendingFile SendingFile::copyWith(const Changes &changes) const
{
    SendingFile copy = *this;
    applyReplacement(changes.status, copy.status);
    changes.token.applyTo(copy.token);
    changes.errorMessage.applyTo(copy.errorMessage);
    return copy;
}

QString SendingFile::toString() const
{
    return RecordText(typeName)
        .field("file", file)
        .field("status", status)
        .field("token", token)
        .raw("thumbnail", byteCountText(thumbnail))
        .field("path", path)
        .raw("bytes", byteCountText(bytes))
        .field("errorMessage", errorMessage)
        .toString();
}

size_t qHash(const SendingFile &file, size_t seed) noexcept
{
    return hashFields(
        seed, file.file, file.status, file.token, file.thumbnail, file.path, file.bytes, file.errorMessage);
}
