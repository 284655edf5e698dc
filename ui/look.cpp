/*
 * Builds the fonts the windows share and sets the application's style, default font and a widget's
 * background colour. Each font is asked for in a list of families, best first, then given a style
 * hint, a size in pixels from points and a weight through one helper.
 */
#include "look.h"

#include "twips.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The size is set in pixels from points, so it does not follow the screen's own point size.
QFont sized(QFont font, QFont::StyleHint hint, double points, QFont::Weight weight)
{
    font.setStyleHint(hint, font.styleStrategy()); // which would otherwise become the default
    font.setPixelSize(pointsToPixels(points));
    font.setWeight(weight);
    return font;
}

QFont fontOf(const QStringList &families, QFont::StyleHint hint, double points,
             QFont::Weight weight = QFont::Normal)
{
    QFont font;
    // The first of these families that is installed is used; the style hint chooses a font when
    // none is.
    font.setFamilies(families);
    return sized(font, hint, points, weight);
}

} // namespace

namespace Look {

QFont defaultFont()
{
    return sized(sansSerifFont(), QFont::SansSerif, 8.25, QFont::Normal);
}

QFont boldDefaultFont()
{
    QFont font = defaultFont();
    font.setBold(true);
    return font;
}

QFont frameCaptionFont()
{
    QFont font = fontOf({QStringLiteral("Fixedsys"), QStringLiteral("Liberation Mono"),
                         QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New")},
                        QFont::TypeWriter, 9, QFont::Bold);
    // Fixed pitch is asked for as well, in case none of the families is installed.
    font.setFixedPitch(true);
    return font;
}

QFont aboutTitleFont()
{
    return fontOf(
        {QStringLiteral("Arial Black"), QStringLiteral("Lato"), QStringLiteral("DejaVu Sans")},
        QFont::SansSerif, 15.75, QFont::Black);
}

void applyToApplication()
{
    // Fusion, so the windows are drawn alike on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(defaultFont());
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without autofill the Window colour in the palette is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace Look
