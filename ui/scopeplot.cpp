#include "scopeplot.h"

#include "handshapes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int LeftMargin = 40;
constexpr int RightMargin = 10;
constexpr int TopMargin = 8;
constexpr int ShapeBand = 18;
constexpr int TimeLabels = 18;
// Down to a few samples across, up to all of it.
constexpr double ShortestView = 0.02;

// The step of the time grid: 1, 2 or 5 times a power of ten, at least `least` seconds.
double niceStep(double least)
{
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= least)
            return step * power;
    return 10 * power;
}

QString secondsText(double seconds, double step)
{
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step)));
    return QStringLiteral("%1 s").arg(std::abs(seconds) < step / 2 ? 0.0 : seconds, 0, 'f',
                                      decimals);
}

} // namespace

ScopePlot::ScopePlot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picScope"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 160);
    setAccessibleName(QStringLiteral("Scope"));
}

QString ScopePlot::channelName(int channel)
{
    static const char *const names[Channels] = {"Thumb", "Index", "Middle",  "Ring",
                                                "Roll",  "Pitch", "Input 1", "Input 2"};
    return QString::fromLatin1(names[channel]);
}

QColor ScopePlot::channelColour(int channel)
{
    // Apart from each other on a white ground, and for the commonest colour blindness too.
    static const QColor colours[Channels] = {
        QColor(200, 30, 30), QColor(0, 114, 178),  QColor(0, 158, 115), QColor(204, 121, 167),
        QColor(230, 159, 0), QColor(86, 180, 233), QColor(60, 60, 60),  QColor(150, 130, 0),
    };
    return colours[channel];
}

QSize ScopePlot::sizeHint() const
{
    return {800, 400};
}

void ScopePlot::setHistory(const ReadingHistory *history)
{
    m_history = history;
    update();
}

void ScopePlot::setView(double from, double to)
{
    m_from = from;
    m_to = std::max(to, from + 1e-6);
    // A live picture scrolls under a grid that stays: only the traces and the shapes' band
    // are painted again.
    if (backgroundKey() == m_backgroundKey)
        update(changingArea());
    else
        update();
}

ScopePlot::BackgroundKey ScopePlot::backgroundKey() const
{
    return {size(), m_units, std::llround((m_from - m_timeZero) * 1e6),
            std::llround((m_to - m_timeZero) * 1e6)};
}

QRect ScopePlot::changingArea() const
{
    return plotArea().adjusted(0, 0, 0, ShapeBand);
}

void ScopePlot::setTimeZero(double seconds)
{
    m_timeZero = seconds;
}

void ScopePlot::showAll()
{
    if (!m_history || m_history->isEmpty())
        return;
    const double first = m_history->secondsAt(0);
    const double last = m_history->secondsAt(m_history->size() - 1);
    setView(first, std::max(last, first + ShortestView));
    emit viewChanged();
}

void ScopePlot::setUnits(Units units)
{
    m_units = units;
    update();
}

void ScopePlot::setChannelShown(int channel, bool shown)
{
    m_shown[std::size_t(channel)] = shown;
    update();
}

void ScopePlot::setUnfilteredShown(bool shown)
{
    m_unfiltered = shown;
    update();
}

void ScopePlot::setExplorable(bool explorable)
{
    m_explorable = explorable;
}

QRect ScopePlot::plotArea() const
{
    return QRect(LeftMargin, TopMargin, std::max(1, width() - LeftMargin - RightMargin),
                 std::max(1, height() - TopMargin - ShapeBand - TimeLabels));
}

double ScopePlot::yOf(double value) const
{
    const QRect area = plotArea();
    const double top = m_units == Units::Raw ? 255 : 1;
    return area.top() + (1 - value / top) * (area.height() - 1);
}

int ScopePlot::xOf(double seconds) const
{
    const QRect area = plotArea();
    return area.left() + int(std::floor((seconds - m_from) / (m_to - m_from) * area.width()));
}

double ScopePlot::secondsAtX(int x) const
{
    const QRect area = plotArea();
    return m_from + (x - area.left() + 0.5) * (m_to - m_from) / area.width();
}

int ScopePlot::traceOf(int channel, bool unfiltered) const
{
    if (m_units == Units::Raw || channel >= HandPose::Channels)
        return channel;
    return (unfiltered ? ReadingHistory::FirstUnfiltered : ReadingHistory::FirstHand) + channel;
}

double ScopePlot::scaleOf(int trace) const
{
    // The inputs have no calibration: in the hand's units they are their share of the range.
    return m_units == Units::Hand && trace < ReadingHistory::FirstHand ? 1 / 256.0 : 1;
}

