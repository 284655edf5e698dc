#ifndef MIDIMAPPING_H
#define MIDIMAPPING_H

#include "handreading.h"
#include "handshapes.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QSettings;

// One channel voice message as it goes on a MIDI cable: a status byte and one or two data
// bytes.
struct MidiMessage
{
    std::array<std::uint8_t, 3> bytes{};
    int size = 0;

    static MidiMessage controlChange(int channel, int controller, int value);
    static MidiMessage pitchBend(int channel, int value);
    static MidiMessage noteOn(int channel, int note, int velocity);
    static MidiMessage noteOff(int channel, int note);
    static MidiMessage programChange(int channel, int program);

    // The message as one number, status in the low byte: how WinMM's midiOutShortMsg takes it.
    std::uint32_t packed() const { return bytes[0] | bytes[1] << 8 | bytes[2] << 16; }

    friend bool operator==(const MidiMessage &, const MidiMessage &) = default;
};

// One row of the user's table: what one source of the hand sends.
struct MidiRow
{
    // The eight channels in packet order, then a named hand shape.
    static constexpr int Channels = 8;
    static constexpr int Shape = Channels;
    enum Message { ControlChange, ControlChange14, PitchBend, Note, ProgramChange, Messages };

    bool on = true;
    int source = 0;
    QString shape; // when source is Shape
    Message message = ControlChange;
    int channel = 1; // 1-16
    // The controller (0-119; 0-31 for 14-bit ones), the note or the program (0-127).
    int number = 0;
    // A note's velocity, 1-127; 0: from how fast the finger bent.
    int velocity = 100;
    // The part of the source's range that spans the message's range: below `low` sends the
    // least, above `high` the most.
    double low = 0;
    double high = 1;
    bool invert = false;

    // Whether this row's numbers are ones a MIDI message can carry.
    bool isValid() const;
    // The largest value it sends: 127, or 16383 for 14-bit ones and pitch bend.
    int largest() const;

    friend bool operator==(const MidiRow &, const MidiRow &) = default;
};

// What the table sends for each reading. A row sends its value only when it changed since the
// last it sent; a note is on from when its shape begins, or its finger crosses the bent
// threshold, until that ends. It remembers every note on, so that none is left sounding.
class MidiMapping
{
public:
    // The four fingers on four controllers, roll on pitch bend, pitch on the modulation wheel
    // and "Fist" playing middle C.
    static QList<MidiRow> defaults();

    const QList<MidiRow> &rows() const { return m_rows; }
    // A new table: what was on of the old one is turned off into `out`.
    void setRows(const QList<MidiRow> &rows, std::vector<MidiMessage> &out);
    // Only this row sends (a DAW's MIDI-learn), or all of them again with -1.
    int soloRow() const { return m_solo; }
    void setSoloRow(int row, std::vector<MidiMessage> &out);

    // What the rows send for this reading, appended to `out`.
    void take(const GloveReading &reading, std::vector<MidiMessage> &out);
    // A note-off for every note on; each row sends its value again with the next reading.
    void release(std::vector<MidiMessage> &out);

    // The value each row last sent (of 0 to its largest(), a note's velocity while on, 0 off),
    // or -1 when it sent none.
    int lastSent(int row) const { return m_state.at(row).sent; }

    // The table as File > Save keeps it; a table that cannot be read whole is not used.
    static void save(QSettings &settings, const QList<MidiRow> &rows);
    static std::optional<QList<MidiRow>> load(QSettings &settings, QString *problem);

private:
    struct RowState
    {
        int sent = -1;
        FingerState active;
        double value = 0;
        HandReading::Clock::time_point at;
        bool noteOn = false;
    };

    bool sends(int row) const { return m_rows[row].on && (m_solo < 0 || m_solo == row); }
    void takeRow(int row, const GloveReading &reading, std::vector<MidiMessage> &out);
    void turnOff(int row, std::vector<MidiMessage> &out);

    QList<MidiRow> m_rows = defaults();
    std::vector<RowState> m_state = std::vector<RowState>(m_rows.size());
    int m_solo = -1;
};

#endif // MIDIMAPPING_H
