/*
 * Drives the session's pointer from glove readings. take() turns roll and pitch past a dead zone
 * into a velocity, adds it up as fractional pixels, and sends whole-pixel moves at most once per
 * move interval; the clicking finger drives the left button through press(), which sends only
 * changes. The device is opened lazily, at most once, by available(), and setOn() depends on that
 * having succeeded. While on, a SilenceWatch calls letGoWhileQuiet() when samples stop. Speed and
 * clicking finger are kept under one "Mouse" group for every glove.
 */
#include "glovepointer.h"

#include <QSettings>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// The clicking finger as saved.
const struct
{
    // loadSettings and saveSettings both scan this table, so a word added here is read and written
    // alike.
    const char *saved;
    int finger;
} SavedClicks[] = {
    {"index", HandPose::Index}, {"thumb", HandPose::Thumb},      {"middle", HandPose::Middle},
    {"ring", HandPose::Ring},   {"none", GlovePointer::NoClick},
};

} // namespace

// The opener is only stored here; available() calls it the first time it is asked.
GlovePointer::GlovePointer(DeviceOpener openDevice, QObject *parent)
    : GloveOutput(parent), m_openDevice(std::move(openDevice))
{}

GlovePointer::~GlovePointer()
{
    // press() returns at once when the button is already up, so this sends nothing then.
    press(false);
}

void GlovePointer::setTakenBy(const QString &who)
{
    // Taking by another glove turns this one off; an empty `who` only lets it be turned on again.
    if (who == m_takenBy)
        return;
    m_takenBy = who;
    if (!who.isEmpty())
        setOn(false);
    emit stateChanged();
}

bool GlovePointer::available(QString *why)
{
    // Checked before opening, so a pointer taken by another glove never calls the opener.
    if (!m_takenBy.isEmpty()) {
        *why = QStringLiteral("The pointer is moved by %1: one glove at a time moves it. Clear "
                              "the check box in that glove's Mouse dialog first.")
                   .arg(m_takenBy);
        return false;
    }
    // The opener runs once; its reason stays in m_unavailable and is given on every later ask,
    // empty when a device came back.
    if (!m_opened) {
        m_opened = true;
        m_device = m_openDevice(&m_unavailable);
    }
    *why = m_unavailable;
    return m_device != nullptr;
}

void GlovePointer::setOn(bool on)
{
    QString why;
    // Asking to turn on a pointer that is not available acts like asking to turn it off.
    on = on && available(&why);
    if (on == m_on)
        return;
    // Switching in either direction starts with the button up and no leftover motion or timing.
    stop();
    // Where the pointer is a device of its own, it is there only while on.
    if (!m_device->makePointer(on, &why)) {
        // The device is dropped for good: m_opened stays true, so available() returns false with
        // this reason from then on, and m_on is left as it was.
        m_device.reset();
        m_unavailable = why;
        return;
    }
    m_on = on;
    m_paused = false;
    m_pauseKeyProblem.clear();
    if (on) {
        m_device->watchPauseKey([this] { setPaused(!m_paused); }, &m_pauseKeyProblem);
        m_silence.start();
    } else {
        m_device->unwatchPauseKey();
        m_silence.stop();
    }
    emit stateChanged();
}

void GlovePointer::setPaused(bool paused)
{
    // Ignored while off, so turning on always starts unpaused.
    if (!m_on || paused == m_paused)
        return;
    m_paused = paused;
    // Disarms the click too, so a finger held bent through the pause must straighten before it
    // clicks.
    release();
    emit stateChanged();
}

void GlovePointer::setSettings(const Settings &settings)
{
    // The held button belonged to the old finger, so it is let go and the new finger must
    // straighten first.
    if (settings.clickFinger != m_settings.clickFinger) {
        press(false);
        m_clickArmed = false;
    }
    m_settings = settings;
    // loadSettings rejects a speed out of range, but other callers are clamped: 15 becomes 10, 0
    // becomes 1.
    m_settings.speed = std::clamp(m_settings.speed, MinSpeed, MaxSpeed);
}

void GlovePointer::stop()
{
    release();
    // A cleared sample time makes the next step 0 seconds, so a gap is never turned into a jump.
    m_lastSample = {};
    m_silence.forget();
    // No pattern matches -1, so the next sample restarts the pause-shape hold.
    m_pattern = -1;
}

void GlovePointer::letGoWhileQuiet()
{
    // Keeping the arm state means a finger still bent when samples resume presses again at once,
    // so a drag goes on.
    const bool armed = m_clickArmed;
    stop();
    m_clickArmed = armed;
}

void GlovePointer::release()
{
    press(false);
    m_clickArmed = false;
    m_dx = m_dy = 0;
}

void GlovePointer::press(bool down)
{
    if (down == m_pressed)
        return;
    m_pressed = down;
    m_device->setLeftButton(down);
}

int GlovePointer::pauseShape() const
{
    const int finger =
        m_settings.clickFinger == NoClick ? int(HandPose::Index) : m_settings.clickFinger;
    // Every finger bit set but the clicking finger's; with NoClick the index stands in, so the
    // pause shape still exists.
    return (HandShapes::Patterns - 1) & ~(1 << finger);
}

