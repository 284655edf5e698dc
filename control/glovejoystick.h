#ifndef GLOVEJOYSTICK_H
#define GLOVEJOYSTICK_H

#include "gloveoutput.h"
#include "joystickdevice.h"
#include "joysticklayout.h"
#include "silencewatch.h"

#include <memory>

class QSettings;

// The glove as a joystick that every program sees: the layout applied to each reading and
// reported by a joystick device that exists only while this is on. Off until turned on in
// this run. Every axis goes to rest and every button up when the glove's line is gone or no
// sample has come for Silence; the next sample moves it again.
class GloveJoystick : public GloveOutput
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds Silence = SilenceWatch::Silence;

    // The device, where one is made, goes with it.
    using GloveOutput::GloveOutput;

    QString name() const override { return QStringLiteral("Joystick"); }

    // Whether a joystick can be made now; when not, why and what to do. Asked anew each time,
    // since the user may have put it right meanwhile.
    bool available(QString *why) override { return m_on || JoystickDevice::canMake(why); }
    bool isOn() const override { return m_on; }
    void setOn(bool on) override;
    // What is wrong now, in words for the user, or nothing.
    QString problem() const override { return m_problem; }
    QStringList missing(const HandReading &reading) const override;
    // What other programs call the device: JoystickDevice::Name, or with both hands read,
    // that and the hand ("Vantrel Glove Left Hand"). Taken the next time it is made.
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString &name) { m_deviceName = name; }
    // Where other programs find the device while on.
    QString node() const { return m_device ? m_device->node() : QString(); }

    const JoystickLayout &layout() const { return m_layout; }
    void setLayout(const JoystickLayout &layout);
    // What the device reports now; at rest while off.
    const JoystickState &reported() const { return m_reported; }

    // Reports what the layout makes of a reading, while on.
    void take(const GloveReading &reading) override;
    // Every axis to rest, every button up: the glove's line is gone.
    void stop() override;

    // The layout as File > Save keeps it for a glove; never whether it is on. One that cannot
    // be read is not used, with one line on stderr.
    void loadSettings(QSettings &settings, const QString &glove) override;
    void saveSettings(QSettings &settings, const QString &glove) const override;

private:
    void report(const JoystickState &state);

    std::unique_ptr<JoystickDevice> m_device;
    bool m_on = false;
    QString m_problem;
    QString m_deviceName = QLatin1String(JoystickDevice::Name);
    JoystickLayout m_layout = JoystickLayout::defaults();
    JoystickState m_reported = m_layout.rest();
    // Only while on.
    SilenceWatch m_silence{[this] { stop(); }};
};

#endif // GLOVEJOYSTICK_H
