#pragma once

#include <QString>

enum class MoveOutcome {
    moved,
    // Something is at the destination; nothing was moved.
    destinationTaken,
    // The file system can neither rename without replacing nor link; nothing was moved.
    unsupported,
    failed,
};

// Moves the file at `from` to `to` unless something is at `to`. The check and the move are one
// step (a rename that refuses to replace, or else a hard link), so a file that appears at `to` a
// moment before is never replaced. `error` receives the system's text of a failure.
MoveOutcome moveWithoutReplacing(const QString &from, const QString &to, QString *error = nullptr);
