#include "app/HomeTabNotifier.h"

HomeTabNotifier::HomeTabNotifier(QObject *parent)
    : QObject(parent)
{ }

void HomeTabNotifier::setHomeTab(HomeTab tab)
{
    if (tab == m_state)
        return;
    m_state = tab;
    Q_EMIT stateChanged(tab);
}
