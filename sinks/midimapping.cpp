/*
 * Turns glove readings into MIDI messages, one configurable row at a time, and saves and loads
 * those rows through QSettings. take() is called with each reading: each row for which sends() is
 * true maps its source into 0 to 1 through its low and high bounds, then sends a changed
 * controller or pitch-bend value, or a note or program change when its value becomes active. All
 * other rows are turned off. Per-row state in m_state records what was last sent, whether a note
 * sounds, and the previous value and time. setRows(), setSoloRow() and release() send the
 * note-offs that keep a note from hanging.
 */
#include "midimapping.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {

// As the settings file names them.
const char *const SourceKeys[MidiRow::Channels + 1] = {
    "thumb", "index", "middle", "ring", "roll", "pitch", "input1", "input2", "shape",
};
// The position of each key is the MidiRow::Message value: save() indexes this table by the message
// and load() turns the found position back into one.
const char *const MessageKeys[MidiRow::Messages] = {"cc", "cc14", "pitchbend", "note", "program"};

// A full bend in a quarter of a second plays at the loudest.
constexpr double LoudestBendsPerSecond = 4;

// MIDI data bytes carry 7 bits.
std::uint8_t dataByte(int value)
{
    return std::uint8_t(std::clamp(value, 0, 127));
}

std::uint8_t status(int kind, int channel)
{
    // Channels 1 to 16 become 0 to 15 in the low nibble; for example kind 0xB0 on channel 3 gives
    // 0xB2.
    return std::uint8_t(kind | (std::clamp(channel, 1, 16) - 1));
}

// What a source reads now, from 0 to 1: a channel's share; a hand shape 1 while it is held.
double sourceValue(const MidiRow &row, const GloveReading &reading)
{
    // A shape row with no shape name never reads 1.
    if (row.source == MidiRow::Shape)
        return !row.shape.isEmpty() && reading.pose.shape == row.shape ? 1 : 0;
    return GloveChannels::share(reading, row.source);
}

double rowValue(const MidiRow &row, double source)
{
    const double span = row.high - row.low;
    // Maps low..high onto 0..1 and clamps. With low 0.2 and high 0.6, a source of 0.5 gives 0.75,
    // or 0.25 when inverted. An empty or reversed span gives 0, and so gives 1 when inverted.
    double value = span > 0 ? std::clamp((source - row.low) / span, 0.0, 1.0) : 0;
    return row.invert ? 1 - value : value;
}

} // namespace

MidiMessage MidiMessage::controlChange(int channel, int controller, int value)
{
    return {{status(0xB0, channel), dataByte(controller), dataByte(value)}, 3};
}

MidiMessage MidiMessage::pitchBend(int channel, int value)
{
    value = std::clamp(value, 0, 16383);
    // Fine 7 bits first, then coarse; for example 8192 gives the data bytes 0x00 and 0x40.
    return {{status(0xE0, channel), dataByte(value & 0x7F), dataByte(value >> 7)}, 3};
}

MidiMessage MidiMessage::noteOn(int channel, int note, int velocity)
{
    // Velocity is kept at 1 or more, because a note-on with velocity 0 would be read as a
    // note-off.
    return {{status(0x90, channel), dataByte(note), dataByte(std::max(velocity, 1))}, 3};
}

MidiMessage MidiMessage::noteOff(int channel, int note)
{
    return {{status(0x80, channel), dataByte(note), 0}, 3};
}

MidiMessage MidiMessage::programChange(int channel, int program)
{
    // A program change has only two bytes; the third is padding.
    return {{status(0xC0, channel), dataByte(program), 0}, 2};
}

bool MidiRow::isValid() const
{
    // A 14-bit controller sends its fine part on number + 32, so it is limited to 31 (31 + 32 =
    // 63). Controllers 120 to 127 are MIDI's channel mode messages, so plain control changes stop
    // at 119.
    const int mostNumber = message == ControlChange14 ? 31 : message == ControlChange ? 119 : 127;
    return source >= 0 && source <= Shape && (source != Shape || !shape.isEmpty()) &&
           message >= 0 && message < Messages && channel >= 1 && channel <= 16 && number >= 0 &&
           number <= mostNumber && velocity >= 0 && velocity <= 127 && low >= 0 && high <= 1 &&
           low < high;
}

int MidiRow::largest() const
{
    // 14-bit messages span 0 to 16383; the others span 0 to 127.
    return message == ControlChange14 || message == PitchBend ? 16383 : 127;
}