double GlovePointer::velocity(double tilt) const
{
    // From 0 at the dead zone's edge to 1 at full tilt, squared: slow and fine near the
    // neutral pose, fast at the ends.
    const double beyond = std::max(0.0, std::abs(tilt - 0.5) * 2 - DeadZone) / (1 - DeadZone);
    // Tilt runs 0 to 1 with 0.5 neutral. At 0.9 and speed 5: 0.8 less 0.15 is 0.65, over 0.85 is
    // 0.765, squared 0.585, times 600 gives about 351 pixels a second; at 0.55 the 0.1 lies inside
    // the dead zone and gives 0.
    return std::copysign(beyond * beyond * PixelsPerSecondPerStep * m_settings.speed, tilt - 0.5);
}

void GlovePointer::take(const GloveReading &reading)
{
    if (!m_on)
        return;
    const HandPose &pose = reading.pose;
    const Clock::time_point at = reading.at;
    // The first sample after stop() counts 0 seconds, and any step is capped at 0.05: samples 200
    // ms apart move as if 50 ms apart.
    const double seconds =
        m_lastSample == Clock::time_point{}
            ? 0
            : std::min(std::chrono::duration<double>(at - m_lastSample).count(), 0.05);
    m_lastSample = at;
    m_silence.heard(at);

    // A changed finger pattern restarts the hold and lets the pause shape toggle once more.
    if (pose.fingers != m_pattern) {
        m_pattern = pose.fingers;
        m_patternSince = at;
        m_pauseShapeUsed = false;
    }
    const bool inPauseShape = pose.fingers == pauseShape();
    if (inPauseShape && !m_pauseShapeUsed && at - m_patternSince >= PauseHold) {
        m_pauseShapeUsed = true; // once per hold
        setPaused(!m_paused);
    }
    // The pause shape stops motion and the button even before its hold completes, which is why it
    // never clicks.
    if (m_paused || inPauseShape) {
        release();
        return;
    }

    const int click = m_settings.clickFinger;
    // A negative finger pattern leaves the button as it stands.
    if (click != NoClick && pose.fingers >= 0) {
        // A finger found bent (turned on, or back after the line was lost) has to straighten
        // before it clicks.
        const bool bent = (pose.fingers & (1 << click)) != 0;
        // Once armed by a straight finger, it stays armed until release().
        m_clickArmed = m_clickArmed || !bent;
        press(bent && m_clickArmed);
    }

    // An uncalibrated tilt adds no motion on its axis.
    const double vx = pose.calibrated[HandPose::Roll] ? velocity(pose.roll()) : 0;
    const double vy = pose.calibrated[HandPose::Pitch] ? velocity(pose.pitch()) : 0;
    if (vx == 0 && vy == 0) {
        // Dropping the fractions keeps a leftover from nudging the pointer after the hand comes
        // back to neutral.
        m_dx = m_dy = 0;
        return;
    }
    m_dx += vx * seconds;
    m_dy += vy * seconds;
    // Between moves the motion keeps adding up, so nothing is lost; with the default interval,
    // samples at 120 a second move the pointer about every second one.
    if (at - m_lastMove < m_moveInterval)
        return;
    // int() truncates toward zero and the remainder keeps its sign: 2.7 sends 2 and keeps 0.7,
    // -1.4 sends -1 and keeps -0.4.
    const int dx = int(m_dx);
    const int dy = int(m_dy);
    // A zero move does not restart the interval, so the next whole pixel goes out at once.
    if (dx == 0 && dy == 0)
        return;
    m_dx -= dx;
    m_dy -= dy;
    m_lastMove = at;
    m_device->move(dx, dy);
}

void GlovePointer::loadSettings(QSettings &settings, const QString &)
{
    // No group leaves the settings in effect, which is how saved defaults are read back.
    if (!settings.childGroups().contains(QLatin1String("Mouse")))
        return;
    Settings loaded;
    bool speedRead = false;
    loaded.speed = settings.value(QStringLiteral("Mouse/Speed")).toInt(&speedRead);
    const QString click = settings.value(QStringLiteral("Mouse/Click")).toString();
    bool clickRead = false;
    for (const auto &choice : SavedClicks) {
        if (click == QLatin1String(choice.saved)) {
            loaded.clickFinger = choice.finger;
            clickRead = true;
        }
    }
    // Both values must be read for either to be used: half-valid settings change nothing.
    if (!speedRead || loaded.speed < MinSpeed || loaded.speed > MaxSpeed || !clickRead) {
        std::fprintf(stderr,
                     "Vantrel: the saved mouse settings in %s are not used: Speed is not a "
                     "number from %d to %d, or Click is not one of index, thumb, middle, ring "
                     "or none\n",
                     qPrintable(settings.fileName()), MinSpeed, MaxSpeed);
        return;
    }
    setSettings(loaded);
}

void GlovePointer::saveSettings(QSettings &settings, const QString &) const
{
    // Removing first means settings back at the defaults leave no group at all.
    settings.remove(QStringLiteral("Mouse"));
    if (m_settings == Settings())
        return;
    settings.setValue(QStringLiteral("Mouse/Speed"), m_settings.speed);
    for (const auto &choice : SavedClicks)
        if (choice.finger == m_settings.clickFinger)
            settings.setValue(QStringLiteral("Mouse/Click"), QLatin1String(choice.saved));
}

QStringList GlovePointer::missing(const HandReading &reading) const
{
    const Calibration &calibration = reading.calibration();
    // Only the tilt calibration is asked for here; the fingers are not checked.
    if (!calibration.roll || !calibration.pitch)
        return {QStringLiteral("The tilt is not calibrated, so the neutral pose is not known: fit "
                               "the glove first with Calibration > User Cal.")};
    return {};
}
