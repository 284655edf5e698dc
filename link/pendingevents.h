#ifndef PENDINGEVENTS_H
#define PENDINGEVENTS_H

// Lets the window events that wait run once, here, nested in the caller: repaints, the user's
// commands, and the next receive event. The program does so at exactly two points: after each
// sample has gone down the road (GloveLink), and in the opening sequence just before the port
// opens (OpenGlovePort), so that another choice of port made meanwhile runs first. Nowhere
// else does a handler yield. Asked for while a pass runs, it returns at once: that pass lets
// what waits run.
void letPendingEventsRun();

#endif // PENDINGEVENTS_H
