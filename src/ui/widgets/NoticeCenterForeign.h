#pragma once

#include "core/state/NoticeCenter.h"

#include <QQmlEngine>

// NoticeCenter lives in the core library, without QML; this makes it a QML type so that a property
// can hold one and QML can read its Kind values.
struct NoticeCenterForeign
{
    Q_GADGET
    QML_FOREIGN(NoticeCenter)
    QML_NAMED_ELEMENT(NoticeCenter)
    QML_UNCREATABLE("The application makes the one NoticeCenter")
};
