#include "pointerdevice.h"

#include "keyboardlayout_p.h"
#include "pointerdevice_p.h"
#include "uinputdevice_p.h"

#include <QKeySequence>
#include <QStringList>
#include <libevdev/libevdev.h>
#include <set>

namespace {

constexpr const char *PointerName = "Vantrel Glove Pointer";
constexpr const char *KeyboardName = "Vantrel Glove Keys";

const struct
{
    Qt::KeyboardModifier modifier;
    unsigned code;
} Modifiers[] = {{Qt::ControlModifier, KEY_LEFTCTRL},
                 {Qt::ShiftModifier, KEY_LEFTSHIFT},
                 {Qt::AltModifier, KEY_LEFTALT},
                 {Qt::MetaModifier, KEY_LEFTMETA}};

libevdev *describe(const char *name)
{
    libevdev *description = libevdev_new();
    libevdev_set_name(description, name);
    libevdev_set_id_bustype(description, BUS_VIRTUAL);
    libevdev_set_id_version(description, 1);
    return description;
}

// A mouse and a keyboard of the glove's own, made through the kernel's uinput: every program
// reads them as it reads the real ones, on Wayland, on X11 and on the console. Each exists only
// while the glove uses it, so that nothing is left in the system's list of devices otherwise.
class UinputPointer : public PointerDevice
{
public:
    QString reach() const override
    {
        return QStringLiteral("through the kernel's input devices: works in every program");
    }

