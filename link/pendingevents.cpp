#include "pendingevents.h"

#include <QCoreApplication>

void letPendingEventsRun()
{
    QCoreApplication::processEvents();
}
