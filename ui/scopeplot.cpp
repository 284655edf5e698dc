#include "scopeplot.h"

#include "handreading.h"
#include "handshapes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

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
    return GloveChannels::name(channel);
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
    m_liveColumn = -1;
    update();
}

void ScopePlot::setView(double from, double to)
{
    m_from = from;
    m_to = std::max(to, from + 1e-6);
    update();
}

ScopePlot::BackgroundKey ScopePlot::backgroundKey() const
{
    // Live, the time grid moves with the traces and is drawn with them.
    if (isLive())
        return {size(), m_units, 0, 0, true};
    return {size(), m_units, std::llround(m_from * 1e6), std::llround(m_to * 1e6), false};
}

QColor ScopePlot::faintColour(int channel)
{
    // A third of the colour on white.
    const QColor colour = channelColour(channel);
    const auto faint = [](int c) { return 255 - (255 - c) / 3; };
    return QColor(faint(colour.red()), faint(colour.green()), faint(colour.blue()));
}

QColor ScopePlot::gridColour()
{
    return QColor(225, 225, 225);
}

bool ScopePlot::isLive() const
{
    return !m_explorable && m_history && !m_history->isEmpty();
}

void ScopePlot::followNewest(double seconds)
{
    m_liveSeconds = seconds;
    // A frame is asked for; what it shows is worked out when it is painted (scrollToNewest).
    const QRect area = plotArea();
    update(QRect(area.right(), area.top(), 1, area.height()));
}

void ScopePlot::scrollToNewest()
{
    if (!isLive())
        return;
    const long long before = m_liveColumn;
    const double beforeWidth = m_liveColumnWidth;
    const QRect beforeArea = m_liveArea;
    placeLiveView();
    const QRect area = m_liveArea;
    const long long passed = m_liveColumn - before;
    if (before < 0 || m_liveColumnWidth != beforeWidth || area != beforeArea || passed < 0 ||
        passed >= area.width()) {
        update();
        return;
    }
    // What is drawn moves along by the columns that passed (in the X server, where it is),
    // the shapes' band and the time labels under the traces with them; only the columns that
    // came, and the one that was newest and may have taken samples since, are painted.
    const QRect moving(area.left(), area.top(), area.width(), height() - area.top());
    if (passed > 0)
        scroll(-int(passed), 0, moving);
    update(QRect(area.right() - int(passed), area.top(), int(passed) + 1, moving.height()));
}

void ScopePlot::placeLiveView()
{
    const QRect area = plotArea();
    m_liveColumnWidth = m_liveSeconds / area.width();
    m_liveColumn = static_cast<long long>(
        std::floor(m_history->secondsAt(m_history->size() - 1) / m_liveColumnWidth));
    m_to = double(m_liveColumn + 1) * m_liveColumnWidth;
    m_from = m_to - m_liveSeconds;
    m_liveArea = area;
}

void ScopePlot::paintLive(QPainter &painter, const QRect &dirty)
{
    const QRect area = plotArea();
    painter.drawImage(dirty.topLeft(), m_background, dirty);
    const double width = (m_to - m_from) / area.width();
    const QRect inArea = dirty & area;
    const QRect columns = dirty & QRect(area.left(), 0, area.width(), height());
    const int left = columns.left() - area.left();
    const int right = columns.right() - area.left();
    if (!inArea.isEmpty()) {
        // The time grid of these columns: a line in each column that holds a whole step. The
        // columns are counted from the history's start, so that a step on the edge between two
        // falls in the same one in every frame.
        const double step = niceStep((m_to - m_from) * 70 / area.width());
        const long long leftmost = m_liveColumn - (area.width() - 1);
        painter.setPen(gridColour());
        for (int c = left; c <= right; ++c) {
            const long long column = leftmost + c;
            const double begins = double(column) * m_liveColumnWidth;
            const double ends = double(column + 1) * m_liveColumnWidth;
            if (std::ceil(begins / step - 1e-9) * step < ends - 1e-9)
                painter.drawLine(area.left() + c, area.top(), area.left() + c, area.bottom());
        }
        // The traces from the sample before these columns, to join them to it.
        const auto before = m_history->lastAtOrBefore(m_from + left * width);
        const int first =
            before ? std::max(-1, int(std::floor((m_history->secondsAt(*before) - m_from) / width)))
                   : left;
        drawTraces(painter, std::min(first, left), right);
    }
    if (dirty.bottom() > area.bottom()) {
        // The labels and the shapes of these columns; what lies across their edges was
        // painted, or is to be, with the columns beside them.
        const QRect below(area.left(), area.bottom() + 1, area.width(), height());
        painter.save();
        painter.setClipRect(dirty & below, Qt::IntersectClip);
        drawTimeGrid(painter, area, false);
        m_history->columnBounds(m_from + left * width, m_from + (right + 1) * width,
                                std::size_t(right - left + 1), m_bounds);
        drawShapes(painter, QRect(area.left(), area.bottom() + 1, area.width(), ShapeBand), true);
        painter.restore();
        // The picture moves under a still pointer: what it points at is read again with
        // each frame. (No line marks it here: it would move along with the traces.)
        if (m_pointerX >= area.left() && m_pointerX <= area.right())
            emit pointedAt(secondsAtX(m_pointerX));
    }
}

