#include "ui/widgets/PageCallback.h"

#include <QDebug>

void callPage(QJSValue &done, const QJSValueList &arguments, const char *what)
{
    const QJSValue result = done.call(arguments);
    if (result.isError())
        qWarning().noquote() << what << result.toString();
}
