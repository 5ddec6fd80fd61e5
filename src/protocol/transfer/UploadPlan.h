#pragma once

#include <QList>
#include <QtGlobal>

// How many bodies of one outgoing session are in flight. The bodies themselves are read from
// their files by the HTTP client, in pieces of its own choosing.

struct UploadParallelism
{
    int maxWorkers;
    bool allowBigChunks;

    bool operator==(const UploadParallelism &) const = default;
};

// (4, big chunks) from a desktop to a desktop; (3, no big chunks) when either side is mobile.
UploadParallelism uploadParallelism(bool thisIsDesktop, bool targetIsMobile);

// Workers for the accepted files' sizes: one per file up to maxWorkers, at most 2 when a file of
// 64 MiB or more is among several and big chunks are not allowed.
int uploadWorkerCount(const QList<qint64> &acceptedSizes, const UploadParallelism &parallelism);
