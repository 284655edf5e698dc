// The scope in the real program, read from the X server: a step of one finger appears at its
// height and at its moment; Pause holds the picture while the recording goes on taking every
// sample; and the samples shown save as a recording that is a run of what the glove sent. A
// recording of eight hours, and files that are no recording (a sparse disk image, a device, a
// pipe, an empty file, one without line breaks, two recordings joined), opened in the scope
// while the glove is recorded: the program goes on, and the live recording misses no packet.
#include "frmscope.h"
#include "handreading.h"
#include "recordedsamples.h"
#include "recordingformat.h"
#include "xsession.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLayout>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace XSession;

namespace {

// Opening the file dialog holds the window's thread a moment (0.03 to 0.16 s); the line's
// bytes wait meanwhile, and none is lost. Built with AddressSanitizer beside the guest's
// emulator, making the dialog takes up to 0.46 s: there the bound is on what is lost alone.
#ifdef __SANITIZE_ADDRESS__
constexpr double MostGapSeconds = 1.5;
#else
constexpr double MostGapSeconds = 0.45;
#endif

constexpr std::uint8_t Low = 20;
constexpr std::uint8_t High = 230;

QByteArray pose(std::uint8_t thumb)
{
    return QByteArray::number(thumb) + " 128 128 128 128 128 0 0\n";
}

// Eight hours at the line's rate, some 440 MB.
void writeLongRecording(const QString &path, std::size_t rows)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray text = RecordingFormat::header();
    const auto start = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < rows; ++i) {
        RecordingFormat::Row row;
        row.number = i + 1;
        row.sinceStart = std::chrono::microseconds(i * 1'000'000 / 213);
        row.utc = start + row.sinceStart;
        row.sample = {std::uint8_t(i), 40, 200, 128, 128, 120, 0, 0};
        RecordingFormat::appendRow(text, row);
        if (text.size() > (1 << 24)) {
            QCOMPARE(file.write(text), text.size());
            text.clear();
        }
    }
    QCOMPARE(file.write(text), text.size());
}

} // namespace