QList<MidiRow> MidiMapping::defaults()
{
    auto row = [](int source, MidiRow::Message message, int number) {
        MidiRow row;
        row.source = source;
        row.message = message;
        row.number = number;
        return row;
    };
    QList<MidiRow> rows;
    // Each of the four finger sources drives controllers 16 to 19. Roll bends the pitch, pitch
    // drives controller 1 and a fist plays middle C (note 60).
    for (int finger = 0; finger < 4; ++finger)
        rows << row(finger, MidiRow::ControlChange, 16 + finger);
    rows << row(HandPose::Roll, MidiRow::PitchBend, 0)
         << row(HandPose::Pitch, MidiRow::ControlChange, 1);
    MidiRow fist = row(MidiRow::Shape, MidiRow::Note, 60);
    fist.shape = QStringLiteral("Fist");
    return rows << fist;
}

void MidiMapping::setRows(const QList<MidiRow> &rows, std::vector<MidiMessage> &out)
{
    // The old rows are turned off before they are replaced, so their sounding notes get note-offs.
    // The new rows start with fresh state, and a solo row that no longer exists is cleared.
    for (int row = 0; row < m_rows.size(); ++row)
        turnOff(row, out);
    m_rows = rows;
    m_state.assign(m_rows.size(), {});
    if (m_solo >= m_rows.size())
        m_solo = -1;
}

void MidiMapping::setSoloRow(int row, std::vector<MidiMessage> &out)
{
    // An index out of range means no solo row.
    m_solo = row >= 0 && row < m_rows.size() ? row : -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (!sends(r))
            turnOff(r, out);
    }
}

void MidiMapping::take(const GloveReading &reading, std::vector<MidiMessage> &out)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (sends(row))
            takeRow(row, reading, out);
        else
            turnOff(row, out);
    }
}

void MidiMapping::takeRow(int r, const GloveReading &reading, std::vector<MidiMessage> &out)
{
    const MidiRow &row = m_rows[r];
    RowState &state = m_state[r];
    const double value = rowValue(row, sourceValue(row, reading));
    const int channel = row.channel;
    switch (row.message) {
    case MidiRow::ControlChange:
    case MidiRow::ControlChange14:
    case MidiRow::PitchBend: {
        // For example, a value of 0.5 on a 7-bit row gives lround(63.5) = 64. An unchanged scaled
        // value sends nothing.
        const int scaled = int(std::lround(value * row.largest()));
        if (scaled == state.sent)
            break;
        if (row.message == MidiRow::ControlChange) {
            out.push_back(MidiMessage::controlChange(channel, row.number, scaled));
        } else if (row.message == MidiRow::PitchBend) {
            out.push_back(MidiMessage::pitchBend(channel, scaled));
        } else {
            // The coarse part first: a receiver clears the fine part when the coarse comes,
            // so the fine one alone is enough while the coarse stays.
            if (state.sent < 0 || scaled >> 7 != state.sent >> 7)
                out.push_back(MidiMessage::controlChange(channel, row.number, scaled >> 7));
            out.push_back(MidiMessage::controlChange(channel, row.number + 32, scaled & 0x7F));
        }
        state.sent = scaled;
        break;
    }
    case MidiRow::Note:
    case MidiRow::ProgramChange: {
        const bool wasActive = state.active.isBent();
        const bool active = state.active.take(value);
        // A rising edge of the active state sends a note-on or a program change. A falling edge
        // sends a note-off only when a note sounds, so program changes get no off.
        if (active && !wasActive) {
            if (row.message == MidiRow::ProgramChange) {
                out.push_back(MidiMessage::programChange(channel, row.number));
                state.sent = row.number;
                break;
            }
            int velocity = row.velocity;
            if (velocity == 0) {
                // A velocity of 0 means the note's loudness is taken from the speed of the change
                // since the previous reading. For example, a rise from 0.2 to 0.7 in 0.25 s is 2
                // per second: half of LoudestBendsPerSecond, which gives 64. Shape rows, and
                // readings with no elapsed time, play at 127.
                const double seconds = std::chrono::duration<double>(reading.at - state.at).count();
                const double speed = row.source != MidiRow::Shape && seconds > 0
                                         ? (value - state.value) / seconds
                                         : LoudestBendsPerSecond;
                velocity =
                    int(std::lround(std::clamp(speed / LoudestBendsPerSecond, 0.0, 1.0) * 127));
            }
            velocity = std::clamp(velocity, 1, 127);
            out.push_back(MidiMessage::noteOn(channel, row.number, velocity));
            state.noteOn = true;
            state.sent = velocity;
        } else if (!active && wasActive && state.noteOn) {
            out.push_back(MidiMessage::noteOff(channel, row.number));
            state.noteOn = false;
            state.sent = 0;
        }
        break;
    }
    case MidiRow::Messages:
        break;
    }
    // Recorded on every reading, so that the next note's speed is measured from the reading just
    // before it.
    state.value = value;
    state.at = reading.at;
}

