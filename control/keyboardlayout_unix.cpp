/*
 * Finds the kernel key code that types a Qt key on a keyboard layout. Keys without a character
 * come from a fixed table; the rest become an X keysym that is searched for in an xkbcommon
 * keymap. session() takes the keymap from the X server, then from /etc/default/keyboard, then from
 * xkbcommon's default names. Copies share the keymap through shared_ptr, with m_layout picking the
 * layout inside it.
 */
#include "keyboardlayout_p.h"

#include <QFile>
#include <QRegularExpression>
#include <Qt>
#include <linux/input-event-codes.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// X keycodes are the kernel's plus 8.
constexpr unsigned KeycodeOffset = 8;

// Keys that type no character: the same position on every layout.
unsigned fixedCodeOf(int key)
{
    // F1 to F10 run on together in both Qt and the kernel, and so do F13 to F24; F11 and F12 do
    // not follow F10 among the kernel's codes, so they come from the table.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
        return KEY_F1 + unsigned(key - Qt::Key_F1);
    if (key >= Qt::Key_F13 && key <= Qt::Key_F24)
        return KEY_F13 + unsigned(key - Qt::Key_F13);
    const struct
    {
        int key;
        unsigned code;
    } fixed[] = {
        {Qt::Key_F11, KEY_F11},       {Qt::Key_F12, KEY_F12},
        {Qt::Key_Space, KEY_SPACE},   {Qt::Key_Escape, KEY_ESC},
        {Qt::Key_Tab, KEY_TAB},       {Qt::Key_Backspace, KEY_BACKSPACE},
        {Qt::Key_Return, KEY_ENTER},  {Qt::Key_Enter, KEY_KPENTER},
        {Qt::Key_Insert, KEY_INSERT}, {Qt::Key_Delete, KEY_DELETE},
        {Qt::Key_Pause, KEY_PAUSE},   {Qt::Key_Print, KEY_SYSRQ},
        {Qt::Key_Home, KEY_HOME},     {Qt::Key_End, KEY_END},
        {Qt::Key_Left, KEY_LEFT},     {Qt::Key_Up, KEY_UP},
        {Qt::Key_Right, KEY_RIGHT},   {Qt::Key_Down, KEY_DOWN},
        {Qt::Key_PageUp, KEY_PAGEUP}, {Qt::Key_PageDown, KEY_PAGEDOWN},
        {Qt::Key_Menu, KEY_COMPOSE},
    };
    for (const auto &f : fixed)
        if (f.key == key)
            return f.code;
    // 0 means not fixed; codeOf() then looks the key up in the keymap.
    return 0;
}

std::shared_ptr<xkb_context> newContext()
{
    // Empty when xkbcommon cannot make a context; session() and named() check for that.
    return {xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref};
}

std::shared_ptr<xkb_keymap> keymapFromNames(xkb_context *context, const QByteArray &layout,
                                            const QByteArray &variant, const QByteArray &model,
                                            const QByteArray &options)
{
    // An empty name is passed as null, so xkbcommon uses its default for that field; the rules are
    // always left to the default.
    const auto orNull = [](const QByteArray &value) {
        return value.isEmpty() ? nullptr : value.constData();
    };
    const xkb_rule_names names = {nullptr, orNull(model), orNull(layout), orNull(variant),
                                  orNull(options)};
    return {xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
            xkb_keymap_unref};
}

