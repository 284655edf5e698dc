#ifndef RECORDINGFORMAT_H
#define RECORDINGFORMAT_H

#include "glovesample.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A recording is CSV that spreadsheets and pandas open as it is: a header row, then one row a
// sample: its number from 1, the seconds since the recording began (microseconds, monotonic
// clock), the wall-clock time in UTC (ISO 8601, milliseconds) and the eight values in packet
// order. The writer and the replay reader both take the columns from here.
namespace RecordingFormat {

constexpr int Columns = 3 + GlovePacket::DataBytes;
// The longest row: 20 digits, 20.6 seconds, a 24-character time, eight times 3 digits and the
// commas and newline.
constexpr int MaxRowLength = 20 + 27 + 24 + 8 * 3 + Columns;
// The longest line a reader takes: a row as another program may save it again (more digits
// of the seconds, a time with its zone, spaces) fits with room to spare; anything longer is
// not a recording, and is refused before it is held whole.
constexpr int MaxLineLength = 4 * MaxRowLength;
// The most rows a reader takes: some 65 hours at the line's rate, some 3 GB held in the
// scope. A longer file is refused at the row past it rather than filling the memory.
constexpr std::uint64_t MaxRows = 50'000'000;
// The most seconds a recording may run, as the program's clocks (nanoseconds in 64 bits)
// hold them with room to add to: some 146 years.
constexpr double MaxSeconds = 4.6e9;

struct Row
{
    std::uint64_t number = 0;
    std::chrono::microseconds sinceStart{0};
    std::chrono::system_clock::time_point utc;
    GloveSample sample;
};

// The header row with its newline, and whether a line (without its line end) is it.
QByteArray header();
bool isHeader(QByteArrayView line);

// Appends the row and its newline to `out`.
void appendRow(QByteArray &out, const Row &row);

// Reads one row without its line end. On failure says why in `error` (which field, and what
// it held).
std::optional<Row> parseRow(QByteArrayView line, QString *error);

// Told how much of the file is read (0 to 1); false stops the reading.
using Progress = std::function<bool(double done)>;

// Every row of a recording file, in order. On failure gives nothing and says in `error`
// which line of the file it could not read, and why: a file that is not a regular file (a
// folder, a device, a pipe), is empty, does not begin with the header, has a line longer than
// any row or more rows than MaxRows, or whose seconds go back (recordings joined end to end).
// `progress`, when given, is told as blocks are read and may stop it ("cancelled").
std::optional<std::vector<Row>> readFile(const QString &path, QString *error,
                                         const Progress &progress = {});

} // namespace RecordingFormat

#endif // RECORDINGFORMAT_H
