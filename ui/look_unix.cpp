/*
 * The sans-serif families for Linux, the classic one first.
 */
#include "look.h"

QFont Look::sansSerifFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    return font;
}
