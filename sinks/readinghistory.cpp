/*
 * Keeps a fixed number of glove readings in a ring buffer, one array per quantity: times in
 * microseconds since the first sample and in UTC, the raw bytes, filtered and unfiltered hand
 * channels quantised to 16 bits, and the hand shape as a byte id into a table of names. A live
 * glove fills it through take; a recording fills it through fromRecording, which sizes it to the
 * file and calls summarise for per-trace min/max blocks and shape-change indexes. A view asks
 * columnBounds for each screen column's samples, then fillColumns per trace.
 */
#include "readinghistory.h"

#include "handreading.h"
#include "recordingformat.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {

using std::chrono::microseconds;

constexpr double HandScale = 65535.0;

std::uint16_t handCount(double value)
{
    // Clamped to 0..1, then rounded to the nearest count: 0.5 gives 32767.5 + 0.5, stored as
    // 32768. value divides by the same scale.
    return std::uint16_t(std::clamp(value, 0.0, 1.0) * HandScale + 0.5);
}

} // namespace

ReadingHistory::ReadingHistory(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1))
{
    m_microseconds.resize(m_capacity);
    m_utcMicroseconds.resize(m_capacity);
    for (auto &trace : m_raw)
        trace.resize(m_capacity);
    for (auto &trace : m_hand)
        trace.resize(m_capacity);
    m_shape.resize(m_capacity);
}

std::optional<ReadingHistory>
ReadingHistory::fromRecording(const QString &path, const Calibration &calibration, bool filter,
                              const HandShapes &shapes, QString *error,
                              const RecordingFormat::Progress &progress)
{
    // Most of the time goes in reading the file; the rest in reading the hand, then summing up.
    constexpr double Reading = 0.75, Hand = 0.2;
    // Maps a stage's own 0..1 progress onto its share of the whole: reading takes 0 to 0.75, the
    // hand 0.75 to 0.95, and the summary the rest. Without a callback, each stage gets none.
    const auto tell = [&](double from, double share) -> RecordingFormat::Progress {
        if (!progress)
            return {};
        return [&progress, from, share](double done) { return progress(from + share * done); };
    };
    const auto rows = RecordingFormat::readFile(path, error, tell(0, Reading));
    if (!rows)
        return std::nullopt;
    if (rows->empty()) {
        *error = QStringLiteral("%1: a recording of no samples").arg(path);
        return std::nullopt;
    }
    const auto toldHand = tell(Reading, Hand);
    // Sized to the rows, so nothing is overwritten and the ring never wraps.
    ReadingHistory history(rows->size());
    // The hand is read as the program reads a live glove, on the recording's clock.
    HandReading reading;
    reading.setCalibration(calibration);
    reading.setFiltering(filter);
    reading.setHandShapes(shapes);
    const RecordingFormat::Row *row = nullptr;
    // Connected without a context object, so the lambda runs inside takeSampleAt while row still
    // points at the row being read.
    QObject::connect(&reading, &HandReading::sampleTaken, [&](const GloveReading &taken) {
        history.append(row->sinceStart, row->utc, taken.sample, taken.pose, taken.unfiltered);
    });
    constexpr std::size_t RowsBetweenTelling = 1 << 16;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        row = &(*rows)[i];
        reading.takeSampleAt(row->sample, HandReading::Clock::time_point(row->sinceStart));
        // Asked every 65536 rows, starting at row 0; a false answer cancels.
        if (toldHand && i % RowsBetweenTelling == 0 &&
            !toldHand(double(i) / double(rows->size()))) {
            *error = QStringLiteral("cancelled");
            return std::nullopt;
        }
    }
    if (!history.summarise(tell(Reading + Hand, 1 - Reading - Hand))) {
        *error = QStringLiteral("cancelled");
        return std::nullopt;
    }
    return history;
}

void ReadingHistory::take(const GloveReading &reading)
{
    // The first sample fixes both origins. Later ones get UTC as that wall time plus their
    // distance on the reading clock, so the two time columns stay in step. Only clear brings this
    // back, since a full ring keeps m_size at capacity.
    if (m_size == 0) {
        m_origin = reading.at;
        m_utcOrigin = std::chrono::system_clock::now();
    }
    const auto since = std::chrono::duration_cast<microseconds>(reading.at - m_origin);
    append(since, m_utcOrigin + since, reading.sample, reading.pose, reading.unfiltered);
}

void ReadingHistory::clear()
{
    m_blocks.clear();
    m_shapeRuns.clear();
    m_start = 0;
    m_size = 0;
}

