#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

// Turns a file a peer sends into a file in the destination folder: the sender's name is cleaned
// so that it stays inside the folder, an existing file is never overwritten, and the bytes go to
// a hidden temporary file beside the destination that is moved to its final name only once it
// is complete.

// The sender's name as a relative path with "/" between cleaned segments; empty, "." and ".."
// segments are dropped, so the path cannot leave the folder it is joined to. "file" when
// nothing is left.
QString sanitizeRelativePath(const QString &name);

// One file or folder name: forbidden characters (< > : " / \ | ? * and controls) become "_",
// trailing blanks and dots go, a reserved device name (CON, COM1, ...) before the first dot gets
// "_" in front, and an empty result is "_".
QString sanitizePathSegment(const QString &segment);

// A free path for the sender's name inside `directory`, skipping the paths already given to
// other files of the same session; creates the needed folders. Throws FileSystemError.
QString chooseUploadDestination(
    const QString &desiredName, const QString &directory, const QSet<QString> &heldPaths);

// "." + name + "." + session id + "." + random id + ".uploading" beside the destination.
QString tempUploadPath(const QString &destinationPath, const QString &sessionId);

// The next piece of a byte stream, or nothing at its end.
using ByteSource = std::function<QCoro::Task<std::optional<QByteArray>>()>;

// Writes the stream to `path` (created or truncated) in blocks of at least 1 MiB or whatever came
// within 250 ms, reports the bytes written at most every 250 ms and once at the end, and returns
// the byte count. Throws UploadCanceled when `isCancelled` says so before or after a block; on
// any failure the file is closed and deleted before the failure propagates.
QCoro::Task<qint64> saveStreamToFile(QString path, std::function<bool()> isCancelled,
    std::function<void(qint64 written)> reportProgress, ByteSource source);

// Moves the complete temporary file to its destination. Throws UploadError "WRITE_FAILED" when
// a file exists there already (also one that appeared a moment ago); falls back to copying when
// the rename is refused, and then leaves no partial destination behind.
void moveIntoPlace(const QString &destinationPath, const QString &tempPath);

// The destination as a name relative to `directory` (sub-folders kept), or the whole path when
// it lies outside.
QString galleryRelativeName(const QString &destinationPath, const QString &directory);

// Deletes the file when it exists; failures are ignored.
void deleteQuietly(const QString &path);
