#ifndef POINTERDEVICE_H
#define POINTERDEVICE_H

#include <QList>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

// The session's pointer, moved and clicked as a mouse would, keys pressed as a keyboard would,
// and a key that reaches the program wherever the keyboard's focus is. One backend per way in:
// on Linux a mouse and a keyboard of its own made through the kernel's uinput, which every
// program sees on Wayland, X11 and the console alike (pointerdevice_unix.cpp), else XTest on
// X11 (pointerdevice_x11.cpp); SendInput on Windows (pointerdevice_win.cpp).
class PointerDevice
{
public:
    // The key that pauses and resumes the glove's pointer, as the user presses it.
    static constexpr char PauseKey[] = "Ctrl+Alt+P";

    // This session's pointer, or none, with why in words a user can act on. Nothing shows to
    // other programs until asked for (makePointer, makeKeyboard).
    static std::unique_ptr<PointerDevice> open(QString *why);
    virtual ~PointerDevice() = default;

    // Which way it reaches other programs, in words for the dialogs; nothing where there is
    // only one way.
    virtual QString reach() const { return {}; }
    // Makes the pointer, while `on`, where it is a device of its own: false, with why, when it
    // cannot.
    virtual bool makePointer(bool on, QString *why)
    {
        Q_UNUSED(on);
        Q_UNUSED(why);
        return true;
    }
    // Makes a keyboard of exactly these keys (none: no keyboard), where it is a device of its
    // own. False, with why, when a key cannot be typed on this keyboard or it cannot be made;
    // the keys that can be typed still can.
    virtual bool makeKeyboard(const QList<QKeyCombination> &keys, QString *why)
    {
        Q_UNUSED(keys);
        Q_UNUSED(why);
        return true;
    }

    // Moves the pointer by so many pixels, as a mouse moved by hand would.
    virtual void move(int dx, int dy) = 0;
    virtual void setLeftButton(bool down) = 0;
    // Presses a key with its modifiers (the modifiers first), or lets go of them (the key
    // first). False when this keyboard has no such key.
    virtual bool setKey(QKeyCombination key, bool down) = 0;
    // Calls `pressed` on each press of PauseKey until unwatchPauseKey(); false, with why, when
    // another program holds that key. Held only while the glove moves the pointer, so that
    // the key stays other programs' the rest of the time.
    virtual bool watchPauseKey(std::function<void()> pressed, QString *why) = 0;
    virtual void unwatchPauseKey() = 0;
};

#endif // POINTERDEVICE_H
