// The glove as a joystick, in the real program, read back through libevdev from the input
// device the kernel made of it: its name, axes and buttons; the neutral pose at the centre, a
// tilt moving X and Y as it moves the hand figure, a fist pressing its button, every axis at
// rest and every button up when the glove is unplugged, and the device gone when it is turned
// off. The kernel's uinput is needed; where this machine's has none, the test runs itself on
// Debian's kernel through the project's guest runner.
#include "frmjoystick.h"
#include "glovejoystick.h"
#include "handreading.h"
#include "inputdevice.h"
#include "xsession.h"

#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QSettings>
#include <QTemporaryDir>
#include <unistd.h>

using namespace XSession;

namespace {

constexpr unsigned Axes[JoystickState::Axes] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};

QByteArray pose(int fingers, int roll, int pitch)
{
    return QStringLiteral("%1 %1 %1 %1 %2 %3 0 0\n").arg(fingers).arg(roll).arg(pitch).toLatin1();
}

} // namespace

class TestJoystick : public QObject
{
    Q_OBJECT

    QTemporaryDir config;

private slots:
    void gloveAsAJoystick()
    {
        // The glove calibrated, its neutral pose off the raw range's middle, and its shapes
        // recognised, as File > Save keeps them.
        QVERIFY(config.isValid());
        QString error;
        QVERIFY2(saveFittedGlove(config.path(), &error), qPrintable(error));

        SimulatedGlove glove(QStringList{"--poses"});
        glove.process.write(pose(20, 100, 150));
        RunningVantrel vantrel;
        vantrel.keepSettingsIn(config.path());
        QVERIFY(vantrel.start({"--com1", glove.path}));
        QVERIFY(!InputDevice(JoystickDevice::Name));

        vantrel.chooseFromMenu(vantrel.layout.mnuCalibration,
                               vantrel.layout.mnuCalibrationJoystick);
        const auto dialog = waitForWindow(QStringLiteral("Joystick"));
        QVERIFY(dialog);
        HandReading reading;
        GloveJoystick noJoystick;
        FrmJoystick layout(noJoystick, reading);
        layout.layout()->activate();
        const QPoint box =
            layout.chkJoystick->mapTo(&layout, QPoint(8, layout.chkJoystick->height() / 2));
        QTest::qWait(1000); // the dialog is mapped a moment after its window is made
        click(*dialog, box);

        // A joystick every program sees: six axes of the documented range and eight buttons.
        std::unique_ptr<InputDevice> joystick;
        QTRY_VERIFY((joystick = std::make_unique<InputDevice>(JoystickDevice::Name), *joystick));
        for (unsigned code : Axes) {
            QVERIFY(libevdev_has_event_code(joystick->device(), EV_ABS, code));
            QCOMPARE(libevdev_get_abs_minimum(joystick->device(), code), -JoystickState::Most);
            QCOMPARE(libevdev_get_abs_maximum(joystick->device(), code), JoystickState::Most);
        }
        for (unsigned code = BTN_TRIGGER; code < BTN_TRIGGER + JoystickState::Buttons; ++code)
            QVERIFY(libevdev_has_event_code(joystick->device(), EV_KEY, code));

        // Rolled and pitched up, the hand figure goes right and down: so do X and Y, all the
        // way at the ends of the calibrated range. The fingers open are at the low end of
        // theirs.
        glove.process.write(pose(20, 200, 240));
        QTRY_COMPARE(joystick->axis(ABS_X), JoystickState::Most);
        QCOMPARE(joystick->axis(ABS_Y), JoystickState::Most);
        QCOMPARE(joystick->axis(ABS_Z), -JoystickState::Most);
        QVERIFY(joystick->buttonsUp(BTN_TRIGGER, JoystickState::Buttons));
        // Back near the neutral pose, within the dead zone: at the centre.
        glove.process.write(pose(20, 104, 146));
        QTRY_VERIFY(joystick->axis(ABS_X) == 0 && joystick->axis(ABS_Y) == 0);
        glove.process.write(pose(20, 70, 105));
        QTRY_VERIFY(joystick->axis(ABS_X) < -JoystickState::Most / 3);
        QVERIFY(joystick->axis(ABS_Y) < -JoystickState::Most / 3);

        // A fist: the fingers at the high end, and "Fist" presses the first button alone.
        glove.process.write(pose(220, 70, 105));
        QTRY_VERIFY(joystick->button(BTN_TRIGGER));
        for (unsigned code : {ABS_Z, ABS_RX, ABS_RY, ABS_RZ})
            QCOMPARE(joystick->axis(code), JoystickState::Most);
        QVERIFY(!joystick->button(BTN_THUMB));

        // The glove unplugged mid-fist: at rest and let go at once.
        glove.process.kill();
        glove.process.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!joystick->button(BTN_TRIGGER), 2000);
        QCOMPARE(joystick->axis(ABS_X), 0);
        QCOMPARE(joystick->axis(ABS_Y), 0);
        for (unsigned code : {ABS_Z, ABS_RX, ABS_RY, ABS_RZ})
            QCOMPARE(joystick->axis(code), -JoystickState::Most);

        // Turned off: no joystick is left.
        click(*dialog, box);
        QTRY_VERIFY(!InputDevice(JoystickDevice::Name));
        QVERIFY(vantrel.isRunning());
    }

    // Both gloves: a joystick each, named after its hand.
    void eachHandAJoystickOfItsOwn()
    {
        QSettings(config.filePath(QStringLiteral("Vantrel/Vantrel.conf")), QSettings::IniFormat)
            .clear();
        SimulatedGlove right(QStringList{"--poses"});
        SimulatedGlove left(QStringList{"--poses"});
        right.process.write(pose(20, 200, 150));
        left.process.write(pose(20, 40, 150));
        RunningVantrel vantrel;
        vantrel.keepSettingsIn(config.path());
        const auto second = vantrel.startBoth(right.path, left.path);
        QVERIFY(second);
        for (const WId window : {vantrel.window, *second}) {
            vantrel.window = window;
            QVERIFY(vantrel.checkInDialog(vantrel.layout.mnuCalibration,
                                          vantrel.layout.mnuCalibrationJoystick,
                                          QStringLiteral("Joystick"), "alt+a"));
        }
        std::unique_ptr<InputDevice> rightStick, leftStick;
        QTRY_VERIFY(
            (rightStick = std::make_unique<InputDevice>("Vantrel Glove Right Hand"), *rightStick));
        QTRY_VERIFY(
            (leftStick = std::make_unique<InputDevice>("Vantrel Glove Left Hand"), *leftStick));
        QVERIFY(!InputDevice(JoystickDevice::Name));
        // Each follows its own glove: rolled right on the right hand, left on the left.
        QTRY_VERIFY(rightStick->axis(ABS_X) > 0);
        QTRY_VERIFY(leftStick->axis(ABS_X) < 0);
    }
};

int main(int argc, char *argv[])
{
    if (::access("/dev/uinput", W_OK) != 0 && qEnvironmentVariableIsEmpty("VANTREL_IN_GUEST"))
        return XSession::runInGuest("no writable /dev/uinput", argv);
    return XSession::run<TestJoystick>(argc, argv);
}

#include "tst_joystick.moc"
