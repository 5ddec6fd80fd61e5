#include "HttpResponse.h"

HttpResponse HttpResponse::plainText(int status, const QString &text)
{
    return HttpResponse { status, QByteArrayLiteral("text/plain; charset=utf-8"), text.toUtf8() };
}
