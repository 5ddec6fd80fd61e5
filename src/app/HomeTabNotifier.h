#pragma once

#include <QObject>

#include "app/HomeTab.h"

// Holder of the home page's current tab (capture at first). The home page sets it whenever it
// switches tabs; other screens (the gallery) watch it.
class HomeTabNotifier : public QObject
{
    Q_OBJECT

public:
    explicit HomeTabNotifier(QObject *parent = nullptr);

    HomeTab state() const { return m_state; }

    // SetHomeTabAction: makes `tab` the current tab.
    void setHomeTab(HomeTab tab);

Q_SIGNALS:
    void stateChanged(HomeTab tab);

private:
    HomeTab m_state = HomeTab::capture;
};
