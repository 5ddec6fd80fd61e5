#pragma once

#include <QJSValue>
#include <QJSValueList>

// Calls a page's JavaScript callback with `arguments`. A callback that throws is a fault of the
// page: it is logged under `what` instead of being lost.
void callPage(QJSValue &done, const QJSValueList &arguments, const char *what);
