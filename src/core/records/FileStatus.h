#pragma once

#include <QString>

// The state of one file inside a transfer session. Never written to JSON.
enum class FileStatus { queue, skipped, sending, failed, finished };

QString fileStatusName(FileStatus status);
// "FileStatus.sending"
QString toText(FileStatus status);
