#ifndef SCOPEPLOT_H
#define SCOPEPLOT_H

#include "readinghistory.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <vector>

// The scope's picture: the glove's channels over a stretch of time, a trace each, on a time
// axis in seconds and a value axis with a light grid, the hand shape held as a labelled band
// along the time axis. Each pixel column draws every sample that falls in it, from its lowest
// to its highest value, so that a spike of one sample shows at full height at any zoom.
//
// It draws the history it is given over the time it is given; while it may be explored, a
// drag pans it, the wheel zooms it about the pointer, the arrow keys pan, + and - zoom and
// Home shows all.
class ScopePlot : public QWidget
{
    Q_OBJECT

public:
    // The eight channels in packet order.
    static constexpr int Channels = GlovePacket::DataBytes;
    enum class Units { Raw, Hand };

    explicit ScopePlot(QWidget *parent = nullptr);
    // How many columns of pixels the traces have.
    int plotWidth() const { return plotArea().width(); }

    static QString channelName(int channel);
    static QColor channelColour(int channel);

    void setHistory(const ReadingHistory *history);
    const ReadingHistory *history() const { return m_history; }
    // The seconds of the history's clock shown; the time axis reads them.
    void setView(double from, double to);
    // Live: the last `seconds` up to the newest sample, on the history's own clock. Asks for a
    // frame; scrollToNewest, just before the frame is painted, moves the picture along.
    void followNewest(double seconds);
    void scrollToNewest();
    double viewFrom() const { return m_from; }
    double viewTo() const { return m_to; }
    // Shows the whole history.
    void showAll();

    void setUnits(Units units);
    Units units() const { return m_units; }
    void setChannelShown(int channel, bool shown);
    bool isChannelShown(int channel) const { return m_shown[std::size_t(channel)]; }
    // With the hand's channels, each also as it was before the filter, fainter.
    void setUnfilteredShown(bool shown);
    void setExplorable(bool explorable);

    // The time and every shown channel's value at that instant, as words.
    QString readingAt(double seconds) const;
    // Where the pointer is over the time axis, and the seconds it stands for.
    double secondsAtX(int x) const;

    QSize sizeHint() const override;

    // Where the traces are drawn, and where a time and a value in the units shown fall.
    QRect plotArea() const;
    // Where a time is drawn: xOf, but live in the whole columns the picture scrolls by.
    int liveX(double seconds) const;
    int xOf(double seconds) const;
    double yOf(double value) const;

signals:
    // The user panned or zoomed, or asked to, while it could not be explored (live).
    void exploreRequested();
    void viewChanged();
    // The pointer points at this time; NaN once it left.
    void pointedAt(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The trace a channel is drawn from, in the units shown, and its scale to them.
    int traceOf(int channel, bool unfiltered) const;
    double scaleOf(int trace) const;
    bool isLive() const;
    // Live: the newest column, its width, and the time shown ending with it.
    void placeLiveView();
    static QColor gridColour();
    static QColor faintColour(int channel);
    void drawValueGrid(QPainter &painter, const QRect &area);
    // The time axis's labels, and its lines across the area where asked.
    void drawTimeGrid(QPainter &painter, const QRect &area, bool lines);
    // Live, only what changed is painted: the columns that came into view, the shapes' band
    // and the time labels; the rest was moved along.
    void paintLive(QPainter &painter, const QRect &dirty);
    void lineTrace(QPainter &painter, int firstX, int trace, const QColor &colour);
    // The traces of columns first to last (0 at the area's left).
    void drawTraces(QPainter &painter, int first, int last);
    // Each run of a shape held, with its name; `piecewise` when only some columns are painted.
    void drawShapes(QPainter &painter, const QRect &band, bool piecewise);
    // Moves and scales the view by the user's hand, kept within the history.
    void explore(double from, double to);
    bool mayExplore();

    const ReadingHistory *m_history = nullptr;
    double m_from = -10;
    double m_to = 0;
    Units m_units = Units::Raw;
    std::array<bool, Channels> m_shown{true, true, true, true, true, true, true, true};
    bool m_unfiltered = false;
    bool m_explorable = false;
    int m_dragX = -1;
    int m_pointerX = -1;
    // Kept between frames, so that a frame allocates nothing.
    std::vector<std::size_t> m_bounds;
    std::vector<ReadingHistory::Column> m_columns;
    struct BackgroundKey
    {
        QSize size;
        Units units = Units::Raw;
        long long from = 0;
        long long to = 0;
        bool live = false;
        bool operator==(const BackgroundKey &) const = default;
    };
    BackgroundKey backgroundKey() const;
    BackgroundKey m_backgroundKey;
    // Where a value falls, for the frame being drawn.
    double m_rowAtZero = 0;
    double m_rowsPerUnit = 1;
    QImage m_background;
    // The live picture: its seconds, and the newest column drawn, its width and the area.
    double m_liveSeconds = 10;
    long long m_liveColumn = -1;
    double m_liveColumnWidth = 0;
    QRect m_liveArea;
};

#endif // SCOPEPLOT_H
