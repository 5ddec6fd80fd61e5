#include <QApplication>

#include "core/logging/Loggers.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    qCInfo(lcInit) << "Orvanta" << ORVANTA_VERSION << "started";
    return 0;
}
