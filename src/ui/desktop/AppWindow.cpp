#include "ui/desktop/AppWindow.h"

#include <QEvent>

#include "core/platform/native/NativeHostError.h"
#include "ui/desktop/WindowFrameBrightness.h"
#include "ui/desktop/WindowPlacement.h"

AppWindow::AppWindow(QWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QWindow::activeChanged, this, [this] {
            if (m_window && m_window->isActive())
                Q_EMIT focused();
        });
    }
}

void AppWindow::showWindow()
{
    if (!m_window)
        return;
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    // The frame hint belongs to the native window, which the first show may have just created.
    setWindowFrameDark(m_window, m_dark);
}

void AppWindow::hideWindow()
{
    if (m_window)
        m_window->hide();
}

void AppWindow::minimizeWindow()
{
    if (m_window)
        m_window->showMinimized();
}

bool AppWindow::isWindowOnTop() const
{
    if (!isVisible() || isMinimized())
        return false;
    return isWindowInFront(m_window) || isFocused();
}

bool AppWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool AppWindow::isMinimized() const
{
    return m_window && (m_window->windowStates() & Qt::WindowMinimized);
}

bool AppWindow::isFocused() const
{
    return m_window && m_window->isActive();
}

QPoint AppWindow::position() const
{
    return m_window ? m_window->framePosition() : QPoint();
}

QSize AppWindow::size() const
{
    return m_window ? m_window->size() : QSize();
}

void AppWindow::setPosition(const QPoint &position)
{
    if (m_window)
        m_window->setFramePosition(position);
}

void AppWindow::setSize(const QSize &size)
{
    if (m_window)
        m_window->resize(size);
}

void AppWindow::setMinimumSize(const QSize &size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}

void AppWindow::centerWindow()
{
    try {
        ::centerWindow(m_window);
    } catch (const NativeHostError &) {
        // Without a display there is nothing to centre on; the window stays where it is.
    }
}

void AppWindow::setBrightness(bool dark)
{
    m_dark = dark;
    setWindowFrameDark(m_window, dark);
}

void AppWindow::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}

bool AppWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        Q_EMIT moved();
        break;
    case QEvent::Resize:
        Q_EMIT resized();
        break;
    case QEvent::Close:
        if (m_preventClose) {
            event->ignore();
            Q_EMIT closeRequested();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