void ReadingHistory::append(microseconds time, std::chrono::system_clock::time_point utc,
                            const GloveSample &sample, const HandPose &pose,
                            const std::array<double, HandPose::Channels> &unfiltered)
{
    // A summary holds only while nothing is added.
    m_blocks.clear();
    m_shapeRuns.clear();
    std::size_t at;
    // When full, the oldest slot is overwritten and the start moves past it: with capacity 3 and
    // start 0, the sample goes to slot 0 and start becomes 1.
    if (m_size < m_capacity) {
        at = slot(m_size++);
    } else {
        at = m_start;
        m_start = slot(1);
    }
    m_microseconds[at] = time.count();
    m_utcMicroseconds[at] =
        std::chrono::duration_cast<microseconds>(utc.time_since_epoch()).count();
    for (int i = 0; i < GlovePacket::DataBytes; ++i)
        m_raw[i][at] = sample.*GlovePacket::Fields[i];
    for (int c = 0; c < HandPose::Channels; ++c) {
        m_hand[c][at] = handCount(pose.value[c]);
        m_hand[HandPose::Channels + c][at] = handCount(unfiltered[c]);
    }
    m_shape[at] = shapeId(pose.shape);
}

std::uint8_t ReadingHistory::shapeId(const QString &name)
{
    // The same name as last time skips the search. Ids fit a byte, so at most 256 names are kept;
    // past that, a new name gets id 0.
    if (name == m_shapeNames[m_lastShape])
        return m_lastShape;
    qsizetype id = m_shapeNames.indexOf(name);
    if (id < 0 && m_shapeNames.size() < 256) {
        id = m_shapeNames.size();
        m_shapeNames.append(name);
    }
    m_lastShape = std::uint8_t(std::max<qsizetype>(id, 0));
    return m_lastShape;
}

std::size_t ReadingHistory::slot(std::size_t i) const
{
    const std::size_t at = m_start + i;
    // i is below capacity, so one subtraction wraps: start 2, capacity 3 and i 2 give slot 1.
    return at < m_capacity ? at : at - m_capacity;
}

double ReadingHistory::secondsAt(std::size_t i) const
{
    return double(m_microseconds[slot(i)]) * 1e-6;
}

double ReadingHistory::value(int trace, std::size_t i) const
{
    // Traces below FirstHand are raw bytes from 0 to 255; the rest are hand channels back in 0..1.
    if (trace < FirstHand)
        return m_raw[trace][slot(i)];
    return m_hand[trace - FirstHand][slot(i)] / HandScale;
}

GloveSample ReadingHistory::sampleAt(std::size_t i) const
{
    GloveSample sample;
    for (int f = 0; f < GlovePacket::DataBytes; ++f)
        sample.*GlovePacket::Fields[f] = m_raw[f][slot(i)];
    return sample;
}

const QString &ReadingHistory::shapeAt(std::size_t i) const
{
    return m_shapeNames[m_shape[slot(i)]];
}

std::size_t ReadingHistory::shapeEndsAfter(std::size_t i) const
{
    if (!m_shapeRuns.empty()) {
        // With the summary, the run starts are searched: runs {0, 5, 9} and i 6 give 9, and the
        // last run ends at m_size. Without it, the run is walked sample by sample.
        const auto next = std::upper_bound(m_shapeRuns.begin(), m_shapeRuns.end(), i);
        return next == m_shapeRuns.end() ? m_size : *next;
    }
    const std::uint8_t shape = m_shape[slot(i)];
    std::size_t end = i + 1;
    while (end < m_size && m_shape[slot(end)] == shape)
        ++end;
    return end;
}

