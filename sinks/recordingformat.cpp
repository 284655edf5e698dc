/*
 * Writes and reads the recording's CSV rows by hand rather than through QDateTime or streams, to
 * keep a row cheap. appendRow builds a row in a fixed stack buffer of MaxRowLength characters, and
 * parseRow splits a line on commas and checks each field's range. readFile reads the file in
 * blocks and cuts them into lines in place. It gives every line to a single `take` step that
 * checks the header, line length, seconds order and row count. The first reason found, with its
 * line number, ends the reading.
 */
#include "recordingformat.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace RecordingFormat {

namespace {

// Column names in file order; parseRow's error messages name a field by these same entries.
constexpr const char *TimeNames[] = {"Sample", "Seconds", "UTC"};
constexpr const char *ValueNames[GlovePacket::DataBytes] = {
    "Thumb", "Index", "Middle", "Ring", "Roll", "Pitch", "Input1", "Input2",
};

// Writes `value` in decimal, at least `width` digits wide.
char *putNumber(char *at, std::uint64_t value, int width = 1)
{
    // Twenty characters hold any 64-bit unsigned value, the widest to_chars can give here.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // Pads with leading zeros only when the digits fall short of `width`: 7 with width 2 becomes
    // "07", and 123 with width 2 stays "123".
    for (auto pad = width - (end - digits); pad > 0; --pad)
        *at++ = '0';
    for (const char *d = digits; d != end; ++d)
        *at++ = *d;
    return at;
}

std::optional<std::uint64_t> wholeNumber(QByteArrayView text)
{
    std::uint64_t value = 0;
    // from_chars takes no sign or spaces, so "+5", "-1" and " 5" all fail; it also fails on a
    // value past 64 bits.
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    // The end must reach the whole field, so "12a" is refused rather than read as 12.
    if (text.isEmpty() || error != std::errc() || end != text.end())
        return std::nullopt;
    return value;
}

// The years a time of the system clock holds whole (nanoseconds from 1970 in 64 bits run from
// 1677 to 2262); a time outside would come back as another year.
constexpr int FirstYear = 1678;
// utcTime and the row's error message both keep to this range.
constexpr int LastYear = 2261;

// A time as the recording writes it, "2026-12-13T07:36:22.123Z", read without QDateTime,
// which takes longer than the rest of a row; any other form of ISO 8601 by QDateTime.
std::optional<std::chrono::system_clock::time_point> utcTime(QByteArrayView text)
{
    using namespace std::chrono;
    // A missing or non-numeric group yields no value, and the combined check below refuses the
    // whole time.
    const auto digits = [&](int from, int count) -> std::optional<unsigned> {
        const auto value = wholeNumber(text.sliced(from, count));
        return value ? std::optional<unsigned>(unsigned(*value)) : std::nullopt;
    };
    // The fixed 24-character form appendRow writes; the separators are checked before any digit is
    // read.
    if (text.size() == 24 && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
        text[13] == ':' && text[16] == ':' && text[19] == '.' && text[23] == 'Z') {
        const auto y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2),
                   mi = digits(14, 2), s = digits(17, 2), ms = digits(20, 3);
        // value_or(0) only lets the date be built; an absent part is still refused below, and
        // date.ok() refuses a month 0 or a day past its month's end.
        const year_month_day date{year(int(y.value_or(0))), month(mo.value_or(0)),
                                  day(d.value_or(0))};
        if (y && mo && d && h && mi && s && ms && date.ok() && *h < 24 && *mi < 60 && *s < 60 &&
            int(*y) >= FirstYear && int(*y) <= LastYear)
            return sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s) + milliseconds(*ms);
        return std::nullopt;
    }
    // Any other ISO form, with a zone offset say, goes through QDateTime; its year is checked in
    // UTC, since an offset can move it across a year's end.
    const QDateTime utc = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    if (!utc.isValid())
        return std::nullopt;
    const int utcYear = utc.toUTC().date().year();
    if (utcYear < FirstYear || utcYear > LastYear)
        return std::nullopt;
    return system_clock::time_point(milliseconds(utc.toMSecsSinceEpoch()));
}

QString fileKind(const QString &path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overload does not throw; a missing path falls to the default case and leaves
    // the error to the open.
    switch (fs::status(fs::path(path.toStdU16String()), error).type()) {
    case fs::file_type::regular:
        // An empty result means nothing to refuse.
        return {};
    case fs::file_type::directory:
        return QStringLiteral("a folder");
    case fs::file_type::fifo:
        return QStringLiteral("a named pipe");
    case fs::file_type::socket:
        return QStringLiteral("a socket");
    case fs::file_type::character:
    case fs::file_type::block:
        return QStringLiteral("a device");
    default:
        // Missing or unreadable: opening it says why.
        return {};
    }
}

} // namespace