// The keymap of the X server and the layout in use there, as the window system's keyboard
// types it under X11 and under XWayland alike.
std::shared_ptr<xkb_keymap> keymapOfDisplay(xkb_context *context, unsigned *layout)
{
    // Without DISPLAY no connection is tried, and session() falls back to the system file.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    // The connection is closed on every return.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) ||
        !xkb_x11_setup_xkb_extension(
            connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const std::int32_t keyboard = xkb_x11_get_core_keyboard_device_id(connection.get());
    if (keyboard < 0)
        return nullptr;
    std::shared_ptr<xkb_keymap> keymap(xkb_x11_keymap_new_from_device(context, connection.get(),
                                                                      keyboard,
                                                                      XKB_KEYMAP_COMPILE_NO_FLAGS),
                                       xkb_keymap_unref);
    if (!keymap)
        return nullptr;
    // The layout in effect on the keyboard now; without a state, *layout keeps what the caller
    // set.
    if (xkb_state *state =
            xkb_x11_state_new_from_device(keymap.get(), connection.get(), keyboard)) {
        *layout = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(state);
    }
    return keymap;
}

// Debian's keyboard for the console and new sessions, as the installer or
// dpkg-reconfigure keyboard-configuration set it.
std::shared_ptr<xkb_keymap> keymapOfSystem(xkb_context *context)
{
    QFile file(QStringLiteral("/etc/default/keyboard"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return nullptr;
    QHash<QByteArray, QByteArray> values;
    // Matches lines such as XKBLAYOUT="de", with or without quotes; comment lines do not start
    // with XKB and are skipped.
    static const QRegularExpression assignment(QStringLiteral("^\\s*(XKB\\w+)=\"?([^\"]*)\"?"));
    while (!file.atEnd()) {
        const auto match = assignment.match(QString::fromUtf8(file.readLine()));
        if (match.hasMatch())
            values.insert(match.captured(1).toLatin1(), match.captured(2).trimmed().toLatin1());
    }
    // Without a layout the file gives no keymap, and session() falls back further.
    if (values.value("XKBLAYOUT").isEmpty())
        return nullptr;
    return keymapFromNames(context, values.value("XKBLAYOUT"), values.value("XKBVARIANT"),
                           values.value("XKBMODEL"), values.value("XKBOPTIONS"));
}

} // namespace

KeyboardLayout KeyboardLayout::session()
{
    KeyboardLayout found;
    const auto context = newContext();
    // With no context the keymap stays empty and codeOf() answers only fixed keys.
    if (!context)
        return found;
    found.m_keymap = keymapOfDisplay(context.get(), &found.m_layout);
    if (!found.m_keymap) {
        // A system keymap is used at its first layout.
        found.m_layout = 0;
        found.m_keymap = keymapOfSystem(context.get());
    }
    if (!found.m_keymap)
        found.m_keymap = keymapFromNames(context.get(), {}, {}, {}, {});
    return found;
}

KeyboardLayout KeyboardLayout::named(const QString &layout, const QString &variant)
{
    KeyboardLayout found;
    // A layout xkbcommon cannot compile leaves the keymap empty, so codeOf() answers only fixed
    // keys.
    if (const auto context = newContext())
        found.m_keymap =
            keymapFromNames(context.get(), layout.toLatin1(), variant.toLatin1(), {}, {});
    return found;
}

std::uint32_t KeyboardLayout::keysymOf(int key)
{
    // Qt's F-keys run on to F35, as the F keysyms do.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XKB_KEY_F1 + std::uint32_t(key - Qt::Key_F1);
    // Qt's letter keys are capitals; the lowercase keysym is the one a key types unshifted, so the
    // search finds it at level 0.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XKB_KEY_a + std::uint32_t(key - Qt::Key_A);
    // Latin-1 keys are their own keysyms.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return std::uint32_t(key);
    const struct
    {
        int key;
        std::uint32_t keysym;
    } named[] = {
        {Qt::Key_Escape, XKB_KEY_Escape},
        {Qt::Key_Tab, XKB_KEY_Tab},
        {Qt::Key_Backspace, XKB_KEY_BackSpace},
        {Qt::Key_Return, XKB_KEY_Return},
        {Qt::Key_Enter, XKB_KEY_KP_Enter},
        {Qt::Key_Insert, XKB_KEY_Insert},
        {Qt::Key_Delete, XKB_KEY_Delete},
        {Qt::Key_Pause, XKB_KEY_Pause},
        {Qt::Key_Print, XKB_KEY_Print},
        {Qt::Key_Home, XKB_KEY_Home},
        {Qt::Key_End, XKB_KEY_End},
        {Qt::Key_Left, XKB_KEY_Left},
        {Qt::Key_Up, XKB_KEY_Up},
        {Qt::Key_Right, XKB_KEY_Right},
        {Qt::Key_Down, XKB_KEY_Down},
        {Qt::Key_PageUp, XKB_KEY_Prior},
        {Qt::Key_PageDown, XKB_KEY_Next},
        {Qt::Key_Menu, XKB_KEY_Menu},
    };
    for (const auto &n : named)
        if (n.key == key)
            return n.keysym;
    return XKB_KEY_NoSymbol;
}

unsigned KeyboardLayout::codeOf(int key) const
{
    // Fixed keys come first, so they work even without a keymap.
    if (const unsigned fixed = fixedCodeOf(key))
        return fixed;
    const std::uint32_t keysym = keysymOf(key);
    if (!m_keymap || keysym == XKB_KEY_NoSymbol)
        return 0;
    // The key that types it unshifted before one that needs Shift or AltGr.
    xkb_keymap *keymap = m_keymap.get();
    for (xkb_level_index_t level = 0; level < 4; ++level) {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
             code <= xkb_keymap_max_keycode(keymap); ++code) {
            // X keycodes below 8 have no kernel code.
            if (code < KeycodeOffset ||
                level >= xkb_keymap_num_levels_for_key(keymap, code, m_layout))
                continue;
            const xkb_keysym_t *syms = nullptr;
            const int count =
                xkb_keymap_key_get_syms_by_level(keymap, code, m_layout, level, &syms);
            for (int i = 0; i < count; ++i)
                if (syms[i] == keysym)
                    return code - KeycodeOffset;
        }
    }
    return 0;
}

QString KeyboardLayout::name() const
{
    // Empty when there is no keymap or the layout index has no name.
    const char *name = m_keymap ? xkb_keymap_layout_get_name(m_keymap.get(), m_layout) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}