    bool makePointer(bool on, QString *why) override
    {
        if (!on) {
            m_pointer.reset();
            return true;
        }
        if (m_pointer)
            return true;
        libevdev *description = describe(PointerName);
        libevdev_enable_property(description, INPUT_PROP_POINTER);
        libevdev_enable_event_type(description, EV_REL);
        libevdev_enable_event_code(description, EV_REL, REL_X, nullptr);
        libevdev_enable_event_code(description, EV_REL, REL_Y, nullptr);
        libevdev_enable_event_type(description, EV_KEY);
        for (unsigned button : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
            libevdev_enable_event_code(description, EV_KEY, button, nullptr);
        auto pointer = std::make_unique<UinputDevice>();
        const bool made = pointer->make(description, why);
        libevdev_free(description);
        if (made)
            m_pointer = std::move(pointer);
        return made;
    }

    bool makeKeyboard(const QList<QKeyCombination> &keys, QString *why) override
    {
        // Read each time: the user may have changed the layout since.
        m_layout = KeyboardLayout::session();
        std::set<unsigned> codes;
        QStringList untypable;
        for (const QKeyCombination key : keys) {
            const unsigned code = m_layout.codeOf(key.key());
            if (!code) {
                untypable << QKeySequence(key.key()).toString(QKeySequence::NativeText);
                continue;
            }
            codes.insert(code);
            for (const auto &m : Modifiers)
                if (key.keyboardModifiers() & m.modifier)
                    codes.insert(m.code);
        }
        if (codes != m_keyCodes || !m_keyboard) {
            m_keyboard.reset();
            m_keyCodes.clear();
            if (!codes.empty()) {
                libevdev *description = describe(KeyboardName);
                libevdev_enable_event_type(description, EV_KEY);
                for (unsigned code : codes)
                    libevdev_enable_event_code(description, EV_KEY, code, nullptr);
                auto keyboard = std::make_unique<UinputDevice>();
                const bool made = keyboard->make(description, why);
                libevdev_free(description);
                if (!made)
                    return false;
                m_keyboard = std::move(keyboard);
                m_keyCodes = codes;
            }
        }
        if (untypable.isEmpty())
            return true;
        *why = QStringLiteral("The keyboard layout %1 cannot type %2.")
                   .arg(m_layout.name().isEmpty() ? QStringLiteral("in use")
                                                  : QStringLiteral("\"%1\"").arg(m_layout.name()),
                        untypable.join(QLatin1String(", ")));
        return false;
    }

    void move(int dx, int dy) override
    {
        if (!m_pointer || (dx == 0 && dy == 0))
            return;
        UinputDevice::Events<3> events;
        if (dx)
            events.add(EV_REL, REL_X, dx);
        if (dy)
            events.add(EV_REL, REL_Y, dy);
        events.endReport();
        report(*m_pointer, events);
    }

    void setLeftButton(bool down) override
    {
        if (!m_pointer)
            return;
        UinputDevice::Events<2> events;
        events.add(EV_KEY, BTN_LEFT, down);
        events.endReport();
        report(*m_pointer, events);
    }

    bool setKey(QKeyCombination key, bool down) override
    {
        const unsigned code = m_layout.codeOf(key.key());
        if (!m_keyboard || !m_keyCodes.count(code))
            return false;
        // Each its own report, so that every program sees the modifiers down before the key
        // and the key up before them.
        UinputDevice::Events<2 * (std::size(Modifiers) + 1)> events;
        if (!down) {
            events.add(EV_KEY, code, 0);
            events.endReport();
        }
        for (const auto &m : Modifiers) {
            if (key.keyboardModifiers() & m.modifier) {
                events.add(EV_KEY, m.code, down);
                events.endReport();
            }
        }
        if (down) {
            events.add(EV_KEY, code, 1);
            events.endReport();
        }
        report(*m_keyboard, events);
        return true;
    }

    bool watchPauseKey(std::function<void()> pressed, QString *why) override
    {
        // Only X11 lets a program take a key for itself wherever the focus is.
        if (isWaylandSession()) {
            *why = QStringLiteral("Wayland lets no program take a key for itself");
            return false;
        }
        if (!m_x11) {
            QString noX11;
            m_x11 = openX11Pointer(&noX11);
            if (!m_x11) {
                *why = QStringLiteral("there is no X11 session to take it from");
                return false;
            }
        }
        return m_x11->watchPauseKey(std::move(pressed), why);
    }

    void unwatchPauseKey() override
    {
        if (m_x11)
            m_x11->unwatchPauseKey();
    }

private:
    template <std::size_t Most>
    static void report(UinputDevice &device, const UinputDevice::Events<Most> &events)
    {
        // A device made by this process takes a report at once or not at all; a report that
        // fails leaves the device as it was, and the next one says where the glove is.
        QString ignored;
        device.report(events, &ignored);
    }

    std::unique_ptr<UinputDevice> m_pointer;
    std::unique_ptr<UinputDevice> m_keyboard;
    std::set<unsigned> m_keyCodes;
    KeyboardLayout m_layout;
    std::unique_ptr<PointerDevice> m_x11;
};

} // namespace

std::unique_ptr<PointerDevice> PointerDevice::open(QString *why)
{
    // VANTREL_INPUT=kernel or =x11 takes one way alone, to try each.
    const QByteArray chosen = qgetenv("VANTREL_INPUT");
    const bool wayland = isWaylandSession();
    QString noKernel, noX11;
    if (chosen != "x11" && UinputDevice::canMake(&noKernel))
        return std::make_unique<UinputPointer>();
    if (chosen != "kernel" && !wayland)
        if (auto x11 = openX11Pointer(&noX11))
            return x11;
    if (wayland)
        *why = QStringLiteral("This is a Wayland session, where only a device of the glove's "
                              "own, made through the kernel's uinput, reaches other programs. %1")
                   .arg(chosen == "x11" ? QStringLiteral("VANTREL_INPUT=x11 leaves that way out.")
                                        : noKernel);
    else if (chosen == "x11")
        *why = noX11;
    else if (chosen == "kernel")
        *why = noKernel;
    else
        *why = QStringLiteral("%1 Nor is X11's way open, which reaches X11 programs only: %2")
                   .arg(noKernel, noX11);
    return nullptr;
}
