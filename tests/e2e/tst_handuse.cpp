// Using the hand, end to end: the real program in a real X server with a calibration from a
// settings file made here. Hand shapes, once turned on in their dialog, held show in the status bar
// and go out over OSC once each, a shape passed through does not; the glove moves and clicks the X
// pointer, is paused and resumed by a key and by a hand shape, lets go of the button when it goes
// quiet mid-drag and takes the drag up again when it speaks with the finger still bent, and lets go
// when it is unplugged; a shape presses its key, and lets go when it ends, the glove goes quiet
// (and presses it again when it comes back with the shape still held) or is unplugged.
#include "xsession.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>

using namespace XSession;

namespace {

// A glove that reads lower when bent: open 200 190 180 170, fist 60 70 80 90; the tilt at rest
// at roll 100, pitch 120.
QByteArray hand(const char *fingers, int roll = 100, int pitch = 120)
{
    return QStringLiteral("%1 %2 %3 0 0\n")
        .arg(QLatin1String(fingers))
        .arg(roll)
        .arg(pitch)
        .toLatin1();
}
const char Open[] = "200 190 180 170";
const char Fist[] = "60 70 80 90";
const char Point[] = "60 190 80 90";
const char Victory[] = "60 190 180 90";
const char IndexBent[] = "200 70 180 170";

// Where the pointer is on the screen.
QPoint pointer()
{
    const QStringList words = xdotool({"getmouselocation"}).split(QLatin1Char(' '));
    QPoint at;
    for (const QString &word : words) {
        if (word.startsWith(QLatin1String("x:")))
            at.setX(word.mid(2).toInt());
        else if (word.startsWith(QLatin1String("y:")))
            at.setY(word.mid(2).toInt());
    }
    return at;
}

// A small window of the test's own that counts the presses and releases it gets.
class ClickTarget : public QWidget
{
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
    // Keys as typed, a key held down counted once.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!event->isAutoRepeat())
            keys << QKeySequence(event->key()).toString() + QStringLiteral(" down");
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (!event->isAutoRepeat())
            keys << QKeySequence(event->key()).toString() + QStringLiteral(" up");
    }

public:
    QStringList keys;
};

} // namespace

class TestHandUse : public QObject
{
    Q_OBJECT

    QTemporaryDir config;
    std::unique_ptr<SimulatedGlove> glove;
    std::unique_ptr<RunningVantrel> vantrel;

    bool start(const QStringList &arguments = {}, const QMap<QString, QString> &more = {})
    {
        QSettings settings(config.filePath(QStringLiteral("Vantrel/Vantrel.conf")),
                           QSettings::IniFormat);
        settings.clear();
        for (auto entry = more.begin(); entry != more.end(); ++entry)
            settings.setValue(entry.key(), entry.value());
        settings.setValue(QStringLiteral("Gloves/com1/Thumb"), QStringLiteral("200 60"));
        settings.setValue(QStringLiteral("Gloves/com1/Index"), QStringLiteral("190 70"));
        settings.setValue(QStringLiteral("Gloves/com1/Middle"), QStringLiteral("180 80"));
        settings.setValue(QStringLiteral("Gloves/com1/Ring"), QStringLiteral("170 90"));
        settings.setValue(QStringLiteral("Gloves/com1/Roll"), QStringLiteral("40 100 220"));
        settings.setValue(QStringLiteral("Gloves/com1/Pitch"), QStringLiteral("60 120 200"));
        settings.sync();
        if (!vantrel)
            vantrel = std::make_unique<RunningVantrel>();
        vantrel->keepSettingsIn(config.path());
        return vantrel->start(QStringList{"--com1", glove->path} + arguments);
    }
    void hold(const QByteArray &line, int ms)
    {
        glove->process.write(line);
        QTest::qWait(ms);
    }
    void pressIn(WId window, const char *keys)
    {
        xdotool({"windowfocus", "--sync", QString::number(window)});
        QTest::qWait(200); // the program learns of its focus a moment later
        xdotool({"key", keys});
    }

private slots:
    void init() { QVERIFY(config.isValid()); }
    void cleanup()
    {
        vantrel.reset();
        glove.reset();
    }

    void handShapesShownAndSentOnceEach()
    {
        OscDump oscdump;
        QVERIFY(oscdump.isListening());

        glove = std::make_unique<SimulatedGlove>(QStringList{"--poses"});
        hold(hand(Fist), 0);
        QVERIFY(start({"--osc", oscdump.target()}));
        FrmFlex &layout = vantrel->layout;
        vantrel->chooseFromMenu(layout.mnuRecognition, layout.mnuRecognitionGestures);
        const auto dialog = waitForWindow(QStringLiteral("Set Gestures"));
        QVERIFY(dialog);
        QVERIFY(!vantrel->statusBarShows(QStringLiteral("Fist")));
        pressIn(*dialog, "alt+r");
        pressIn(*dialog, "Return");
        QTRY_VERIFY(vantrel->statusBarShows(QStringLiteral("Fist")));
        hold(hand(Point), 0);
        QTRY_VERIFY(vantrel->statusBarShows(QStringLiteral("Point")));
        // Ten samples of Victory, 47 ms at the line's rate, on the way to an open hand.
        QByteArray flick;
        for (int i = 0; i < 10; ++i)
            flick += "once " + hand(Victory);
        hold(flick + hand(Open), 0);
        QTRY_VERIFY(vantrel->statusBarShows(QStringLiteral("Open hand")));
        QVERIFY(!vantrel->statusBarShows(QStringLiteral("Point")));
        oscdump.stop();

        QStringList sent;
        for (const QByteArray &line : oscdump.received.split('\n'))
            if (line.contains("/vantrel/gesture"))
                sent << QString::fromUtf8(line.mid(line.indexOf(" s ") + 3)).trimmed();
        QCOMPARE(sent, (QStringList{"\"Fist\"", "\"Point\"", "\"Open hand\""}));
    }