class TestLiveScope : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void stepPauseAndSave()
    {
        QVERIFY(folder.isValid());
        SimulatedGlove glove(QStringList{"--poses"});
        glove.process.write(pose(Low));
        RunningVantrel vantrel;
        vantrel.keepSettingsIn(folder.path());
        const QString recording = folder.filePath(QStringLiteral("run.csv"));
        QVERIFY(vantrel.start({"--com1", glove.path, "--record", recording}));

        vantrel.chooseFromMenu(vantrel.layout.mnuRecognition, vantrel.layout.mnuRecognitionScope);
        const auto scope = waitForWindow(QStringLiteral("Scope"));
        QVERIFY(scope);
        // Where its plot lies, from a copy of the window of the same size that is never shown.
        HandReading reading;
        FrmScope layout(reading);
        const QStringList size =
            xdotool({"getwindowgeometry", QString::number(*scope)}).split('\n').last().split(' ');
        const QStringList wide = size.last().split('x');
        layout.resize(wide.value(0).toInt(), wide.value(1).toInt());
        layout.layout()->activate();
        ScopePlot *plot = layout.picScope;
        plot->setView(-10, 0);
        const QPoint plotAt = plot->mapTo(&layout, QPoint());
        const QColor thumb = ScopePlot::channelColour(0);
        const auto thumbNear = [&](const QImage &image, double secondsAgo, std::uint8_t value) {
            const int x = plotAt.x() + plot->xOf(-secondsAgo);
            const int y = plotAt.y() + int(std::lround(plot->yOf(value)));
            for (int dy = -1; dy <= 1; ++dy)
                if (image.pixelColor(x, y + dy) == thumb)
                    return true;
            return false;
        };

        // Low before the step, high after it, the step where it was made (to a few tenths of a
        // second of the glove's and the screen's delay).
        const auto showsStep = [&](const QImage &image, double stepAgo) {
            return thumbNear(image, stepAgo + 0.4, Low) && !thumbNear(image, stepAgo + 0.4, High) &&
                   thumbNear(image, stepAgo - 0.3, High) && !thumbNear(image, stepAgo - 0.3, Low);
        };

        QTest::qWait(1500);
        glove.process.write(pose(High));
        QElapsedTimer sinceStep;
        sinceStep.start();
        QTest::qWait(1000);
        const QRect whole(QPoint(), layout.size());
        // Live, then paused.
        QVERIFY(showsStep(grab(*scope, whole), double(sinceStep.elapsed()) / 1000));
        xdotool({"windowfocus", "--sync", QString::number(*scope)});
        xdotool({"key", "space"});
        const double stepAgo = double(sinceStep.elapsed()) / 1000;
        QTest::qWait(300);
        const QImage paused = grab(*scope, whole);
        QVERIFY(showsStep(paused, stepAgo));

        // Held: the glove moves on, the picture does not.
        glove.process.write(pose(Low));
        QTest::qWait(1000);
        QCOMPARE(grab(*scope, whole), paused);

        // The samples shown, saved through the file dialog.
        const QString saved = folder.filePath(QStringLiteral("shown.csv"));
        xdotool({"key", "alt+a"});
        const auto dialog = waitForWindow(QStringLiteral("Save the samples shown"));
        QVERIFY(dialog);
        QTest::qWait(300);
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "5", saved});
        xdotool({"key", "Return"});
        QTRY_VERIFY(QFileInfo::exists(saved));
        requestClose(vantrel.window); // the scope lies over the Exit button
        QTRY_VERIFY(!vantrel.isRunning());

        // The recording went on taking every sample while the picture was held: the second
        // of the glove back low after the pause, at the line's 213 a second.
        QString error;
        const auto rows = RecordingFormat::readFile(recording, &error);
        QVERIFY2(rows, qPrintable(error));
        QList<GloveSample> recorded;
        for (const auto &row : *rows)
            recorded << row.sample;
        const auto lastHigh = std::find_if(recorded.rbegin(), recorded.rend(),
                                           [](const GloveSample &s) { return s.Thumb == High; });
        QVERIFY(lastHigh - recorded.rbegin() > 200);
        // What was saved is a run of the recording, from the scope's opening to the pause,
        // the step in it.
        const QList<GloveSample> shown = samplesIn(saved);
        QVERIFY(shown.size() > 400);
        const auto stepIn = [](const QList<GloveSample> &samples) {
            return std::find_if(samples.begin(), samples.end(),
                                [](const GloveSample &s) { return s.Thumb == High; }) -
                   samples.begin();
        };
        const qsizetype at = stepIn(recorded) - stepIn(shown);
        QVERIFY(at > 0);
        QCOMPARE(recorded.mid(at, shown.size()), shown);
        QCOMPARE(shown.first().Thumb, Low);
        QCOMPARE(shown.last().Thumb, High);
    }

    void recordingsOpenBesideTheGlove()
    {
        QVERIFY(folder.isValid());
        const QString eightHours = folder.filePath(QStringLiteral("eight-hours.csv"));
        writeLongRecording(eightHours, 8 * 3600 * 213);
        const QString sparse = folder.filePath(QStringLiteral("disk.csv"));
        {
            QFile image(sparse);
            QVERIFY(image.open(QIODevice::WriteOnly) && image.resize(qint64(100) << 30));
        }
        const QString fifo = folder.filePath(QStringLiteral("pipe.csv"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const auto write = [this](const char *name, const QByteArray &text) {
            QFile file(folder.filePath(QLatin1String(name)));
            file.open(QIODevice::WriteOnly);
            file.write(text);
            return file.fileName();
        };
        const QString empty = write("empty.csv", {});
        const QString oneLine = write("one-line.csv", QByteArray(8 << 20, 'x'));
        QFile head(eightHours);
        QVERIFY(head.open(QIODevice::ReadOnly));
        const QByteArray start = head.read(1 << 20);
        const QString joined = write("joined.csv", start + start);

        // The glove counts up by one a packet, so that any packet missing shows.
        SimulatedGlove glove(QStringLiteral("sweep"));
        RunningVantrel vantrel;
        vantrel.keepSettingsIn(folder.path());
        const QString live = folder.filePath(QStringLiteral("live.csv"));
        QVERIFY(vantrel.start({"--com1", glove.path, "--record", live}));
        QElapsedTimer recording;
        recording.start();
        vantrel.chooseFromMenu(vantrel.layout.mnuRecognition, vantrel.layout.mnuRecognitionScope);
        const auto scope = waitForWindow(QStringLiteral("Scope"));
        QVERIFY(scope);
        QTest::qWait(1000);
        for (const QString &path :
             {eightHours, sparse, QStringLiteral("/dev/zero"), fifo, empty, oneLine, joined}) {
            xdotool({"windowfocus", "--sync", QString::number(*scope)});
            xdotool({"key", "alt+o"});
            const auto dialog = waitForWindow(QStringLiteral("Open a recording"));
            QVERIFY(dialog);
            // The first time, the user looks for the file a while.
            QTest::qWait(path == eightHours ? 3000 : 300);
            xdotool({"key", "ctrl+a"});
            xdotool({"type", "--delay", "5", path});
            xdotool({"key", "Return"});
            QTRY_VERIFY(!windowShown(QStringLiteral("Open a recording")));
            qInfo("%s opened %.1f s in", qPrintable(QFileInfo(path).fileName()),
                  recording.elapsed() / 1000.0);
            // The eight hours take some seconds to read; the glove goes on meanwhile.
            QTest::qWait(path == eightHours ? 8000 : 1000);
            QVERIFY2(vantrel.isRunning(), qPrintable(path));
        }
        QVERIFY(vantrel.residentKiB() < 2 << 20);
        requestClose(vantrel.window);
        QTRY_VERIFY(!vantrel.isRunning());

        // Every packet in the live recording, one after the other, none held back: not while a
        // recording was read, nor while the file dialog was open, well short of the half
        // second after which the outputs take the glove for quiet.
        QString error;
        const auto rows = RecordingFormat::readFile(live, &error);
        QVERIFY2(rows, qPrintable(error));
        QVERIFY(rows->size() > 15 * 213);
        double longestGap = 0, gapAt = 0;
        for (std::size_t i = 1; i < rows->size(); ++i) {
            const auto &before = (*rows)[i - 1], &after = (*rows)[i];
            QVERIFY2(std::uint8_t(before.sample.Thumb + 1) == after.sample.Thumb,
                     qPrintable(QStringLiteral("packets missing after row %1").arg(i)));
            const double gap =
                std::chrono::duration<double>(after.sinceStart - before.sinceStart).count();
            if (gap > longestGap) {
                longestGap = gap;
                gapAt = std::chrono::duration<double>(before.sinceStart).count();
            }
        }
        qInfo("live recording: %zu samples in order, the longest time between two %.3f s, "
              "%.1f s in",
              rows->size(), longestGap, gapAt);
        QVERIFY2(longestGap < MostGapSeconds, qPrintable(QString::number(longestGap)));
    }
};

int main(int argc, char *argv[])
{
    return XSession::run<TestLiveScope>(argc, argv);
}
#include "tst_livescope.moc"
