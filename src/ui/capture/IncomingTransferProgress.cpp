#include "ui/capture/IncomingTransferProgress.h"

#include <cmath>

#include "protocol/transfer/TransferProgressNotifier.h"

double incomingTransferProgress(const ReceiveSessionState &session, const TransferProgressNotifier &progress)
{
    qint64 total = 0;
    qint64 done = 0;
    for (const auto &[fileId, file] : session.files) {
        if (file.status != FileStatus::skipped)
            total += file.file.size;
        const double fraction = progress.progress(session.sessionId, fileId).value_or(0);
        done += std::llround(fraction * double(file.file.size));
    }
    if (total <= 0)
        return 0;
    return double(done) / double(total);
}
