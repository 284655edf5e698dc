// The glove as a mouse and as keys through the kernel's input devices, in the real program,
// read back through evdev as every Wayland compositor and X server reads a mouse: the pointer
// device is there only while Mouse is on; a tilt moves REL_X and REL_Y the way the hand figure
// moves, the neutral pose sends nothing, the index bent presses BTN_LEFT and straightened lets
// go, an unplugged glove lets go. A fist presses the key chosen for it and lets go as the hand
// opens, on the X server's German layout, where the key that types Z is the one a US keyboard
// calls Y. Needs the kernel's uinput: where this machine's has none, the test runs itself on
// Debian's kernel through the project's guest runner.
#include "frmmouse.h"
#include "glovepointer.h"
#include "handreading.h"
#include "inputdevice.h"
#include "xsession.h"

#include <QCheckBox>
#include <QLayout>
#include <QSettings>
#include <QTemporaryDir>
#include <unistd.h>

using namespace XSession;

namespace {

constexpr char PointerName[] = "Vantrel Glove Pointer";
constexpr char KeysName[] = "Vantrel Glove Keys";

// The four fingers (20 open, 220 bent), then the roll and the pitch.
QByteArray pose(int thumb, int index, int others, int roll, int pitch)
{
    return QStringLiteral("%1 %2 %3 %3 %4 %5 0 0\n")
        .arg(thumb)
        .arg(index)
        .arg(others)
        .arg(roll)
        .arg(pitch)
        .toLatin1();
}

// Where to click a check box of a dialog, laid out as the program lays it out.
QPoint boxOf(QWidget &dialog, QCheckBox *box)
{
    dialog.layout()->activate();
    return box->mapTo(&dialog, QPoint(8, box->height() / 2));
}

} // namespace

class TestInputDevices : public QObject
{
    Q_OBJECT

    QTemporaryDir config;

private slots:
    void pointerAndKeysThroughTheKernel()
    {
        QVERIFY(config.isValid());
        QString error;
        QVERIFY2(saveFittedGlove(config.path(), &error), qPrintable(error));
        QSettings settings(config.filePath(QStringLiteral("Vantrel/Vantrel.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("ShapeKeys/com1/xxxx"), QStringLiteral("Z"));
        settings.sync();
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("de")}), 0);

        SimulatedGlove glove(QStringList{"--poses"});
        glove.process.write(pose(20, 20, 20, 100, 150));
        RunningVantrel vantrel;
        vantrel.keepSettingsIn(config.path());
        QVERIFY(vantrel.start({"--com1", glove.path}));
        QVERIFY(!InputDevice(PointerName));

        HandReading reading;
        GlovePointer noPointer([](QString *) { return nullptr; });
        FrmMouse mouseLayout(noPointer, reading);
        const QPoint moveBox = boxOf(mouseLayout, mouseLayout.chkMove);
        vantrel.chooseFromMenu(vantrel.layout.mnuCalibration, vantrel.layout.mnuCalibrationMouse);
        const auto mouse = waitForWindow(QStringLiteral("Mouse"));
        QVERIFY(mouse);
        QTest::qWait(1000); // the dialog is mapped a moment after its window is made
        click(*mouse, moveBox);

        // A mouse every program sees: relative motion and the three buttons.
        std::unique_ptr<InputDevice> pointer;
        QTRY_VERIFY((pointer = std::make_unique<InputDevice>(PointerName), *pointer));
        for (unsigned code : {REL_X, REL_Y})
            QVERIFY(libevdev_has_event_code(pointer->device(), EV_REL, code));
        for (unsigned code : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
            QVERIFY(libevdev_has_event_code(pointer->device(), EV_KEY, code));

        // At rest near the neutral pose: nothing moves.
        glove.process.write(pose(20, 20, 20, 104, 146));
        QTest::qWait(300);
        pointer->forgetMoves();
        QTest::qWait(500);
        QCOMPARE(pointer->moved(REL_X), 0);
        QCOMPARE(pointer->moved(REL_Y), 0);
        // Rolled and pitched up, the hand figure goes right and down: so does the pointer.
        glove.process.write(pose(20, 20, 20, 200, 240));
        QTRY_VERIFY(pointer->moved(REL_X) > 100 && pointer->moved(REL_Y) > 100);
        glove.process.write(pose(20, 20, 20, 40, 60));
        pointer->forgetMoves();
        QTRY_VERIFY(pointer->moved(REL_X) < -100 && pointer->moved(REL_Y) < -100);
        glove.process.write(pose(20, 20, 20, 100, 150));

        // The index clicks: bent presses the left button, straightened lets it go.
        glove.process.write(pose(20, 220, 20, 100, 150));
        QTRY_VERIFY(pointer->button(BTN_LEFT));
        glove.process.write(pose(20, 20, 20, 100, 150));
        QTRY_VERIFY(!pointer->button(BTN_LEFT));

        // Keys: the fist's Z, on a German keyboard where a US one has its Y.
        QVERIFY(!InputDevice(KeysName));
        vantrel.chooseFromMenu(vantrel.layout.mnuRecognition,
                               vantrel.layout.mnuRecognitionGestures);
        const auto gestures = waitForWindow(QStringLiteral("Set Gestures"));
        QVERIFY(gestures);
        QTest::qWait(1000);
        // Send keys by its mnemonic: the focus starts on the check box above the shapes.
        const auto sendKeys = [&] {
            xdotool({"windowactivate", "--sync", QString::number(*gestures)});
            xdotool({"key", "alt+k"});
        };
        sendKeys();
        std::unique_ptr<InputDevice> keys;
        QTRY_VERIFY((keys = std::make_unique<InputDevice>(KeysName), *keys));
        QVERIFY(libevdev_has_event_code(keys->device(), EV_KEY, KEY_Y));
        QVERIFY(!libevdev_has_event_code(keys->device(), EV_KEY, KEY_Z));
        glove.process.write(pose(220, 220, 220, 100, 150));
        QTRY_VERIFY(keys->button(KEY_Y));
        glove.process.write(pose(20, 20, 20, 100, 150));
        QTRY_VERIFY(!keys->button(KEY_Y));
        sendKeys();
        QTRY_VERIFY(!InputDevice(KeysName));
        xdotool({"key", "Escape"});
        QTRY_VERIFY(!windowShown(QStringLiteral("Set Gestures")));

        // Unplugged mid-click: let go at once; turned off, no pointer is left.
        glove.process.write(pose(20, 220, 20, 100, 150));
        QTRY_VERIFY(pointer->button(BTN_LEFT));
        glove.process.kill();
        glove.process.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!pointer->button(BTN_LEFT), 2000);
        click(*mouse, moveBox);
        QTRY_VERIFY(!InputDevice(PointerName));
        QVERIFY(vantrel.isRunning());
    }
};

int main(int argc, char *argv[])
{
    if (::access("/dev/uinput", W_OK) != 0 && qEnvironmentVariableIsEmpty("VANTREL_IN_GUEST"))
        return XSession::runInGuest("no writable /dev/uinput", argv);
    return XSession::run<TestInputDevices>(argc, argv);
}

#include "tst_inputdevices.moc"
