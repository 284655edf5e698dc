/*
 * X11 backend: XTest fakes pointer motion, the left button and keys on a Display connection of its
 * own, and each call is flushed at once. The pause key is grabbed on the root window, once for
 * each state of Caps Lock and Num Lock. A grab that another client already holds is detected by a
 * temporary error handler between two synchronous round trips. Once grabbed, a QSocketNotifier on
 * the connection's socket wakes readEvents, which drains the queue and calls the callback once per
 * press. isWaylandSession reads the environment, and openX11Pointer opens the connection and
 * checks for XTest.
 */
#include "pointerdevice.h"

#include "keyboardlayout_p.h"
#include "pointerdevice_p.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Kept at namespace scope because an Xlib error handler receives no pointer of the caller's own.
bool grabFailed = false;

// XGrabKey fails with BadAccess when another client holds the same combination. The `||` keeps the
// flag set across the four grabs, and other errors are passed over. Installing this handler also
// keeps Xlib's default handler, which ends the program, from running.
int noteGrabFailure(Display *, XErrorEvent *error)
{
    grabFailed = grabFailed || error->error_code == BadAccess;
    return 0;
}

// Through a connection of its own to the X server, so that what it sends never waits behind
// the window's painting, and the grabbed key's events come here and not to the window.
class X11Pointer : public PointerDevice
{
public:
    // Takes ownership of the connection, which the destructor closes.
    explicit X11Pointer(Display *display) : m_display(display) {}

    QString reach() const override
    {
        return QStringLiteral("through X11: reaches X11 programs only");
    }
    ~X11Pointer() override
    {
        // The notifier goes before the connection closes, so it never watches a closed socket.
        m_keys.reset();
        XCloseDisplay(m_display);
    }

    void unwatchPauseKey() override
    {
        if (!m_keys)
            return;
        // Reading stops first, then the key is released, and the flush sends the ungrab to the
        // server right away.
        m_keys.reset();
        grab(false);
        XFlush(m_display);
        m_pressed = {};
    }

    void move(int dx, int dy) override
    {
        // Xlib buffers requests, so each fake event is flushed to reach the server now;
        // CurrentTime means no delay.
        XTestFakeRelativeMotionEvent(m_display, dx, dy, CurrentTime);
        XFlush(m_display);
    }

    void setLeftButton(bool down) override
    {
        // Button1 is the left button.
        XTestFakeButtonEvent(m_display, Button1, down, CurrentTime);
        XFlush(m_display);
    }

    bool setKey(QKeyCombination key, bool down) override
    {
        // 0 when no key of the current keymap gives that keysym; then nothing is sent.
        const KeyCode code = XKeysymToKeycode(m_display, KeyboardLayout::keysymOf(key.key()));
        if (!code)
            return false;
        const struct
        {
            Qt::KeyboardModifier modifier;
            KeySym keysym;
        } modifiers[] = {{Qt::ControlModifier, XK_Control_L},
                         {Qt::ShiftModifier, XK_Shift_L},
                         {Qt::AltModifier, XK_Alt_L},
                         {Qt::MetaModifier, XK_Super_L}};
        // The order matches the Windows backend: modifiers go down before the key, and the key
        // comes up before them.
        if (!down)
            XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        for (const auto &m : modifiers)
            if (key.keyboardModifiers() & m.modifier)
                XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, m.keysym), down,
                                  CurrentTime);
        if (down)
            XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XFlush(m_display);
        return true;
    }

    bool watchPauseKey(std::function<void()> pressed, QString *why) override
    {
        // When already watching, the first callback stays.
        if (m_keys)
            return true;
        // Kept so that ungrabbing and readEvents match the same keycode.
        m_pauseKey = XKeysymToKeycode(m_display, XK_p);
        // The first XSync delivers errors from earlier requests to the previous handler. The
        // second waits until the server has answered the grabs, so their errors arrive while
        // noteGrabFailure is installed.
        XSync(m_display, False);
        grabFailed = false;
        const auto previous = XSetErrorHandler(noteGrabFailure);
        grab(true);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        // Some lock states may have been grabbed before one failed, so all four are released.
        if (grabFailed) {
            grab(false);
            *why = QStringLiteral("%1 is taken by another program").arg(QLatin1String(PauseKey));
            return false;
        }
        // A key held down repeats as presses alone, not as a release and a press each time.
        XkbSetDetectableAutoRepeat(m_display, True, nullptr);
        m_pressed = std::move(pressed);
        m_keys =
            std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
        QObject::connect(m_keys.get(), &QSocketNotifier::activated, [this] { readEvents(); });
        return true;
    }

private:
    void grab(bool on)
    {
        // A grab matches the modifier state exactly, so Ctrl+Alt+P with Caps Lock on arrives as
        // ControlMask | Mod1Mask | LockMask and needs a grab of its own. That makes four grabs in
        // all.
        const Window root = DefaultRootWindow(m_display);
        // Caps Lock and Num Lock on or off: each is a grab of its own.
        for (unsigned lock :
             {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) {
            if (on)
                XGrabKey(m_display, m_pauseKey, ControlMask | Mod1Mask | lock, root, True,
                         GrabModeAsync, GrabModeAsync);
            else
                XUngrabKey(m_display, m_pauseKey, ControlMask | Mod1Mask | lock, root);
        }
    }

    void readEvents()
    {
        // A single wakeup can bring several events, and Xlib may already have read some in, so the
        // queue is drained until XPending reports none.
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.xkey.keycode != m_pauseKey)
                continue;
            // With auto-repeat detectable, a held key sends presses without releases. m_keyDown
            // makes a held key call the callback once; a release followed by a new press calls it
            // again.
            if (event.type == KeyPress && !m_keyDown && m_pressed)
                m_pressed();
            m_keyDown = event.type == KeyPress;
        }
    }

    Display *m_display;
    std::unique_ptr<QSocketNotifier> m_keys;
    // 0 until watchPauseKey looks the key up.
    KeyCode m_pauseKey = 0;
    bool m_keyDown = false;
    std::function<void()> m_pressed;
};

} // namespace

bool isWaylandSession()
{
    // Either variable is enough to count the session as Wayland.
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

std::unique_ptr<PointerDevice> openX11Pointer(QString *why)
{
    // A null name makes Xlib use the DISPLAY variable.
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        *why = QStringLiteral("The X display '%1' cannot be reached.")
                   .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")));
        return nullptr;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // Every fake event goes through XTest, so without it there is nothing to offer.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        *why = QStringLiteral("The X server lacks the XTest extension, through which a "
                              "program moves the pointer.");
        return nullptr;
    }
    return std::make_unique<X11Pointer>(display);
}
