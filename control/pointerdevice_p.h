#ifndef POINTERDEVICE_P_H
#define POINTERDEVICE_P_H

#include <QString>
#include <memory>

class PointerDevice;

// The X server's pointer and keys through XTest, and its key grabs: what reaches X11 programs
// where the kernel's way is closed, and the pause key wherever there is an X11 session.
std::unique_ptr<PointerDevice> openX11Pointer(QString *why);

// Whether the session is Wayland's, where X11 reaches X11 programs alone and no program may
// take a key for itself.
bool isWaylandSession();

#endif // POINTERDEVICE_P_H
