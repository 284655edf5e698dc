#ifndef READINGHISTORY_H
#define READINGHISTORY_H

#include "glovesample.h"
#include "handpose.h"
#include "recordingformat.h"

#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct GloveReading;
struct HandShapes;
struct Calibration;

// The readings of a stretch of time, as the scope draws them: a ring of the newest readings of
// a live glove, or every row of a recording. Each sample keeps its time, its wall-clock time,
// the eight raw values, the hand's six channels as the reading made them (calibrated where
// calibrated, filtered while the filter is on) and the same before the filter, and the hand
// shape held. The hand's channels are kept to 1/65535, finer than any glove reads.
class ReadingHistory
{
public:
    // What a trace is drawn from: the raw values in packet order (0 to 255), the hand's
    // channels (0 to 1), and the hand's channels before the filter.
    static constexpr int FirstHand = GlovePacket::DataBytes;
    static constexpr int FirstUnfiltered = FirstHand + HandPose::Channels;
    static constexpr int Traces = FirstUnfiltered + HandPose::Channels;

    // One column of a picture: the first, lowest, highest and last value of the samples that
    // fall in it. Empty when none does.
    struct Column
    {
        float first = 0;
        float low = 1;
        float high = 0;
        float last = 0;
        bool isEmpty() const { return low > high; }
    };

    // Holds the newest `capacity` samples; the oldest go as new ones come.
    explicit ReadingHistory(std::size_t capacity);

    // A recording read whole, its hand's channels as a reading with this calibration, filter
    // and hand shapes makes them, on the recording's own clock. Nothing, and why (the file
    // and the line), for a file that is not a recording or is damaged. Long: `progress` is
    // told how far it is and may stop it.
    static std::optional<ReadingHistory>
    fromRecording(const QString &path, const Calibration &calibration, bool filter,
                  const HandShapes &shapes, QString *error,
                  const RecordingFormat::Progress &progress = {});

    // Takes the next reading of a live glove; the first one starts the history's clock.
    void take(const GloveReading &reading);
    void clear();

    std::size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Sample i, the oldest being 0: its time in seconds since the history began, and what it
    // read.
    double secondsAt(std::size_t i) const;
    double value(int trace, std::size_t i) const;
    GloveSample sampleAt(std::size_t i) const;
    // The hand shape held, empty for none.
    const QString &shapeAt(std::size_t i) const;
    // The first sample after i that holds another shape than sample i; size() for none.
    std::size_t shapeEndsAfter(std::size_t i) const;

    // The first sample at or after this time; size() when there is none.
    std::size_t firstAtOrAfter(double seconds) const;
    // The last sample at or before this time; none before the first.
    std::optional<std::size_t> lastAtOrBefore(double seconds) const;

    // The time from `from` to `to` seconds cut into `count` columns of equal time: where each
    // column's samples begin, and where the last one's end (count + 1 sample indices).
    void columnBounds(double from, double to, std::size_t count,
                      std::vector<std::size_t> &bounds) const;
    // The trace's samples in each of those columns, every sample counted.
    void fillColumns(int trace, const std::vector<std::size_t> &bounds,
                     std::vector<Column> &columns) const;

    // Samples first to last (inclusive) as a recording of their own: numbered from 1, their
    // seconds from the first, with their wall-clock times. False, and why, when it could not
    // be written; then no file is left.
    bool saveRecording(const QString &path, std::size_t first, std::size_t last,
                       QString *error) const;

private:
    std::size_t slot(std::size_t i) const;
    void append(std::chrono::microseconds time, std::chrono::system_clock::time_point utc,
                const GloveSample &sample, const HandPose &pose,
                const std::array<double, HandPose::Channels> &unfiltered);
    std::uint8_t shapeId(const QString &name);
    // Sums up a history that holds a whole recording: the lowest and highest value of each
    // trace in each block of samples.
    bool summarise(const RecordingFormat::Progress &progress);

    static constexpr std::size_t BlockSize = 64;
    struct Block
    {
        std::uint16_t low;
        std::uint16_t high;
    };

    std::size_t m_capacity;
    std::size_t m_start = 0; // the slot of the oldest sample
    std::size_t m_size = 0;
    std::vector<std::int64_t> m_microseconds;
    std::vector<std::int64_t> m_utcMicroseconds;
    std::array<std::vector<std::uint8_t>, GlovePacket::DataBytes> m_raw;
    std::array<std::vector<std::uint16_t>, 2 * HandPose::Channels> m_hand;
    std::vector<std::uint8_t> m_shape;
    // Empty for a live history, whose oldest samples keep going.
    std::vector<std::vector<Block>> m_blocks;
    // A recording read whole: where each run of one shape begins, so that a picture of hours
    // finds its shapes' runs without looking at every sample.
    std::vector<std::size_t> m_shapeRuns;
    // The shapes' names as they came, the first the empty one; at most 255.
    QStringList m_shapeNames{QString()};
    std::uint8_t m_lastShape = 0;
    // Where the live history's clock starts.
    std::chrono::steady_clock::time_point m_origin;
    std::chrono::system_clock::time_point m_utcOrigin;
};

#endif // READINGHISTORY_H
