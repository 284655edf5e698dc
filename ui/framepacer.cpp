/*
 * Decides, for each UpdateRequest, whether the window may paint now. It goes by the time since the
 * last painted frame against the screen's refresh interval, capped by an optional rate. A request
 * that is put off arms one single-shot precise timer, which later sends the window an
 * UpdateRequest of its own. framePainted restarts the interval and stops that timer.
 */
#include "framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <ctime>

Q_LOGGING_CATEGORY(lcFrames, "vantrel.frames", QtWarningMsg)

FramePacer::FramePacer(QWidget *window, int mostPerSecond)
    : m_window(window), m_mostPerSecond(mostPerSecond)
{
    m_nextFrame.setSingleShot(true);
    m_nextFrame.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_nextFrame, &QTimer::timeout, window, [this] { paintNow(); });
}

void FramePacer::paintNow()
{
    m_nextFrame.stop();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
}

qint64 FramePacer::intervalNs() const
{
    const QScreen *screen = m_window->screen();
    // A screen that reports under 1 Hz, or no screen at all, counts as 60 Hz.
    qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    if (m_mostPerSecond > 0)
        rate = std::min<qreal>(rate, m_mostPerSecond);
    return qint64(1e9 / rate);
}

qint64 FramePacer::waitNs() const
{
    // Before the first frame there is no interval to wait out.
    return m_sinceFrame.isValid() ? intervalNs() - m_sinceFrame.nsecsElapsed() : 0;
}

bool FramePacer::mayPaintNow()
{
    if (waitNs() <= 0 && !m_held)
        return true;
    requestFrame();
    return false;
}

void FramePacer::requestFrame()
{
    // An armed timer is left as it is, so its deadline is never pushed back.
    if (m_nextFrame.isActive())
        return;
    // At 60 Hz with 10 ms still to wait: 10,000,000 + 4,166,666 ns, rounded up to a 15 ms timer.
    const qint64 dueNs = std::max<qint64>(0, waitNs()) + intervalNs() / 4;
    m_nextFrame.start(std::chrono::milliseconds((dueNs + 999999) / 1000000));
}

void FramePacer::hold(bool held)
{
    m_held = held;
    if (!held && m_nextFrame.isActive() && waitNs() <= 0)
        paintNow();
}

qint64 FramePacer::nextFrameInMs() const
{
    return m_nextFrame.isActive() ? m_nextFrame.remainingTime() : -1;
}

void FramePacer::framePainted(const std::function<QString()> &newestSample)
{
    m_nextFrame.stop();
    m_sinceFrame.start();
    ++m_frames;
    if (newestSample && lcFrames().isDebugEnabled()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        qCDebug(lcFrames, "frame %lld %s", qint64(now.tv_sec) * 1000000000 + now.tv_nsec,
                qPrintable(newestSample()));
    }
}