void ScopePlot::paintEvent(QPaintEvent *event)
{
    const QRect area = plotArea();
    // The grid and its labels change only with the size, the units and the stretch of time
    // shown, which a live picture keeps as it scrolls: drawn once, copied for each frame.
    const BackgroundKey key = backgroundKey();
    if (key != m_backgroundKey) {
        m_background = QImage(size(), QImage::Format_RGB32);
        QPainter background(&m_background);
        background.fillRect(rect(), palette().window());
        background.fillRect(area, Qt::white);
        drawGrid(background, area);
        m_backgroundKey = key;
        m_frame = QImage();
    }
    QPainter painter(this);
    if (!m_history || m_history->isEmpty()) {
        painter.drawImage(0, 0, m_background);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("Waiting for the glove"));
        return;
    }
    // The frame is the background with the traces on it: the pixels the last frame's traces
    // took are given back to the background, a few for each column, not the whole picture.
    if (m_frame.isNull()) {
        m_frame = m_background.copy();
    } else {
        auto *frame = reinterpret_cast<QRgb *>(m_frame.bits());
        const auto *background = reinterpret_cast<const QRgb *>(m_background.constBits());
        const qsizetype stride = m_frame.bytesPerLine() / qsizetype(sizeof(QRgb));
        for (const DrawnSpan &span : m_drawn)
            for (qsizetype at = span.from * stride + span.x; at <= span.to * stride + span.x;
                 at += stride)
                frame[at] = background[at];
    }
    m_drawn.clear();
    const QRect changing = changingArea();
    m_rowAtZero = area.top() + area.height() - 1;
    m_rowsPerUnit = (area.height() - 1) / (m_units == Units::Raw ? 255.0 : 1.0);
    m_history->columnBounds(m_from, m_to, std::size_t(area.width()), m_bounds);
    if (m_unfiltered && m_units == Units::Hand)
        for (int channel = 0; channel < HandPose::Channels; ++channel)
            if (m_shown[std::size_t(channel)]) {
                // A third of the colour on white.
                const QColor colour = channelColour(channel);
                const auto faint = [](int c) { return 255 - (255 - c) / 3; };
                drawTrace(area, traceOf(channel, true),
                          qRgb(faint(colour.red()), faint(colour.green()), faint(colour.blue())));
            }
    for (int channel = 0; channel < Channels; ++channel)
        if (m_shown[std::size_t(channel)])
            drawTrace(area, traceOf(channel, false), channelColour(channel).rgb());
    if (event->rect() == changing)
        painter.drawImage(changing.topLeft(), m_frame, changing);
    else
        painter.drawImage(0, 0, m_frame);
    drawShapes(painter, QRect(area.left(), area.bottom() + 1, area.width(), ShapeBand));
    if (m_pointerX >= area.left() && m_pointerX <= area.right()) {
        painter.setPen(QPen(QColor(0, 0, 0, 120), 1, Qt::DashLine));
        painter.drawLine(m_pointerX, area.top(), m_pointerX, area.bottom());
        // Live, the picture moves under a still pointer: what it points at is read again
        // with each frame.
        if (!m_explorable)
            emit pointedAt(secondsAtX(m_pointerX));
    }
}

void ScopePlot::drawGrid(QPainter &painter, const QRect &area)
{
    const QColor grid(225, 225, 225);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // The value axis: quarters of the range.
    const bool raw = m_units == Units::Raw;
    for (int q = 0; q <= 4; ++q) {
        const double value = raw ? std::min(255, 64 * q) : q / 4.0;
        const int y = int(std::lround(yOf(value)));
        painter.setPen(grid);
        painter.drawLine(area.left(), y, area.right(), y);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString label = raw ? QString::number(int(value)) : QString::number(value);
        painter.drawText(QRect(0, y - metrics.height() / 2, LeftMargin - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    // Where a finger counts as bent and as straight again, in the hand's units.
    if (!raw) {
        painter.setPen(QPen(QColor(200, 160, 160), 1, Qt::DashLine));
        for (const double threshold : {FingerState::StraightBelow, FingerState::BentAbove}) {
            const int y = int(std::lround(yOf(threshold)));
            painter.drawLine(area.left(), y, area.right(), y);
        }
    }
    // The time axis: a line at least every 70 pixels apart.
    const double step = niceStep((m_to - m_from) * 70 / area.width());
    const int labelTop = area.bottom() + ShapeBand + 2;
    for (double t = std::ceil((m_from - m_timeZero) / step) * step; t + m_timeZero <= m_to;
         t += step) {
        const int x = xOf(t + m_timeZero);
        painter.setPen(grid);
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x - 40, labelTop, 80, metrics.height()), Qt::AlignHCenter,
                         secondsText(t, step));
    }
}

void ScopePlot::drawTrace(const QRect &area, int trace, QRgb colour)
{
    m_history->fillColumns(trace, m_bounds, m_columns);
    const double scale = scaleOf(trace);
    // Written straight into the frame's pixels: a column at a time, from its lowest to its
    // highest value, joined to the column before; where columns hold no sample (zoomed in
    // past the samples), the join is a line across them.
    auto *bits = reinterpret_cast<QRgb *>(m_frame.bits());
    const qsizetype stride = m_frame.bytesPerLine() / qsizetype(sizeof(QRgb));
    const double rowsPerUnit = m_rowsPerUnit * scale;
    const auto rowOf = [&](float value) {
        return std::clamp(int(m_rowAtZero - value * rowsPerUnit + 0.5), area.top(), area.bottom());
    };
    const auto fill = [&](int x, int from, int to) {
        if (from > to)
            std::swap(from, to);
        m_drawn.push_back({x, from, to});
        for (QRgb *pixel = bits + from * stride + x; from <= to; ++from, pixel += stride)
            *pixel = colour;
    };
    int lastX = -1, lastY = 0;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const ReadingHistory::Column &column = m_columns[c];
        if (column.isEmpty())
            continue;
        const int x = area.left() + int(c);
        const int first = rowOf(column.first);
        if (lastX >= 0) {
            for (int between = lastX + 1; between < x; ++between) {
                const int y = lastY + (first - lastY) * (between - lastX) / (x - lastX);
                fill(between, lastY, y);
                lastY = y;
            }
            fill(x, lastY, first);
        }
        fill(x, rowOf(column.low), rowOf(column.high));
        lastX = x;
        lastY = rowOf(column.last);
    }
}

