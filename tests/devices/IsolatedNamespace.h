#pragma once

#include <QFile>
#include <QtTest>

#include "../netinfra/NetinfraTestTools.h"

// True only inside the private network namespace that scripts/isolated made for this test, where
// adding interfaces and addresses touches nothing of the machine's own network.
inline bool inIsolatedNamespace()
{
    const QByteArray expected = qgetenv("ORVANTA_ISOLATED_NETNS");
    return !expected.isEmpty()
        && QFile::symLinkTarget(QStringLiteral("/proc/self/ns/net"))
               .endsWith(QString::fromLocal8Bit(expected));
}

#define REQUIRE_ISOLATED_NAMESPACE()                                                                         \
    do {                                                                                                     \
        if (!inIsolatedNamespace())                                                                          \
            QSKIP("changes network interfaces: run it through scripts/isolated");                            \
    } while (false)