void MidiMapping::turnOff(int row, std::vector<MidiMessage> &out)
{
    RowState &state = m_state[row];
    // After the reset, the next take() sends the row's current value again, because state.sent no
    // longer matches it.
    if (state.noteOn)
        out.push_back(MidiMessage::noteOff(m_rows[row].channel, m_rows[row].number));
    state = {};
}

void MidiMapping::release(std::vector<MidiMessage> &out)
{
    for (int row = 0; row < m_rows.size(); ++row)
        turnOff(row, out);
}

void MidiMapping::save(QSettings &settings, const QList<MidiRow> &rows)
{
    // Booleans are written as "true" and "false". Shape is written only for shape rows and
    // Velocity only for notes. The source and message must index the key tables.
    settings.beginWriteArray(QStringLiteral("Rows"), int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const MidiRow &row = rows[i];
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("On"), row.on ? "true" : "false");
        settings.setValue(QStringLiteral("Source"), QLatin1String(SourceKeys[row.source]));
        if (row.source == MidiRow::Shape)
            settings.setValue(QStringLiteral("Shape"), row.shape);
        settings.setValue(QStringLiteral("Message"), QLatin1String(MessageKeys[row.message]));
        settings.setValue(QStringLiteral("Channel"), row.channel);
        settings.setValue(QStringLiteral("Number"), row.number);
        if (row.message == MidiRow::Note)
            settings.setValue(QStringLiteral("Velocity"), row.velocity);
        settings.setValue(QStringLiteral("Low"), row.low);
        settings.setValue(QStringLiteral("High"), row.high);
        settings.setValue(QStringLiteral("Invert"), row.invert ? "true" : "false");
    }
    settings.endArray();
}

std::optional<QList<MidiRow>> MidiMapping::load(QSettings &settings, QString *problem)
{
    // A missing On means on and a missing Invert means not inverted. A missing Velocity keeps the
    // row's default, and a missing Low or High becomes 0 or 1. A missing channel or number becomes
    // -1, which fails isValid().
    const int count = settings.beginReadArray(QStringLiteral("Rows"));
    QList<MidiRow> rows;
    auto index = [](const char *const *keys, int count, const QString &text) {
        for (int i = 0; i < count; ++i)
            if (text == QLatin1String(keys[i]))
                return i;
        return -1;
    };
    auto number = [&settings](const char *key, double fallback) {
        bool ok = true;
        const double value = settings.value(QLatin1String(key), fallback).toDouble(&ok);
        // Text that is not a number becomes NaN, which fails every comparison in isValid().
        return ok ? value : std::nan("");
    };
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        MidiRow row;
        row.on = settings.value(QStringLiteral("On")).toString() != QLatin1String("false");
        row.source = index(SourceKeys, MidiRow::Channels + 1,
                           settings.value(QStringLiteral("Source")).toString());
        row.shape = settings.value(QStringLiteral("Shape")).toString();
        const int message = index(MessageKeys, MidiRow::Messages,
                                  settings.value(QStringLiteral("Message")).toString());
        row.message = MidiRow::Message(message < 0 ? MidiRow::Messages : message);
        const double channel = number("Channel", -1), note = number("Number", -1),
                     velocity = number("Velocity", row.velocity);
        // Fractions, and NaN (which never equals its own floor), become -1, so the row fails
        // validation.
        row.channel = channel == std::floor(channel) ? int(channel) : -1;
        row.number = note == std::floor(note) ? int(note) : -1;
        row.velocity = velocity == std::floor(velocity) ? int(velocity) : -1;
        row.low = number("Low", 0);
        row.high = number("High", 1);
        row.invert = settings.value(QStringLiteral("Invert")).toString() == QLatin1String("true");
        // One invalid row rejects the whole load. The array is closed first, and the message
        // numbers rows from 1; problem must not be null.
        if (!row.isValid()) {
            settings.endArray();
            *problem = QStringLiteral("the MIDI row %1 in %2 is not one a MIDI message can carry")
                           .arg(i + 1)
                           .arg(settings.fileName());
            return std::nullopt;
        }
        rows.append(row);
    }
    settings.endArray();
    return rows;
}