std::size_t ReadingHistory::firstAtOrAfter(double seconds) const
{
    // Rounded up so no earlier sample counts: 1.0000005 s asks for 1000001 us. Binary search over
    // times in index order; returns m_size when all are earlier.
    const auto us = std::int64_t(std::ceil(seconds * 1e6));
    std::size_t low = 0, high = m_size;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (m_microseconds[slot(middle)] < us)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::optional<std::size_t> ReadingHistory::lastAtOrBefore(double seconds) const
{
    const std::size_t after = firstAtOrAfter(seconds);
    // An exact hit is taken first, else the one before: times 0, 1, 2 s and 1.5 s give index 1.
    // nullopt when every sample is later.
    if (after < m_size && secondsAt(after) <= seconds)
        return after;
    if (after == 0)
        return std::nullopt;
    return after - 1;
}

void ReadingHistory::columnBounds(double from, double to, std::size_t count,
                                  std::vector<std::size_t> &bounds) const
{
    bounds.assign(count + 1, 0);
    // Written as !(to > from) so a NaN bound also gives all-empty columns.
    if (count == 0 || !(to > from))
        return;
    const double width = (to - from) / double(count);
    // The last column takes the samples at `to` too.
    const auto lastShown = lastAtOrBefore(to);
    const std::size_t end = lastShown ? *lastShown + 1 : 0;
    std::size_t at = std::min(end, firstAtOrAfter(from));
    bounds[0] = at;
    bounds[count] = std::max(at, end);
    // A few samples a column (a live glove): walked through; many (a recording zoomed out):
    // looked up.
    const bool walk = end - at < 8 * count;
    for (std::size_t c = 1; c < count; ++c) {
        const double edge = from + double(c) * width;
        if (walk)
            while (at < end && secondsAt(at) < edge)
                ++at;
        else
            at = std::clamp(firstAtOrAfter(edge), at, end);
        bounds[c] = at;
    }
}

void ReadingHistory::fillColumns(int trace, const std::vector<std::size_t> &bounds,
                                 std::vector<Column> &columns) const
{
    // One column fewer than bounds; a column with no samples keeps Column's defaults.
    columns.assign(bounds.empty() ? 0 : bounds.size() - 1, Column());
    const bool raw = trace < FirstHand;
    const double scale = raw ? 1.0 : HandScale;
    const std::uint8_t *rawValues = raw ? m_raw[trace].data() : nullptr;
    const std::uint16_t *handValues = raw ? nullptr : m_hand[trace - FirstHand].data();
    const auto at = [&](std::size_t i) {
        const std::size_t s = slot(i);
        return raw ? float(rawValues[s]) : float(handValues[s] / scale);
    };
    const auto widen = [](Column &column, float low, float high) {
        column.low = std::min(column.low, low);
        column.high = std::max(column.high, high);
    };
    const std::vector<Block> *blocks = m_blocks.empty() ? nullptr : &m_blocks[std::size_t(trace)];
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::size_t begin = bounds[c], end = bounds[c + 1];
        Column &column = columns[c];
        if (end > begin) {
            column.first = column.low = column.high = at(begin);
            column.last = at(end - 1);
            std::size_t i = begin;
            // A recording read whole is summed up in blocks: a column of the whole hour takes
            // a thousand blocks, not a million samples.
            const std::size_t firstBlock = (begin + BlockSize - 1) / BlockSize * BlockSize;
            if (blocks && firstBlock + BlockSize <= end) {
                for (; i < firstBlock; ++i)
                    widen(column, at(i), at(i));
                for (; i + BlockSize <= end; i += BlockSize) {
                    const Block &block = (*blocks)[i / BlockSize];
                    widen(column, float(block.low / scale), float(block.high / scale));
                }
            }
            for (; i < end; ++i)
                widen(column, at(i), at(i));
        }
    }
}

bool ReadingHistory::summarise(const RecordingFormat::Progress &progress)
{
    // Run starts, beginning at 0. Indexes here are storage slots, which equal positions for a
    // history that fromRecording sized to its rows.
    m_shapeRuns.assign(1, 0);
    for (std::size_t i = 1; i < m_size; ++i)
        if (m_shape[i] != m_shape[i - 1])
            m_shapeRuns.push_back(i);
    m_blocks.assign(Traces, {});
    for (int trace = 0; trace < Traces; ++trace) {
        if (progress && !progress(double(trace) / Traces))
            return false;
        auto &blocks = m_blocks[std::size_t(trace)];
        // Whole blocks only; a last partial block's samples are read one by one in fillColumns.
        blocks.resize(m_size / BlockSize);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            Block block{0xffff, 0};
            for (std::size_t i = b * BlockSize; i < (b + 1) * BlockSize; ++i) {
                const auto v = trace < FirstHand ? m_raw[trace][i] : m_hand[trace - FirstHand][i];
                block.low = std::min(block.low, std::uint16_t(v));
                block.high = std::max(block.high, std::uint16_t(v));
            }
            blocks[b] = block;
        }
    }
    return true;
}

bool ReadingHistory::saveRecording(const QString &path, std::size_t first, std::size_t last,
                                   QString *error) const
{
    // QSaveFile writes to a temporary file that replaces path only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray text = RecordingFormat::header();
    // Times are rebased to the first saved sample and rows are numbered from 1. The range is
    // inclusive and cut at the history's end, so a first past it writes only the header.
    const std::int64_t start = first < m_size ? m_microseconds[slot(first)] : 0;
    for (std::size_t i = first; i <= last && i < m_size; ++i) {
        RecordingFormat::Row row;
        row.number = i - first + 1;
        row.sinceStart = microseconds(m_microseconds[slot(i)] - start);
        row.utc = std::chrono::system_clock::time_point(microseconds(m_utcMicroseconds[slot(i)]));
        row.sample = sampleAt(i);
        RecordingFormat::appendRow(text, row);
        // A write that fails is remembered, and the file is then not committed.
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    if (file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
