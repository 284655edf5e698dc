/*
 * Turns glove readings into joystick reports while switched on: take maps each reading through the
 * layout, and report sends the result to the device only when it differs from the last state the
 * device accepted. Turning on makes the device at the layout's rest state and starts the silence
 * watch, which each reading feeds; stop returns to rest. stateChanged fires on switching and
 * whenever the device's problem text changes.
 */
#include "glovejoystick.h"

#include <QSettings>
#include <cstdio>

void GloveJoystick::setOn(bool on)
{
    if (on == m_on)
        return;
    // Both ways start from rest, so the first report after turning on is compared against the
    // state the device was made with.
    m_reported = m_layout.rest();
    m_problem.clear();
    if (on) {
        m_device = JoystickDevice::make(m_reported, m_deviceName, &m_problem);
        // When the device cannot be made, m_on stays false and m_problem keeps the reason;
        // stateChanged still fires so it can be shown.
        if (!m_device)
            return emit stateChanged();
        m_silence.start();
    } else {
        // Games see it go away: they centre and let go themselves.
        m_device.reset();
        m_silence.stop();
    }
    m_on = on;
    emit stateChanged();
}

void GloveJoystick::setLayout(const JoystickLayout &layout)
{
    m_layout = layout;
    // Whatever it reported before meant something else.
    report(m_layout.rest());
}

void GloveJoystick::take(const GloveReading &reading)
{
    if (!m_on)
        return;
    m_silence.heard(reading.at);
    report(m_layout.read(reading));
}

void GloveJoystick::stop()
{
    m_silence.forget();
    report(m_layout.rest());
}

void GloveJoystick::report(const JoystickState &state)
{
    if (!m_device)
        m_reported = state;
    // The device is given the last accepted state and the new one, so unchanged states cost
    // nothing.
    if (!m_device || state == m_reported)
        return;
    QString why;
    const bool reported = m_device->report(m_reported, state, &why);
    // A report that failed is tried whole again with the next change.
    if (reported)
        m_reported = state;
    // Only a change in the problem text is signalled, not every report.
    if (why != m_problem) {
        m_problem = why;
        emit stateChanged();
    }
}

void GloveJoystick::loadSettings(QSettings &settings, const QString &glove)
{
    QString problem;
    const auto layout = JoystickLayout::load(settings, glove, &problem);
    if (!problem.isEmpty())
        std::fprintf(stderr, "Vantrel: %s\n", qPrintable(problem));
    // A layout that cannot be loaded falls back to the defaults, the problem printed to stderr.
    setLayout(layout ? *layout : JoystickLayout::defaults());
}

void GloveJoystick::saveSettings(QSettings &settings, const QString &glove) const
{
    m_layout.save(settings, glove);
}

QStringList GloveJoystick::missing(const HandReading &reading) const
{
    QStringList needs;
    const Calibration &calibration = reading.calibration();
    if (!calibration.roll || !calibration.pitch)
        needs << QStringLiteral("The tilt is not calibrated, so its neutral pose is not known: "
                                "roll and pitch are centred on the middle of their raw range. "
                                "Fit the glove with Calibration > User Cal.");
    if (!reading.handShapes().recognise)
        needs << QStringLiteral("Hand shapes are not recognised, so no button is pressed: "
                                "tick \"Recognise hand shapes\" in Recognition > Set Gestures.");
    return needs;
}