QByteArray header()
{
    QByteArray text;
    for (const char *name : TimeNames)
        text.append(name).append(',');
    for (const char *name : ValueNames)
        text.append(name).append(',');
    // Turns the comma after the last name into the line end.
    text.back() = '\n';
    return text;
}

bool isHeader(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    // The header is compared without its newline; a trailing carriage return is dropped first, so
    // a file saved with CRLF line ends still counts.
    return line == QByteArrayView(header()).chopped(1);
}

void appendRow(QByteArray &out, const Row &row)
{
    using namespace std::chrono;
    char text[MaxRowLength];
    // The buffer is sized for the longest row, so each write needs no bounds check.
    char *at = putNumber(text, row.number);
    *at++ = ',';
    // A negative time is written as 0; 1,500,000 µs is written as "1.500000", whole seconds then
    // six zero-padded digits.
    const auto micros = std::uint64_t(std::max<microseconds::rep>(row.sinceStart.count(), 0));
    at = putNumber(at, micros / 1000000);
    *at++ = '.';
    at = putNumber(at, micros % 1000000, 6);
    *at++ = ',';

    // floor to days, then the time of day as milliseconds since midnight, split into hours,
    // minutes, seconds and milliseconds.
    const auto day = floor<days>(row.utc);
    const year_month_day date{day};
    const hh_mm_ss time{floor<milliseconds>(row.utc - day)};
    at = putNumber(at, std::uint64_t(int(date.year())), 4);
    *at++ = '-';
    at = putNumber(at, unsigned(date.month()), 2);
    *at++ = '-';
    at = putNumber(at, unsigned(date.day()), 2);
    *at++ = 'T';
    at = putNumber(at, std::uint64_t(time.hours().count()), 2);
    *at++ = ':';
    at = putNumber(at, std::uint64_t(time.minutes().count()), 2);
    *at++ = ':';
    at = putNumber(at, std::uint64_t(time.seconds().count()), 2);
    *at++ = '.';
    at = putNumber(at, std::uint64_t(time.subseconds().count()), 3);
    *at++ = 'Z';

    for (auto field : GlovePacket::Fields) {
        *at++ = ',';
        // Each value is one of the eight sample fields, taken in packet order through its member
        // pointer.
        at = putNumber(at, row.sample.*field);
    }
    *at++ = '\n';
    out.append(text, at - text);
}

