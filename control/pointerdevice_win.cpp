/*
 * Windows backend: it moves the pointer and types keys through SendInput, turning Qt keys into
 * virtual-key codes, and it registers Ctrl+Alt+P as a hot key for the whole session. The WM_HOTKEY
 * message lands on the application's event loop, where this object, installed as a native event
 * filter, catches it and calls the stored callback. watchPauseKey registers the key before it
 * installs the filter, and unwatchPauseKey undoes both. An empty callback means nothing is
 * registered. open never fails, so it never writes to `why`.
 */
#include "pointerdevice.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <vector>
#include <windows.h>

namespace {

// The virtual-key code of a Qt key, and whether it is one of the extended keys (the arrows and
// the block above them) that SendInput must flag as such; 0 when the keyboard has none.
WORD virtualKeyOf(int key, bool *extended)
{
    *extended = false;
    // F1 to F24 run in one unbroken range in both Qt and Windows, so an offset is enough:
    // Qt::Key_F5 is Key_F1 + 4, which gives VK_F1 + 4, that is VK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return WORD(VK_F1 + (key - Qt::Key_F1));
    // Qt's codes for letters and digits are their uppercase ASCII codes, which are also their
    // virtual-key codes: Qt::Key_A and the A key are both 0x41.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return WORD(key);
    // Keypad Enter shares VK_RETURN with Return and differs only by the extended flag.
    const struct
    {
        int key;
        WORD virtualKey;
        bool extended;
    } named[] = {
        {Qt::Key_Space, VK_SPACE, false},   {Qt::Key_Escape, VK_ESCAPE, false},
        {Qt::Key_Tab, VK_TAB, false},       {Qt::Key_Backspace, VK_BACK, false},
        {Qt::Key_Return, VK_RETURN, false}, {Qt::Key_Enter, VK_RETURN, true},
        {Qt::Key_Pause, VK_PAUSE, false},   {Qt::Key_Print, VK_SNAPSHOT, false},
        {Qt::Key_Insert, VK_INSERT, true},  {Qt::Key_Delete, VK_DELETE, true},
        {Qt::Key_Home, VK_HOME, true},      {Qt::Key_End, VK_END, true},
        {Qt::Key_PageUp, VK_PRIOR, true},   {Qt::Key_PageDown, VK_NEXT, true},
        {Qt::Key_Left, VK_LEFT, true},      {Qt::Key_Up, VK_UP, true},
        {Qt::Key_Right, VK_RIGHT, true},    {Qt::Key_Down, VK_DOWN, true},
        {Qt::Key_Menu, VK_APPS, true},
    };
    // A key not in the table falls through to the layout lookup below.
    for (const auto &n : named) {
        if (n.key == key) {
            *extended = n.extended;
            return n.virtualKey;
        }
    }
    // Punctuation: where this keyboard layout has it.
    const SHORT scan = key < 0x100 ? VkKeyScanW(wchar_t(key)) : -1;
    // VkKeyScanW puts the virtual key in the low byte and the shift state the character needs in
    // the high byte; only the low byte is kept. It returns -1 when no key of the layout gives the
    // character, and codes of 0x100 and up are not characters, so both give 0.
    return scan == -1 ? 0 : WORD(scan & 0xFF);
}

// The scan code is left 0, so Windows goes by the virtual key alone.
INPUT keyInput(WORD virtualKey, bool down, bool extended)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // For example, Left going up gets KEYEVENTF_KEYUP | KEYEVENTF_EXTENDEDKEY.
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

class WindowsPointer : public PointerDevice, public QAbstractNativeEventFilter
{
public:
    // Unwatching first unregisters the hot key and takes this object out of the application's
    // filters before it is destroyed.
    ~WindowsPointer() override { unwatchPauseKey(); }

    void unwatchPauseKey() override
    {
        // An empty callback means nothing is registered, so a second call does nothing.
        if (!m_pressed)
            return;
        UnregisterHotKey(nullptr, HotKeyId);
        QCoreApplication::instance()->removeNativeEventFilter(this);
        m_pressed = {};
    }

    void move(int dx, int dy) override
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        // Without MOUSEEVENTF_ABSOLUTE these are relative steps, which the system's pointer speed
        // settings may scale.
        input.mi.dx = dx;
        input.mi.dy = dy;
        input.mi.dwFlags = MOUSEEVENTF_MOVE;
        SendInput(1, &input, sizeof input);
    }

    void setLeftButton(bool down) override
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        SendInput(1, &input, sizeof input);
    }

    // For Ctrl+Shift+Left going down, three inputs are sent: Ctrl down, Shift down, Left down
    // (extended). Going up, the order is Left up, Ctrl up, Shift up.
    bool setKey(QKeyCombination key, bool down) override
    {
        bool extended = false;
        const WORD virtualKey = virtualKeyOf(key.key(), &extended);
        if (!virtualKey)
            return false;
        const struct
        {
            Qt::KeyboardModifier modifier;
            WORD virtualKey;
        } modifiers[] = {{Qt::ControlModifier, VK_CONTROL},
                         {Qt::ShiftModifier, VK_SHIFT},
                         {Qt::AltModifier, VK_MENU},
                         {Qt::MetaModifier, VK_LWIN}};
        // As typed: the modifiers down first and up last.
        std::vector<INPUT> inputs;
        if (!down)
            inputs.push_back(keyInput(virtualKey, false, extended));
        for (const auto &m : modifiers)
            if (key.keyboardModifiers() & m.modifier)
                inputs.push_back(keyInput(m.virtualKey, down, m.virtualKey == VK_LWIN));
        if (down)
            inputs.push_back(keyInput(virtualKey, true, extended));
        // All inputs go in one SendInput call, so they arrive together in this order.
        SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
        return true;
    }

    bool watchPauseKey(std::function<void()> pressed, QString *why) override
    {
        // When already watching, the first callback stays and `pressed` is dropped.
        if (m_pressed)
            return true;
        // Posted to this thread's queue, where the event loop's filters see it.
        if (!RegisterHotKey(nullptr, HotKeyId, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'P')) {
            *why = QStringLiteral("%1 is taken by another program").arg(QLatin1String(PauseKey));
            return false;
        }
        // The callback is kept and the filter installed only after registration succeeds, so a
        // failure leaves nothing half set. MOD_NOREPEAT makes a held key post one message.
        m_pressed = std::move(pressed);
        QCoreApplication::instance()->installNativeEventFilter(this);
        return true;
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        // A WM_HOTKEY message carries in wParam the id given to RegisterHotKey. Returning false
        // hands every other message on to Qt.
        if (msg->message != WM_HOTKEY || msg->wParam != HotKeyId)
            return false;
        m_pressed();
        // True keeps the message from going further.
        return true;
    }

private:
    // The same id registers and unregisters the key.
    static constexpr int HotKeyId = 0x5647; // any number of this program's own
    std::function<void()> m_pressed;
};

} // namespace

// Nothing here can fail, so `why` stays untouched.
std::unique_ptr<PointerDevice> PointerDevice::open(QString *)
{
    return std::make_unique<WindowsPointer>();
}
