// The real program in a real X server, driven as a person would. Two simulated gloves play
// ComPort 1 (a waving hand) and ComPort 2 (a hand held still).
#include "recordingformat.h"
#include "xsession.h"

#include <QMenu>
#include <QTemporaryDir>
#include <memory>

using namespace XSession;

class TestEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedGlove> com1;
    std::unique_ptr<SimulatedGlove> com2;
    std::unique_ptr<RunningVantrel> vantrel;

    void verifyEndedCleanly(SimulatedGlove &openGlove)
    {
        QProcess &program = vantrel->process;
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(!errors.contains(QLatin1String("rror")), qPrintable(errors));
        // The glove whose port was open saw its line closed.
        QTRY_VERIFY(openGlove.said().contains(QLatin1String("the line was closed")));
    }

private slots:
    void init()
    {
        com1 = std::make_unique<SimulatedGlove>("wave");
        com2 = std::make_unique<SimulatedGlove>("static");
        QVERIFY(!com1->path.isEmpty() && !com2->path.isEmpty());
        vantrel = std::make_unique<RunningVantrel>();
        QVERIFY(vantrel->start({"--com1", com1->path, "--com2", com2->path}));
        QTRY_VERIFY(com1->said().contains(QLatin1String("the line was opened")));
    }
    void cleanup()
    {
        vantrel.reset();
        com1.reset();
        com2.reset();
    }

    void followsTheGloveAndTheChosenPortThenCtrlX()
    {
        QVERIFY(vantrel->readingsChanging());

        QVERIFY(vantrel->choosePort(2));
        QTRY_VERIFY(com2->said().contains(QLatin1String("the line was opened")));
        QTRY_VERIFY(com1->said().contains(QLatin1String("the line was closed")));
        QTRY_VERIFY(!vantrel->readingsChanging());
        QVERIFY(vantrel->showsStillHand());
        QVERIFY(vantrel->readoutInk() > 0);
        QVERIFY(!com2->said().contains(QLatin1String("the line was closed"))); // OK kept it

        for (const char *key : {"Return", "Escape"}) {
            vantrel->chooseFromMenu(vantrel->layout.mnuAbout, vantrel->layout.mnuAboutVantrel);
            QVERIFY(waitForWindow("About"));
            QTest::qWait(200);
            xdotool({"key", key});
            QTRY_VERIFY2(!windowShown("About"), key);
        }

        xdotool({"windowfocus", "--sync", QString::number(vantrel->window)});
        xdotool({"key", "ctrl+x"});
        verifyEndedCleanly(*com2);
    }

    void bothGlovesEachInAWindowOfItsOwn()
    {
        vantrel.reset();
        OscDump oscdump;
        QVERIFY(oscdump.isListening());
        vantrel = std::make_unique<RunningVantrel>();
        vantrel->title = QStringLiteral("Vantrel Software - Right hand, ComPort 1");
        QTemporaryDir folder;
        const QString recorded = folder.filePath(QStringLiteral("run.csv"));
        QVERIFY(vantrel->start({"--com1", com1->path, "--com2", com2->path, "--both", "--osc",
                                oscdump.target(), "--record", recorded}));
        const WId first = vantrel->window;
        const auto second =
            waitForWindow(QStringLiteral("Vantrel Software - Left hand, ComPort 2"));
        QVERIFY(second);
        QTRY_VERIFY(com2->said().contains(QLatin1String("the line was opened")));
        // Each window shows its own glove: the waving one on ComPort 1, the still one on 2.
        xdotool({"windowraise", QString::number(first)});
        QVERIFY(vantrel->readingsChanging());
        // The test's screen is narrower than the two side by side: the second is moved into
        // it and raised.
        vantrel->window = *second;
        xdotool({"windowmove", "--sync", QString::number(*second), "400", "0"});
        xdotool({"windowraise", QString::number(*second)});
        QVERIFY(vantrel->showsStillHand());

        // Each hand forwarded under its own addresses: the still glove is the left.
        QTRY_VERIFY(oscdump.received.contains(" /vantrel/right/glove iiiiiiii "));
        QTRY_VERIFY(oscdump.received.contains(" /vantrel/left/hand ffffff "));
        QVERIFY(oscdump.received.contains(" /vantrel/left/glove iiiiiiii 128 128 128 128 128 128"));
        QVERIFY(!oscdump.received.contains(" /vantrel/glove "));

        // The second window refuses the first's port, in words, and keeps its own.
        QVERIFY(vantrel->choosePort(1));
        QTRY_VERIFY(vantrel->statusBarShows(
            QStringLiteral("ComPort 1 is read by the other glove's window")));
        QVERIFY(!com2->said().contains(QLatin1String("the line was closed")));

        // The first glove unplugged: the second goes on.
        com1->process.kill();
        com1->process.waitForFinished();
        QTest::qWait(1000);
        QVERIFY(vantrel->showsStillHand());
        QVERIFY(!com2->said().contains(QLatin1String("the line was closed")));

        // Its window closed: that glove alone ends, and the first is alone again.
        requestClose(*second);
        QTRY_VERIFY(!windowShown(QStringLiteral("Vantrel Software - Left hand, ComPort 2")));
        QTRY_VERIFY(com2->said().contains(QLatin1String("the line was closed")));
        QVERIFY(waitForWindow(QStringLiteral("Vantrel Software")));
        QVERIFY(vantrel->isRunning());
        vantrel->window = first;
        vantrel->clickExit();
        QVERIFY(vantrel->process.waitForFinished(5000));
        QCOMPARE(vantrel->process.exitCode(), 0);

        // Both recorded, each in today's form, on one clock: a row's UTC less its Seconds is
        // the same instant in both files, though the second glove began later.
        QString error;
        const auto right = RecordingFormat::readFile(recorded, &error);
        QVERIFY2(right, qPrintable(error));
        const auto left =
            RecordingFormat::readFile(folder.filePath(QStringLiteral("run-left.csv")), &error);
        QVERIFY2(left, qPrintable(error));
        QVERIFY(!right->empty() && !left->empty());
        QCOMPARE(left->front().sample.Thumb, 128);
        const auto origin = [](const RecordingFormat::Row &row) {
            return row.utc -
                   std::chrono::duration_cast<std::chrono::system_clock::duration>(row.sinceStart);
        };
        QVERIFY(left->front().sinceStart > right->front().sinceStart);
        // The left glove went on streaming while the right was unplugged: no gap in its rows.
        for (std::size_t i = 1; i < left->size(); ++i)
            QVERIFY2((*left)[i].sinceStart - (*left)[i - 1].sinceStart <
                         std::chrono::milliseconds(250),
                     qPrintable(QStringLiteral("a gap after row %1").arg(i)));
        const auto apart = origin(left->front()) - origin(right->front());
        QVERIFY2(std::chrono::abs(apart) < std::chrono::milliseconds(5),
                 qPrintable(QString::number(
                     std::chrono::duration_cast<std::chrono::microseconds>(apart).count())));
    }

    void exitButtonEnds()
    {
        vantrel->clickExit();
        verifyEndedCleanly(*com1);
    }

    void aCloseRequestEnds()
    {
        requestClose(vantrel->window);
        verifyEndedCleanly(*com1);
    }
};

int main(int argc, char *argv[])
{
    return XSession::run<TestEndToEnd>(argc, argv);
}

#include "tst_endtoend.moc"