// Each column from its lowest to its highest value, joined to the column before; where
// columns hold no sample (zoomed in past the samples), the join is a line across them.
void ScopePlot::lineTrace(QPainter &painter, int firstX, int trace, const QColor &colour)
{
    m_history->fillColumns(trace, m_bounds, m_columns);
    const double rowsPerUnit = m_rowsPerUnit * scaleOf(trace);
    const auto rowOf = [&](float value) { return int(m_rowAtZero - value * rowsPerUnit + 0.5); };
    painter.setPen(colour);
    int lastX = 0, lastY = 0;
    bool joined = false;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const ReadingHistory::Column &column = m_columns[c];
        if (column.isEmpty())
            continue;
        const int x = firstX + int(c);
        int low = rowOf(column.high), high = rowOf(column.low);
        if (joined && x == lastX + 1) {
            low = std::min(low, lastY);
            high = std::max(high, lastY);
        } else if (joined) {
            painter.drawLine(lastX, lastY, x, rowOf(column.first));
        }
        painter.drawLine(x, low, x, high);
        joined = true;
        lastX = x;
        lastY = rowOf(column.last);
    }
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
    m_liveColumn = -1;
    update();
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

int ScopePlot::liveX(double seconds) const
{
    if (!isLive() || m_liveColumn < 0)
        return xOf(seconds);
    // Counted in whole columns from the history's start, as the picture scrolls by them, so
    // that what is painted a piece at a time lines up from frame to frame.
    const QRect area = plotArea();
    const auto column = static_cast<long long>(std::floor(seconds / m_liveColumnWidth + 1e-9));
    return area.left() + int(column - (m_liveColumn - (area.width() - 1)));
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
        drawValueGrid(background, area);
        if (!isLive())
            drawTimeGrid(background, area, true);
        m_backgroundKey = key;
    }
    QPainter painter(this);
    if (isLive()) {
        // The columns that came and the rows below the plot: two rectangles, whose bounds
        // would be the whole width.
        if (m_liveColumn < 0)
            placeLiveView();
        for (const QRect &dirty : event->region())
            paintLive(painter, dirty);
        return;
    }
    if (!m_history || m_history->isEmpty()) {
        painter.drawImage(0, 0, m_background);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("Waiting for the glove"));
        return;
    }
    painter.drawImage(0, 0, m_background);
    drawTraces(painter, 0, area.width() - 1);
    drawShapes(painter, QRect(area.left(), area.bottom() + 1, area.width(), ShapeBand), false);
    if (m_pointerX >= area.left() && m_pointerX <= area.right()) {
        painter.setPen(QPen(QColor(0, 0, 0, 120), 1, Qt::DashLine));
        painter.drawLine(m_pointerX, area.top(), m_pointerX, area.bottom());
        // Live, the picture moves under a still pointer: what it points at is read again
        // with each frame.
        if (!m_explorable)
            emit pointedAt(secondsAtX(m_pointerX));
    }
}

void ScopePlot::drawValueGrid(QPainter &painter, const QRect &area)
{
    const QColor grid = gridColour();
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
}

