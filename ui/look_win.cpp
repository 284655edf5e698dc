#include "look.h"

QFont Look::sansSerifFont()
{
    // Microsoft Sans Serif is the scalable MS Sans Serif every Windows since 2000 has; the
    // bitmap MS Sans Serif does not scale with the screen. Wine shows Qt the host's fonts
    // only, so the Linux ones follow.
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                      QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    // Drawn without antialiasing, as Windows does where font smoothing is off (Wine's
    // default), Liberation Sans's capital I at 11 pixels leaves no ink at all.
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
