#pragma once

#include <optional>

#include <QDateTime>
#include <QSet>
#include <QString>

// How picture files are named: captures and imports by their time, numbered variants of a name,
// and the first free name in a folder, so that no stored picture is ever overwritten.

// How many candidates a name gets: the name itself and its variants 2 to 10000.
inline constexpr int kMaxNameCandidates = 10000;

// prefix_YYYY-MM-DD_hh.mm.ss.extension, from `time` or the current local time.
QString timestampedFileName(
    const QString &prefix, const QString &extension, const std::optional<QDateTime> &time = std::nullopt);

// The n-th variant of a name: "photo-7.PNG", 2 -> "photo-2.png" (the extension in lower case,
// a trailing "-<digits>" of the base replaced).
QString numberedFileName(const QString &name, int n);

// The n-th candidate for a name: the name itself for n = 1, numberedFileName otherwise.
QString candidateFileName(const QString &name, int n);

// The longest name a file system here takes, in bytes of its UTF-8 form.
inline constexpr int kMaxFileNameBytes = 255;

// `name` cut to at most `maxBytes` bytes of UTF-8, never inside a character: the base is cut and
// the extension kept, unless the extension alone takes more than half the room.
QString fitFileName(const QString &name, int maxBytes);

// The text after the last "." of a name or path, lower-cased; empty without a ".".
QString fileExtension(const QString &name);

// Whether anything is at `path`, a dangling link included: writing through it would land
// elsewhere.
bool isPathTaken(const QString &path);

// The first candidate of `name` in `directory` at which nothing is (isPathTaken) and that is not
// among `heldPaths`; the folder is created with its parents first. The name is used as given.
// Throws FileSystemError when the folder cannot be made or all 10000 candidates are taken. It
// reserves nothing: callers that may ask for the same name at once order their own requests, or
// pass the paths they already gave out as `heldPaths`.
QString uniqueFilePath(const QString &directory, const QString &name, const QSet<QString> &heldPaths = {});

// Creates `directory` with its parents; throws FileSystemError when that fails.
void ensureDirectory(const QString &directory);