void ScopePlot::drawTimeGrid(QPainter &painter, const QRect &area, bool lines)
{
    const QColor grid = gridColour();
    const QFontMetrics metrics(font());
    // A line at least every 70 pixels apart.
    const double step = niceStep((m_to - m_from) * 70 / area.width());
    const int labelTop = area.bottom() + ShapeBand + 2;
    // A label half out of the plot shows its half: its time may lie just past either end.
    const double overhang = 40 * (m_to - m_from) / area.width();
    const auto last = static_cast<long long>(std::floor((m_to + overhang) / step));
    for (auto k = static_cast<long long>(std::ceil((m_from - overhang) / step)); k <= last; ++k) {
        const double t = double(k) * step;
        const int x = liveX(t);
        painter.setPen(grid);
        if (lines)
            painter.drawLine(x, area.top(), x, area.bottom());
        // Live, only a few columns are painted at a time: the labels across them.
        const QRect label(x - 40, labelTop, 80, metrics.height());
        if (painter.hasClipping() && !painter.clipBoundingRect().intersects(label))
            continue;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(label, Qt::AlignHCenter, secondsText(t, step));
    }
}

void ScopePlot::drawTraces(QPainter &painter, int first, int last)
{
    const QRect area = plotArea();
    const double width = (m_to - m_from) / area.width();
    m_history->columnBounds(m_from + first * width, m_from + (last + 1) * width,
                            std::size_t(last - first + 1), m_bounds);
    m_rowAtZero = area.top() + area.height() - 1;
    m_rowsPerUnit = (area.height() - 1) / (m_units == Units::Raw ? 255.0 : 1.0);
    // The join to a sample left of the area stops at its edge.
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    if (m_unfiltered && m_units == Units::Hand)
        for (int channel = 0; channel < HandPose::Channels; ++channel)
            if (m_shown[std::size_t(channel)])
                lineTrace(painter, area.left() + first, traceOf(channel, true),
                          faintColour(channel));
    for (int channel = 0; channel < Channels; ++channel)
        if (m_shown[std::size_t(channel)])
            lineTrace(painter, area.left() + first, traceOf(channel, false),
                      channelColour(channel));
    painter.restore();
}

void ScopePlot::drawShapes(QPainter &painter, const QRect &band, bool piecewise)
{
    const std::size_t begin = m_bounds.front(), end = m_bounds.back();
    const std::size_t firstShown = m_history->firstAtOrAfter(m_from);
    const QString *held = nullptr;
    std::size_t since = begin;
    const auto drawRun = [&](std::size_t until) {
        if (!held || held->isEmpty())
            return;
        const int left = std::max(band.left(), liveX(m_history->secondsAt(since)));
        const int right = std::min(band.right(), liveX(m_history->secondsAt(until - 1)));
        const QRect run(left, band.top() + 2, std::max(1, right - left + 1), band.height() - 4);
        painter.fillRect(run, QColor::fromHsv(int(qHash(*held) % 360), 60, 235));
        painter.setPen(palette().color(QPalette::WindowText));
        if (!piecewise) {
            painter.drawText(
                run.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                painter.fontMetrics().elidedText(*held, Qt::ElideRight, run.width() - 4));
            return;
        }
        // Painted a few columns at a time as the picture scrolls: the name stays where the
        // run began, and each piece shows its part of it.
        std::size_t start = since;
        while (start > firstShown && &m_history->shapeAt(start - 1) == held)
            --start;
        const int labelLeft = std::max(band.left(), liveX(m_history->secondsAt(start))) + 2;
        painter.save();
        painter.setClipRect(run, Qt::IntersectClip);
        painter.drawText(QRect(labelLeft, run.top(), band.right() - labelLeft, run.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, *held);
        painter.restore();
    };
    // Run by run: a recording of hours holds few of them.
    for (std::size_t i = begin; i < end; i = std::min(end, m_history->shapeEndsAfter(i))) {
        drawRun(i);
        held = &m_history->shapeAt(i);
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
    QStringList parts{QStringLiteral("%1 s").arg(m_history->secondsAt(i), 0, 'f', 3)};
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
