#ifndef SILENCEWATCH_H
#define SILENCEWATCH_H

#include <QTimer>
#include <chrono>
#include <functional>

// Tells once when the glove goes quiet: no sample for Silence since the last one heard. A
// sample costs only a timestamp; a timer looks a few times a silence, and only while started.
class SilenceWatch
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Silence{500};

    explicit SilenceWatch(std::function<void()> onSilence) : m_onSilence(std::move(onSilence))
    {
        m_timer.setInterval(Silence / 5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_last != Clock::time_point{} && Clock::now() - m_last > Silence) {
                m_last = {};
                m_onSilence();
            }
        });
    }

    void start() { m_timer.start(); }
    void stop()
    {
        m_timer.stop();
        m_last = {};
    }
    void heard(Clock::time_point at) { m_last = at; }
    // Nothing to tell until the next sample.
    void forget() { m_last = {}; }

private:
    std::function<void()> m_onSilence;
    QTimer m_timer;
    Clock::time_point m_last;
};

#endif // SILENCEWATCH_H
