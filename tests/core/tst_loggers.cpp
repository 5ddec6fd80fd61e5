#include <QtTest>

#include "core/logging/Loggers.h"

class TestLoggers : public QObject
{
    Q_OBJECT
private slots:
    void namedLoggersCarryTheirNames()
    {
        QCOMPARE(QString::fromLatin1(lcServer().categoryName()), QStringLiteral("Server"));
        QCOMPARE(QString::fromLatin1(lcNearbyDevices().categoryName()), QStringLiteral("NearbyDevices"));
    }
};

QTEST_GUILESS_MAIN(TestLoggers)
#include "tst_loggers.moc"
