#include "core/platform/native/CapturePermission.h"

QCoro::Task<bool> ensureCapturePermission()
{
    co_return true;
}
