#ifndef GLOVEPOINTER_H
#define GLOVEPOINTER_H

#include "gloveoutput.h"
#include "handpose.h"
#include "handreading.h"
#include "handshapes.h"
#include "pointerdevice.h"
#include "silencewatch.h"

#include <chrono>
#include <functional>
#include <memory>

class QSettings;

// Moves the session's pointer with the hand. Tilting past a dead zone around the calibrated
// neutral pose moves it the way the hand figure moves, faster the farther the tilt; the
// clicking finger bent presses the left button and straightened releases it, so a drag works.
// Off until turned on. It stops, and lets go of the button, when turned off or paused, when
// told the glove's line is gone, and when no sample has come for Silence.
//
// Pausing: PointerDevice::PauseKey, or the pause shape held for PauseHold: the clicking finger
// straight and the other three bent (for the index, pointing), which never clicks. The fingers
// are read as hand shapes read them (HandPose::fingers), so clicking and the pause shape need
// the four fingers calibrated.
class GlovePointer : public GloveOutput
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    // Of the tilt's half range either side of the neutral pose.
    static constexpr double DeadZone = 0.15;
    // Full tilt at speed 1 moves the pointer so many pixels a second; speed 10 ten times as
    // many.
    static constexpr double PixelsPerSecondPerStep = 120;
    static constexpr int MinSpeed = 1;
    static constexpr int MaxSpeed = 10;
    static constexpr std::chrono::milliseconds Silence = SilenceWatch::Silence;
    static constexpr std::chrono::milliseconds PauseHold{1000};
    static constexpr int NoClick = -1;

    struct Settings
    {
        int speed = 5;
        int clickFinger = HandPose::Index; // or NoClick

        friend bool operator==(const Settings &, const Settings &) = default;
    };

    // Opens the session's pointer device, or gives none with why: PointerDevice::open, or a
    // stand-in. Called once, when the pointer is first asked for.
    using DeviceOpener = std::function<std::unique_ptr<PointerDevice>(QString *why)>;

    explicit GlovePointer(DeviceOpener openDevice, QObject *parent = nullptr);
    ~GlovePointer() override;

    QString name() const override { return QStringLiteral("Pointer"); }

    // Whether this session's pointer can be moved; when not, `why` says so.
    bool available(QString *why) override;
    // One glove at a time moves the pointer: while the other does, this one is not available,
    // and says which glove does (`who`, "the right hand's glove"); nothing when none does.
    void setTakenBy(const QString &who);
    // Which way it reaches other programs, once available; nothing where there is one way.
    QString reach() const { return m_device ? m_device->reach() : QString(); }
    // Why the pause key does not work while on, or nothing when it does.
    QString pauseKeyProblem() const { return m_pauseKeyProblem; }

    bool isOn() const override { return m_on; }
    void setOn(bool on) override;
    QStringList missing(const HandReading &reading) const override;
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);

    const Settings &settings() const { return m_settings; }
    void setSettings(const Settings &settings);
    // The pointer is moved at most once per interval: once per frame of the screen.
    void setMoveInterval(Clock::duration interval) { m_moveInterval = interval; }

    // Moves the pointer with a reading, while on.
    void take(const GloveReading &reading) override;
    // Stops at once and lets go of the button: the glove's line is gone.
    void stop() override;

    // Its speed and clicking finger as File > Save keeps them, the same for every glove; the
    // defaults are not written. Settings that cannot be read leave the ones in effect, with
    // one line on stderr.
    void loadSettings(QSettings &settings, const QString &glove = {}) override;
    void saveSettings(QSettings &settings, const QString &glove = {}) const override;

private:
    void press(bool down);
    // Lets go of the button; a finger bent now has to straighten before it clicks again.
    void release();
    // The glove went quiet: lets go of the button, which follows the finger again as it is
    // when the glove speaks again (a drag held through a hiccup of the line goes on).
    void letGoWhileQuiet();
    int pauseShape() const;
    double velocity(double tilt) const;

    DeviceOpener m_openDevice;
    std::unique_ptr<PointerDevice> m_device;
    bool m_opened = false;
    QString m_unavailable;
    QString m_pauseKeyProblem;
    QString m_takenBy;

    Settings m_settings;
    bool m_on = false;
    bool m_paused = false;
    bool m_pressed = false;
    bool m_clickArmed = false;
    int m_pattern = -1;
    Clock::time_point m_patternSince;
    bool m_pauseShapeUsed = false;

    Clock::time_point m_lastSample;
    Clock::time_point m_lastMove;
    Clock::duration m_moveInterval = std::chrono::microseconds(16667);
    double m_dx = 0;
    double m_dy = 0;
    // Only while on: a glove gone quiet must not leave the button held.
    SilenceWatch m_silence{[this] { letGoWhileQuiet(); }};
};

#endif // GLOVEPOINTER_H
