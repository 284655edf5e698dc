#include "pendingevents.h"

#include <QCoreApplication>

void letPendingEventsRun()
{
    // One pass at a time, whichever glove's sample or port asks for it: asked for inside a pass
    // (another glove's receive event run by it, or this glove's own), that pass goes on with
    // what waits instead. Passes never nest, so one glove's sample never waits on the other's.
    static bool running = false;
    if (running)
        return;
    running = true;
    QCoreApplication::processEvents();
    running = false;
}