    void gloveMovesAndClicksThePointer()
    {
        ClickTarget target;
        target.setWindowTitle(QStringLiteral("Click target"));
        target.setGeometry(700, 600, 60, 60);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));

        glove = std::make_unique<SimulatedGlove>(QStringList{"--poses"});
        hold(hand(Open), 0);
        QVERIFY(start());
        FrmFlex &layout = vantrel->layout;
        vantrel->chooseFromMenu(layout.mnuCalibration, layout.mnuCalibrationMouse);
        const auto dialog = waitForWindow(QStringLiteral("Mouse"));
        QVERIFY(dialog);
        pressIn(*dialog, "alt+m");
        pressIn(*dialog, "Escape");
        QTRY_VERIFY(!windowShown(QStringLiteral("Mouse")));

        // At rest the pointer stays where it is put.
        xdotool({"mousemove", "300", "300"});
        QTest::qWait(500);
        QCOMPARE(pointer(), QPoint(300, 300));
        // Tilted right, it goes right; tilted forward (the hand figure goes up), it goes up.
        hold(hand(Open, 220), 400);
        hold(hand(Open), 200);
        const QPoint right = pointer();
        QVERIFY2(right.x() > 350 && right.y() == 300, qPrintable(xdotool({"getmouselocation"})));
        hold(hand(Open, 100, 60), 400);
        hold(hand(Open), 200);
        const QPoint up = pointer();
        QVERIFY2(up.y() < 250 && up.x() == right.x(), qPrintable(xdotool({"getmouselocation"})));

        // Paused and resumed with the keyboard alone, then with the glove alone.
        const auto movesRight = [this] {
            const QPoint before = pointer();
            hold(hand(Open, 220), 300);
            hold(hand(Open), 200);
            return pointer().x() > before.x();
        };
        xdotool({"key", "ctrl+alt+p"});
        QVERIFY(!movesRight());
        xdotool({"key", "ctrl+alt+p"});
        QVERIFY(movesRight());
        hold(hand(Point), 1300);
        QVERIFY(!movesRight());
        hold(hand(Point), 1300);
        QVERIFY(movesRight());

        // The index bent and straightened clicks; bent again and unplugged, it lets go.
        xdotool({"mousemove", "730", "630"});
        hold(hand(IndexBent), 300);
        QCOMPARE(target.presses, 1);
        hold(hand(Open), 300);
        QCOMPARE(target.releases, 1);
        hold(hand(IndexBent), 300);
        QCOMPARE(target.presses, 2);
        QCOMPARE(target.releases, 1);
        hold("quiet 900\n", 750);
        QCOMPARE(target.releases, 2);
        QTest::qWait(600);
        QCOMPARE(target.presses, 3);
        glove.reset();
        QTRY_COMPARE_WITH_TIMEOUT(target.releases, 3, 2000);
        QVERIFY(vantrel->isRunning());
    }

    void shapesPressKeys()
    {
        ClickTarget target;
        target.setWindowTitle(QStringLiteral("Key target"));
        target.setGeometry(700, 600, 60, 60);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));

        glove = std::make_unique<SimulatedGlove>(QStringList{"--poses"});
        hold(hand(Open), 0);
        QVERIFY(start({}, {{QStringLiteral("ShapeKeys/com1/xxxx"), QStringLiteral("Ctrl+Z")}}));
        FrmFlex &layout = vantrel->layout;
        vantrel->chooseFromMenu(layout.mnuRecognition, layout.mnuRecognitionGestures);
        const auto dialog = waitForWindow(QStringLiteral("Set Gestures"));
        QVERIFY(dialog);
        pressIn(*dialog, "alt+r");
        pressIn(*dialog, "alt+k");
        pressIn(*dialog, "Return");
        QTRY_VERIFY(!windowShown(QStringLiteral("Set Gestures")));

        // A fist held presses its keys in the window the keyboard's focus is in, once; the
        // hand opened lets go, the last pressed first.
        xdotool({"windowfocus", "--sync", QString::number(target.winId())});
        QTest::qWait(200);
        hold(hand(Fist), 400);
        QCOMPARE(target.keys, (QStringList{"Control down", "Z down"}));
        hold(hand(Open), 400);
        QCOMPARE(target.keys, (QStringList{"Control down", "Z down", "Z up", "Control up"}));

        // Quiet mid-shape (a loose cable), it lets go; back with the fist still held, it
        // presses again.
        target.keys.clear();
        hold(hand(Fist), 400);
        hold("quiet 900\n", 750);
        QCOMPARE(target.keys, (QStringList{"Control down", "Z down", "Z up", "Control up"}));
        QTest::qWait(600);
        QCOMPARE(target.keys.mid(4), (QStringList{"Control down", "Z down"}));
        hold(hand(Open), 400);

        // Unplugged mid-shape, it lets go at once.
        target.keys.clear();
        hold(hand(Fist), 400);
        QCOMPARE(target.keys.size(), 2);
        glove.reset();
        QTRY_COMPARE_WITH_TIMEOUT(target.keys.size(), 4, 2000);
        QVERIFY(vantrel->isRunning());
    }
};

int main(int argc, char *argv[])
{
    return XSession::run<TestHandUse>(argc, argv);
}

#include "tst_handuse.moc"
