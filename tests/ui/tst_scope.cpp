// The scope with recordings, on the offscreen platform: an hour-long recording with one spike
// in it shows the spike at full height zoomed out and zoomed in, what is shown saves as a
// recording of the same samples, and what is not a recording is named, by its line where it has
// one, and changes nothing.
#include "calibration.h"
#include "frmscope.h"
#include "handreading.h"
#include "handshapes.h"
#include "platformtest.h"
#include "recordedsamples.h"
#include "recordingformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr std::size_t HourRows = 768'000; // an hour at the line's rate
constexpr std::size_t SpikeRow = 500'000;
constexpr double Rate = 213.0;

GloveSample hourSample(std::size_t i)
{
    // A thumb that trembles low, and once, for one sample, jumps to the top.
    const auto thumb = std::uint8_t(i == SpikeRow ? 255 : 60 + i % 20);
    return {thumb, 100, 100, 100, 128, 128, 0, 0};
}

void writeHour(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray text = RecordingFormat::header();
    const auto start = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < HourRows; ++i) {
        RecordingFormat::Row row{
            i + 1, std::chrono::microseconds(std::int64_t(i * 1e6 / Rate)), {}, hourSample(i)};
        row.utc = start + row.sinceStart;
        RecordingFormat::appendRow(text, row);
    }
    QCOMPARE(file.write(text), text.size());
}

// The highest row of the plot that the colour reaches between the two columns; -1 for none.
int highestRow(ScopePlot *plot, const QColor &colour, int fromX, int toX)
{
    const QImage image = plot->grab().toImage();
    const QRect area = plot->plotArea();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = std::max(fromX, area.left()); x <= std::min(toX, area.right()); ++x)
            if (image.pixelColor(x, y) == colour)
                return y;
    return -1;
}

} // namespace

