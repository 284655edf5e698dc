#ifndef SHUTDOWN_H
#define SHUTDOWN_H

#include <functional>

// Ends the process at once with the status: no further event is handled and no window is
// told.
void EndProcess(int status);

// Puts something else in the place of ending the process, so that tests can watch the Exit
// sequence without dying. An empty function restores the real end.
void setEndProcessHandler(std::function<void()> handler);

#endif // SHUTDOWN_H
