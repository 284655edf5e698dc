#ifndef KEYBOARDLAYOUT_P_H
#define KEYBOARDLAYOUT_P_H

#include <QString>
#include <cstdint>
#include <memory>

struct xkb_keymap;

// Where a key sits on the user's keyboard layout. A keyboard made through the kernel sends
// key positions, not characters: on a German layout the position a US keyboard calls Y types
// Z. So a key chosen by what it types is looked up in the session's own keymap.
class KeyboardLayout
{
public:
    // The session's layout: the X server's (XWayland's too) where one can be reached, else
    // the system's default keyboard (/etc/default/keyboard), else US English.
    static KeyboardLayout session();
    // A layout by its XKB names ("de", "fr" with "bepo"); US English when there is none such.
    static KeyboardLayout named(const QString &layout, const QString &variant = {});

    // The kernel's code (KEY_*) of the key that types `key`, a Qt::Key without modifiers; 0
    // when this layout cannot type it. Keys that type no character (Space, the arrows, the
    // F-keys, Enter, Escape) sit in the same place on every layout.
    unsigned codeOf(int key) const;
    // The X keysym of a Qt key, 0 when there is none.
    static std::uint32_t keysymOf(int key);
    // Its name, as XKB gives it ("German"), for what is said to the user.
    QString name() const;

private:
    std::shared_ptr<xkb_keymap> m_keymap;
    unsigned m_layout = 0;
};

#endif // KEYBOARDLAYOUT_P_H
