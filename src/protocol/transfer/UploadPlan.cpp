#include "protocol/transfer/UploadPlan.h"

#include <algorithm>

namespace {
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 kBigFileBytes = 64 * MiB;
} // namespace

UploadParallelism uploadParallelism(bool thisIsDesktop, bool targetIsMobile)
{
    if (thisIsDesktop && !targetIsMobile)
        return { .maxWorkers = 4, .allowBigChunks = true };
    return { .maxWorkers = 3, .allowBigChunks = false };
}

int uploadWorkerCount(const QList<qint64> &acceptedSizes, const UploadParallelism &parallelism)
{
    const int files = int(acceptedSizes.size());
    if (files <= 1)
        return files;
    const bool hasBigFile = std::any_of(
        acceptedSizes.begin(), acceptedSizes.end(), [](qint64 size) { return size >= kBigFileBytes; });
    if (hasBigFile && !parallelism.allowBigChunks)
        return std::min(files, 2);
    return std::min(files, parallelism.maxWorkers);
}