void ScopePlot::drawShapes(QPainter &painter, const QRect &band)
{
    const std::size_t begin = m_bounds.front(), end = m_bounds.back();
    const QString *held = nullptr;
    std::size_t since = begin;
    const auto drawRun = [&](std::size_t until) {
        if (!held || held->isEmpty())
            return;
        const int left = std::max(band.left(), xOf(m_history->secondsAt(since)));
        const int right = std::min(band.right(), xOf(m_history->secondsAt(until - 1)));
        const QRect run(left, band.top() + 2, std::max(1, right - left + 1), band.height() - 4);
        painter.fillRect(run, QColor::fromHsv(int(qHash(*held) % 360), 60, 235));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(run.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(*held, Qt::ElideRight, run.width() - 4));
    };
    // The names are kept once each, so a change of shape is a change of address.
    for (std::size_t i = begin; i < end; ++i) {
        const QString *shape = &m_history->shapeAt(i);
        if (shape == held)
            continue;
        drawRun(i);
        held = shape;
        since = i;
    }
    drawRun(end);
}

QString ScopePlot::readingAt(double seconds) const
{
    if (!m_history)
        return QString();
    const auto at = m_history->lastAtOrBefore(seconds);
    if (!at)
        return QString();
    const std::size_t i = *at;
    QStringList parts{QStringLiteral("%1 s").arg(m_history->secondsAt(i) - m_timeZero, 0, 'f', 3)};
    for (int channel = 0; channel < Channels; ++channel) {
        if (!m_shown[std::size_t(channel)])
            continue;
        const int trace = traceOf(channel, false);
        const double value = m_history->value(trace, i) * scaleOf(trace);
        parts << QStringLiteral("%1 %2").arg(
            channelName(channel),
            m_units == Units::Raw ? QString::number(int(value)) : QString::number(value, 'f', 3));
    }
    if (!m_history->shapeAt(i).isEmpty())
        parts << m_history->shapeAt(i);
    return parts.join(QStringLiteral(", "));
}

bool ScopePlot::mayExplore()
{
    if (!m_explorable)
        emit exploreRequested();
    return m_explorable && m_history && !m_history->isEmpty();
}

void ScopePlot::explore(double from, double to)
{
    const double first = m_history->secondsAt(0);
    const double last = std::max(m_history->secondsAt(m_history->size() - 1), first + ShortestView);
    double span = std::clamp(to - from, ShortestView, last - first);
    from = std::clamp(from, first, last - span);
    setView(from, from + span);
    emit viewChanged();
}

void ScopePlot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && mayExplore())
        m_dragX = int(event->position().x());
}

void ScopePlot::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    if (m_dragX >= 0 && m_explorable) {
        const double shift = (x - m_dragX) * (m_to - m_from) / plotArea().width();
        m_dragX = x;
        explore(m_from - shift, m_to - shift);
    }
    m_pointerX = x;
    update();
    emit pointedAt(plotArea().contains(event->position().toPoint()) ? secondsAtX(x) : qQNaN());
}

void ScopePlot::mouseReleaseEvent(QMouseEvent *)
{
    m_dragX = -1;
}

void ScopePlot::wheelEvent(QWheelEvent *event)
{
    if (!mayExplore())
        return;
    const double about = secondsAtX(int(event->position().x()));
    const double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
    explore(about - (about - m_from) * factor, about + (m_to - about) * factor);
}

void ScopePlot::keyPressEvent(QKeyEvent *event)
{
    const double span = m_to - m_from;
    const double middle = (m_from + m_to) / 2;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const double shift = (event->key() == Qt::Key_Left ? -0.2 : 0.2) * span;
        if (mayExplore())
            explore(m_from + shift, m_to + shift);
        return;
    }
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus: {
        const double half = (event->key() == Qt::Key_Minus ? 1.25 : 0.8) * span / 2;
        if (mayExplore())
            explore(middle - half, middle + half);
        return;
    }
    case Qt::Key_Home:
        if (mayExplore())
            showAll();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ScopePlot::leaveEvent(QEvent *)
{
    m_pointerX = -1;
    update();
    emit pointedAt(qQNaN());
}