std::optional<Row> parseRow(QByteArrayView line, QString *error)
{
    if (line.endsWith('\r')) // saved again by a program that ends lines so
        line.chop(1);
    // Only the first Columns fields are kept; a longer line is still counted so the message gives
    // its real field count.
    QByteArrayView fields[Columns];
    int count = 0;
    // count only grows after a comma, so it ends as the number of commas; one more gives the
    // fields: "a,b" has one comma and two fields.
    for (qsizetype start = 0;; ++count) {
        const qsizetype comma = line.indexOf(',', start);
        if (count < Columns)
            fields[count] = line.sliced(start, (comma < 0 ? line.size() : comma) - start);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    ++count;
    if (count != Columns) {
        *error = QStringLiteral("%1 fields where a row has %2").arg(count).arg(Columns);
        return std::nullopt;
    }

    const auto fail = [&](const char *name, QByteArrayView text, const char *expected) {
        *error = QStringLiteral("%1 '%2' is not %3")
                     .arg(QLatin1String(name), QString::fromUtf8(text), QLatin1String(expected));
        return std::nullopt;
    };
    Row row;
    // Sample numbers start at 1, so 0 is refused.
    if (const auto number = wholeNumber(fields[0]); number && *number > 0)
        row.number = *number;
    else
        return fail(TimeNames[0], fields[0], "a sample number");
    bool ok = false;
    const double seconds = fields[1].toDouble(&ok);
    // Written as !(>= 0) so that NaN is refused along with negatives.
    if (!ok || !(seconds >= 0))
        return fail(TimeNames[1], fields[1], "a number of seconds");
    if (seconds > MaxSeconds)
        return fail(TimeNames[1], fields[1], "a number of seconds the program can hold");
    // Rounded to the nearest microsecond: "1.5" gives 1,500,000.
    row.sinceStart = std::chrono::microseconds(std::llround(seconds * 1e6));
    if (const auto utc = utcTime(fields[2]))
        row.utc = *utc;
    else
        return fail(TimeNames[2], fields[2], "a date and time from 1678 to 2261");
    for (int i = 0; i < GlovePacket::DataBytes; ++i) {
        const auto value = wholeNumber(fields[3 + i]);
        // Bytes only: 256 or more is refused rather than cut to eight bits.
        if (!value || *value > 255)
            return fail(ValueNames[i], fields[3 + i], "a value from 0 to 255");
        row.sample.*GlovePacket::Fields[i] = std::uint8_t(*value);
    }
    return row;
}

std::optional<std::vector<Row>> readFile(const QString &path, QString *error,
                                         const Progress &progress)
{
    const auto refuse = [&](const QString &why) {
        *error = QStringLiteral("%1: %2").arg(path, why);
        return std::nullopt;
    };
    // A pipe or a device would be waited on or read without end, a folder cannot be read.
    if (const QString kind = fileKind(path); !kind.isEmpty())
        return refuse(QStringLiteral("%1, not a recording").arg(kind));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // Read once for progress; the read itself runs until a read comes back empty, not to this
    // size.
    const qint64 size = file.size();
    if (size == 0)
        return refuse(QStringLiteral("empty, not a recording"));

    std::vector<Row> rows;
    QString why;
    qint64 lineNumber = 0;
    std::chrono::microseconds lastSeconds{0};
    const auto take = [&](QByteArrayView line) {
        ++lineNumber;
        // Only the first line may be the header; a later header means a second recording starts
        // there.
        if (lineNumber == 1) {
            if (!isHeader(line))
                why = QStringLiteral("not a Vantrel recording: the first line is not its header");
        } else if (isHeader(line)) {
            why = QStringLiteral("the header again: recordings joined one after the other? Open "
                                 "each on its own");
        } else if (line.size() > MaxLineLength) {
            why = QStringLiteral("a line of over %1 characters: not a row of a recording")
                      .arg(MaxLineLength);
        } else if (!line.isEmpty()) {
            const auto row = parseRow(line, &why);
            if (!row)
                return false;
            // Equal seconds are accepted; only a step back is refused.
            if (row->sinceStart < lastSeconds) {
                why = QStringLiteral("Seconds go back from %1 to %2: recordings joined one after "
                                     "the other? Open each on its own")
                          .arg(double(lastSeconds.count()) * 1e-6, 0, 'f', 6)
                          .arg(double(row->sinceStart.count()) * 1e-6, 0, 'f', 6);
            } else if (rows.size() >= MaxRows) {
                why = QStringLiteral("more than %L1 samples, more than the scope holds")
                          .arg(qulonglong(MaxRows));
            } else {
                lastSeconds = row->sinceStart;
                rows.push_back(*row);
            }
        }
        // Returning false stops cutting the current block; the reason stays in `why`.
        return why.isEmpty();
    };
    // Read a block at a time and cut into lines in place: a line a read would cost more than
    // parsing it. The first block is small: a file that is not a recording is known by its
    // first line. What waits for its line's end is never more than one line.
    QByteArray pending;
    qint64 done = 0;
    // 4 KB first, then 1 MB a read.
    for (qint64 blockSize = 4096;; blockSize = 1 << 20) {
        const QByteArray block = file.read(blockSize);
        if (block.isEmpty())
            break;
        done += block.size();
        pending.append(block);
        qsizetype start = 0;
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1)
            if (!take(QByteArrayView(pending).sliced(start, end - start)))
                break;
        // An unfinished tail already longer than any line is handed over now, where the length
        // check refuses it, rather than held while more is read.
        if (why.isEmpty() && pending.size() - start > MaxLineLength)
            take(QByteArrayView(pending).sliced(start));
        if (!why.isEmpty())
            break;
        // Drops the lines already taken, so only an unfinished line stays.
        pending.remove(0, start);
        // Capped at 1, since the file may have grown since its size was read.
        if (progress && !progress(size > 0 ? std::min(1.0, double(done) / double(size)) : 0)) {
            *error = QStringLiteral("cancelled");
            return std::nullopt;
        }
    }
    // A last line without a newline is still a row, but only when the reading did not fail.
    if (why.isEmpty() && file.error() == QFileDevice::NoError && !pending.isEmpty())
        take(pending);
    // Reached when the file yields nothing although its size was not zero.
    if (why.isEmpty() && lineNumber == 0)
        why = QStringLiteral("empty, not a recording");
    if (!why.isEmpty()) {
        *error =
            QStringLiteral("%1:%2: %3").arg(path).arg(std::max<qint64>(lineNumber, 1)).arg(why);
        return std::nullopt;
    }
    // A read error after the last whole row still fails the file rather than giving a shortened
    // recording.
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    return rows;
}

} // namespace RecordingFormat