class TestScope : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_scope = std::make_unique<FrmScope>(m_reading);
        m_scope->resize(900, 500);
        m_scope->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_scope.get()));
    }

    void hourLongRecordingShowsEverySample()
    {
        const QString hour = m_folder.filePath(QStringLiteral("hour.csv"));
        writeHour(hour);
        QVERIFY(open(hour));
        for (int channel = 1; channel < ScopePlot::Channels; ++channel)
            m_scope->chkChannel[std::size_t(channel)]->setChecked(false);
        ScopePlot *plot = m_scope->picScope;
        const QColor thumb = ScopePlot::channelColour(0);
        const double spikeAt = double(std::int64_t(SpikeRow * 1e6 / Rate)) * 1e-6;
        const int top = int(std::lround(plot->yOf(255)));

        // The whole hour, some thousand samples a column: the one sample at 255 stands at the
        // top, in its own column, and nowhere else does the thumb reach above its tremble.
        QVERIFY(plot->viewTo() - plot->viewFrom() > 3500);
        const int spikeX = plot->xOf(spikeAt);
        QCOMPARE(highestRow(plot, thumb, spikeX, spikeX), top);
        QVERIFY(highestRow(plot, thumb, 0, spikeX - 2) > int(plot->yOf(80)));
        QVERIFY(highestRow(plot, thumb, spikeX + 2, plot->width()) > int(plot->yOf(80)));

        // A minute, some fifteen samples a column; then, as the keyboard zooms, single samples,
        // where the cursor reads it.
        plot->setView(spikeAt - 20.03, spikeAt + 39.97);
        QCOMPARE(highestRow(plot, thumb, plot->xOf(spikeAt) - 1, plot->xOf(spikeAt) + 1), top);
        plot->setView(spikeAt - 0.05, spikeAt + 0.05);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(plot, Qt::Key_Plus);
        QVERIFY(plot->viewTo() - plot->viewFrom() < 0.06);
        QCOMPARE(highestRow(plot, thumb, plot->xOf(spikeAt) - 1, plot->xOf(spikeAt) + 1), top);
        QVERIFY(plot->readingAt(spikeAt).contains(QStringLiteral("Thumb 255")));

        // What is shown saves as a recording of exactly those samples, which opens again.
        const QString saved = m_folder.filePath(QStringLiteral("spike.csv"));
        QVERIFY(m_scope->saveSamples(saved));
        QList<GloveSample> expected;
        for (std::size_t i = SpikeRow - 100; i < SpikeRow + 100; ++i) {
            const double at = double(std::int64_t(i * 1e6 / Rate)) * 1e-6;
            if (at >= plot->viewFrom() && at <= plot->viewTo())
                expected << hourSample(i);
        }
        QCOMPARE(samplesIn(saved), expected);
        QVERIFY(open(saved));
    }

    // What is not a recording, or not one the program can hold, is refused by name (and by its
    // line where it has one) without being held whole, and the live picture stays.
    void whatIsNoRecordingIsNamed()
    {
        const auto write = [this](const char *name, const QByteArray &text) {
            const QString path = m_folder.filePath(QLatin1String(name));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(text);
            return path;
        };
        const QByteArray header = RecordingFormat::header();
        const QByteArray row1 = "1,0.000000,2026-12-13T07:00:00.000Z,1,2,3,4,5,6,7,8\n";
        const QByteArray row2 = "2,0.004695,2026-12-13T07:00:00.004Z,1,2,3,4,5,6,7,8\n";
        const QString sparse = write("disk.csv", {});
        QVERIFY(QFile(sparse).resize(qint64(100) << 30));
        QList<std::pair<QString, QString>> cases = {
            {write("damaged.csv",
                   header + row1 + row2 + "3,0.009390,2026-12-13T07:00:00.009Z,1,2,3,4,5,6,7,\n"),
             QStringLiteral("damaged.csv:4: Input2 '' is not")},
            {m_folder.path(), QStringLiteral("a folder, not a recording")},
            {write("empty.csv", {}), QStringLiteral("empty.csv: empty, not a recording")},
            {write("header.csv", header), QStringLiteral("header.csv: a recording of no samples")},
            {sparse, QStringLiteral("disk.csv:1: not a Vantrel recording")},
            {write("oneline.csv", header + QByteArray(3 << 20, '7')),
             QStringLiteral("oneline.csv:2: a line of over")},
            {write("joined.csv", header + row1 + row2 + header + row1),
             QStringLiteral("joined.csv:4: the header again: recordings joined")},
            {write("joined2.csv", header + row1 + row2 + row1),
             QStringLiteral("joined2.csv:4: Seconds go back from 0.004695 to 0.000000: recordings "
                            "joined")},
            {write("future.csv", header + "1,0.000000,2300-01-01T00:00:00.000Z,1,2,3,4,5,6,7,8\n"),
             QStringLiteral("future.csv:2: UTC '2300-01-01T00:00:00.000Z' is not a date and time "
                            "from 1678 to 2261")},
            {write("long.csv",
                   header + "1,9300000000.5,2026-12-13T07:00:00.000Z,1,2,3,4,5,6,7,8\n"),
             QStringLiteral("long.csv:2: Seconds '9300000000.5' is not a number of seconds the "
                            "program can hold")},
        };
        for (const SpecialFile &special : specialFiles(m_folder.path()))
            cases.append(
                {special.path, QStringLiteral("%1: %2, not a recording")
                                   .arg(QDir::toNativeSeparators(special.path), special.kind)});
        const ReadingHistory *live = m_scope->picScope->history();
        for (const auto &[path, said] : cases) {
            QVERIFY2(!open(path), qPrintable(path));
            QVERIFY2(m_scope->lblState->text().contains(said),
                     qPrintable(m_scope->lblState->text()));
            QCOMPARE(m_scope->picScope->history(), live);
            QVERIFY(!m_scope->isPaused());
        }
    }

    // A calibrated glove, live, in the hand's units: an open hand, then a fist held; the
    // thumb's trace stands at 0 and then at 1, and the band names the shapes where they were
    // held.
    void liveHandShowsCalibratedValuesAndShapes()
    {
        HandShapes shapes = HandShapes::defaults();
        shapes.recognise = true;
        m_reading.setHandShapes(shapes);
        Calibration calibration;
        for (auto &finger : calibration.fingers)
            finger = FingerRange{40, 200};
        m_reading.setCalibration(calibration);
        connect(&m_reading, &HandReading::sampleTaken, m_scope.get(), &FrmScope::takeReading);
        m_scope->cboUnits->setCurrentIndex(1);
        for (int channel = 1; channel < ScopePlot::Channels; ++channel)
            m_scope->chkChannel[std::size_t(channel)]->setChecked(false);
        const auto start = HandReading::Clock::now();
        const auto hand = [](std::uint8_t bend) {
            return GloveSample{bend, bend, bend, bend, 128, 128, 0, 0};
        };
        for (int i = 0; i < 2 * 213; ++i)
            m_reading.takeSampleAt(hand(i < 213 ? 40 : 200),
                                   start + std::chrono::microseconds(i * 4695));
        ScopePlot *plot = m_scope->picScope;
        QTRY_VERIFY(plot->viewTo() > 1.9);
        const QColor thumb = ScopePlot::channelColour(0);
        const int openX = plot->xOf(0.5), fistX = plot->xOf(1.5);
        QCOMPARE(highestRow(plot, thumb, openX, openX), int(std::lround(plot->yOf(0))));
        QCOMPARE(highestRow(plot, thumb, fistX, fistX), int(std::lround(plot->yOf(1))));
        QVERIFY(plot->readingAt(0.5).endsWith(QStringLiteral("Open hand")));
        QVERIFY(plot->readingAt(1.5).endsWith(QStringLiteral("Fist")));
        // The band under the plot: a colour of its own under each shape, the two apart.
        const QImage image = plot->grab().toImage();
        const int bandY = plot->plotArea().bottom() + 9;
        const QColor window = plot->palette().window().color();
        QVERIFY(image.pixelColor(openX, bandY) != window);
        QVERIFY(image.pixelColor(fistX, bandY) != window);
        QVERIFY(image.pixelColor(openX, bandY) != image.pixelColor(fistX, bandY));
    }

    void settingsComeBackAsSaved()
    {
        m_scope->spnSeconds->setValue(25);
        m_scope->cboUnits->setCurrentIndex(1);
        m_scope->chkUnfiltered->setChecked(true);
        m_scope->chkChannel[0]->setChecked(false);
        QSettings settings(m_folder.filePath(QStringLiteral("scope.ini")), QSettings::IniFormat);
        m_scope->saveSettings(settings);
        FrmScope again(m_reading);
        again.loadSettings(settings);
        QCOMPARE(again.spnSeconds->value(), 25);
        QCOMPARE(again.cboUnits->currentIndex(), 1);
        QVERIFY(again.chkUnfiltered->isChecked());
        QVERIFY(!again.chkChannel[0]->isChecked() && again.chkChannel[1]->isChecked());
        QVERIFY(!again.picScope->isChannelShown(0));
        QCOMPARE(again.picScope->units(), ScopePlot::Units::Hand);
    }

private:
    // Opens the recording as the user does, and waits for it to be read.
    bool open(const QString &path)
    {
        QSignalSpy opened(m_scope.get(), &FrmScope::recordingOpened);
        m_scope->openRecording(path);
        if (!opened.wait(60000))
            return false;
        return opened.first().first().toBool();
    }

    QTemporaryDir m_folder;
    HandReading m_reading;
    std::unique_ptr<FrmScope> m_scope;
};

QTEST_MAIN(TestScope)
#include "tst_scope.moc"
