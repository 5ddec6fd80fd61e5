#include "core/platform/Platform.h"

#include <algorithm>

#include <QtGlobal>

TargetPlatform currentPlatform()
{
#if defined(Q_OS_ANDROID)
    return TargetPlatform::android;
#elif defined(Q_OS_IOS)
    return TargetPlatform::iOS;
#elif defined(Q_OS_MACOS)
    return TargetPlatform::macOS;
#elif defined(Q_OS_WIN)
    return TargetPlatform::windows;
#else
    return TargetPlatform::linux;
#endif
}

bool checkPlatform(std::initializer_list<TargetPlatform> platforms)
{
    return std::find(platforms.begin(), platforms.end(), currentPlatform()) != platforms.end();
}

bool isDesktop()
{
    return checkPlatform({ TargetPlatform::linux, TargetPlatform::windows, TargetPlatform::macOS });
}
