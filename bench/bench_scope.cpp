// What a recording of an hour at the line rate (770,000 rows), or of several, costs the scope:
// how long it takes to open (read, parse and read the hand of every row), how much memory it
// then holds, and how long the columns of the whole run and of a few seconds of it take to
// work out for eight traces, 800 columns wide (what a pan or a zoom repaints). Median of
// several rounds.
//   bench_scope [rounds [hours]]
#include "calibration.h"
#include "handshapes.h"
#include "readinghistory.h"
#include "recordingformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t HourRows = 768'000; // 213.3 packets a second for an hour
constexpr double OpenFloorSeconds = 2.0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void writeHours(const QString &path, std::size_t rows)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray text = RecordingFormat::header();
    const auto start = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < rows; ++i) {
        RecordingFormat::Row row;
        row.number = i + 1;
        row.sinceStart = std::chrono::microseconds(i * 1'000'000 / 213);
        row.utc = start + row.sinceStart;
        const auto wave = std::uint8_t(128 + 100 * ((i / 200) % 2 ? 1 : -1));
        row.sample = {wave, std::uint8_t(i), 40, 200, 128, 120, 0, std::uint8_t(i % 7)};
        RecordingFormat::appendRow(text, row);
        if (text.size() > (1 << 24)) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int hours = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    const std::size_t rows = HourRows * std::size_t(hours);
    const double floor = OpenFloorSeconds * hours;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hours.csv"));
    writeHours(path, rows);

    const Calibration fitted{
        {FingerRange{30, 200}, FingerRange{40, 210}, FingerRange{50, 220}, FingerRange{220, 40}},
        TiltRange{20, 128, 240},
        TiltRange{10, 120, 230}};
    std::vector<double> open, whole, seconds;
    double before = residentMiB(), held = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        const auto history =
            ReadingHistory::fromRecording(path, fitted, true, HandShapes::defaults(), &error);
        open.push_back(timer.nsecsElapsed() * 1e-9);
        if (!history) {
            std::fprintf(stderr, "bench_scope: %s\n", qPrintable(error));
            return 1;
        }
        held = residentMiB() - before;
        std::vector<std::size_t> bounds;
        std::vector<ReadingHistory::Column> columns;
        const double end = history->secondsAt(history->size() - 1);
        const auto draw = [&](double from, double to) {
            timer.restart();
            history->columnBounds(from, to, 800, bounds);
            for (int trace = 0; trace < 8; ++trace)
                history->fillColumns(trace, bounds, columns);
            return timer.nsecsElapsed() * 1e-6;
        };
        whole.push_back(draw(0, end));
        seconds.push_back(draw(end / 2, end / 2 + 10));
    }

    const double openMedian = median(open);
    std::printf("recording: %zu rows, %d h, %.1f MB\n", rows, hours, QFileInfo(path).size() / 1e6);
    std::printf("open (read, parse, read the hand):  %.2f s  (floor %.1f s, %.0f %% of it)\n",
                openMedian, floor, 100 * openMedian / floor);
    std::printf("memory held once open:              %.0f MiB\n", held);
    std::printf("8 traces x 800 columns, whole run:  %.1f ms\n", median(whole));
    std::printf("8 traces x 800 columns, 10 s:       %.2f ms\n", median(seconds));
    std::printf("JSON {\"scope_open_s\":%.3f,\"scope_open_floor_s\":%.1f,\"scope_memory_mib\":%.0f,"
                "\"scope_columns_hour_ms\":%.2f,\"scope_columns_10s_ms\":%.3f}\n",
                openMedian, floor, held, median(whole), median(seconds));
    return 0;
}
