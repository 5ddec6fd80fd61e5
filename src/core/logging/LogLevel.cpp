#include "core/logging/LogLevel.h"

#include <QLoggingCategory>

bool verboseLoggingRequested(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"));
}

void setRootLogLevel(bool verbose)
{
    // Later rules win, so the qt.* lines narrow the general ones.
    QString rules = verbose ? QStringLiteral("*.debug=true\n") : QStringLiteral("*.debug=false\n");
    rules += QStringLiteral("*.info=true\n*.warning=true\n*.critical=true\n"
                            "qt.*.debug=false\nqt.*.info=false\n");
    QLoggingCategory::setFilterRules(rules);
}
