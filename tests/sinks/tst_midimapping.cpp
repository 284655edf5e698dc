// What the MIDI table sends for a hand, as the bytes on a cable: the same bytes WinMM's
// midiOutShortMsg is given packed, read by alsa-lib's own MIDI encoder as the events meant;
// and what waits for a receiver that stopped reading.
#include "midibacklog.h"
#include "midimapping.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <alsa/asoundlib.h>

namespace {

GloveReading reading(int thumb, int index, double seconds, const QString &shape = {})
{
    GloveReading taken;
    taken.sample.Thumb = std::uint8_t(thumb);
    taken.sample.Index = std::uint8_t(index);
    taken.pose.shape = shape;
    taken.at = HandReading::Clock::time_point(std::chrono::milliseconds(int(seconds * 1000)));
    return taken;
}

MidiRow row(int source, MidiRow::Message message, int number, int channel = 1)
{
    MidiRow made;
    made.source = source;
    made.message = message;
    made.number = number;
    made.channel = channel;
    return made;
}

// The event alsa-lib's encoder makes of the message's bytes, as its type and values.
QList<int> asAlsaReadsIt(const MidiMessage &message)
{
    snd_midi_event_t *encoder = nullptr;
    snd_midi_event_new(16, &encoder);
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    // As WinMM is given it: status in the low byte.
    unsigned char bytes[3];
    for (int i = 0; i < 3; ++i)
        bytes[i] = (message.packed() >> (8 * i)) & 0xFF;
    snd_midi_event_encode(encoder, bytes, message.size, &event);
    snd_midi_event_free(encoder);
    switch (event.type) {
    case SND_SEQ_EVENT_CONTROLLER:
    case SND_SEQ_EVENT_PGMCHANGE:
    case SND_SEQ_EVENT_PITCHBEND:
        return {event.type, event.data.control.channel, int(event.data.control.param),
                event.data.control.value};
    case SND_SEQ_EVENT_NOTEON:
    case SND_SEQ_EVENT_NOTEOFF:
        return {event.type, event.data.note.channel, event.data.note.note,
                event.data.note.velocity};
    default:
        return {event.type};
    }
}

} // namespace

class TestMidiMapping : public QObject
{
    Q_OBJECT

private slots:
    void messagesAsAlsaReadsThem()
    {
        MidiMapping mapping;
        std::vector<MidiMessage> sent;
        // The thumb on controller 7 over its middle half, inverted; the index on 14-bit
        // controller 3 and on pitch bend on channel 16; "Fist" playing a note at the speed of
        // the bend, and changing the program.
        MidiRow thumb = row(HandPose::Thumb, MidiRow::ControlChange, 7);
        thumb.low = 0.25;
        thumb.high = 0.75;
        thumb.invert = true;
        MidiRow bend = row(HandPose::Index, MidiRow::Note, 40);
        bend.velocity = 0;
        MidiRow fist = row(MidiRow::Shape, MidiRow::ProgramChange, 9, 3);
        fist.shape = QStringLiteral("Fist");
        mapping.setRows({thumb, row(HandPose::Index, MidiRow::ControlChange14, 3),
                         row(HandPose::Index, MidiRow::PitchBend, 0, 16), bend, fist},
                        sent);
        QVERIFY(sent.empty());

        mapping.take(reading(255 / 2, 0, 0), sent);
        mapping.take(reading(255 / 2, 0, 0.01), sent); // nothing changed: nothing sent
        mapping.take(reading(40, 255, 0.26, QStringLiteral("Fist")), sent); // a quarter second
        mapping.take(reading(250, 0, 0.3), sent);
        mapping.take(reading(250, 128, 0.4), sent); // half bent: within the note's band
        const QList<QList<int>> expected{
            {SND_SEQ_EVENT_CONTROLLER, 0, 7, 64},
            {SND_SEQ_EVENT_CONTROLLER, 0, 3, 0},
            {SND_SEQ_EVENT_CONTROLLER, 0, 35, 0},
            {SND_SEQ_EVENT_PITCHBEND, 15, 0, -8192},
            {SND_SEQ_EVENT_CONTROLLER, 0, 7, 127}, // below the range, inverted
            {SND_SEQ_EVENT_CONTROLLER, 0, 3, 127},
            {SND_SEQ_EVENT_CONTROLLER, 0, 35, 127},
            {SND_SEQ_EVENT_PITCHBEND, 15, 0, 8191},
            {SND_SEQ_EVENT_NOTEON, 0, 40, 127}, // a whole bend in a quarter second
            {SND_SEQ_EVENT_PGMCHANGE, 2, 0, 9},
            {SND_SEQ_EVENT_CONTROLLER, 0, 7, 0},
            {SND_SEQ_EVENT_CONTROLLER, 0, 3, 0},
            {SND_SEQ_EVENT_CONTROLLER, 0, 35, 0},
            {SND_SEQ_EVENT_PITCHBEND, 15, 0, -8192},
            {SND_SEQ_EVENT_NOTEOFF, 0, 40, 0},
            {SND_SEQ_EVENT_CONTROLLER, 0, 3, 64}, // 8224 of 16383
            {SND_SEQ_EVENT_CONTROLLER, 0, 35, 32},
            {SND_SEQ_EVENT_PITCHBEND, 15, 0, 32},
        };
        QList<QList<int>> read;
        for (const MidiMessage &message : sent)
            read << asAlsaReadsIt(message);
        QCOMPARE(read, expected);
        QCOMPARE(mapping.lastSent(0), 0);
        QCOMPARE(mapping.lastSent(3), 0);
        QCOMPARE(mapping.lastSent(4), 9);
    }

    void noNoteIsLeftOn()
    {
        MidiMapping mapping;
        std::vector<MidiMessage> sent;
        MidiRow thumb = row(HandPose::Thumb, MidiRow::Note, 50);
        mapping.setRows({thumb, row(HandPose::Index, MidiRow::Note, 51)}, sent);
        // Both fingers bent: the notes that begin.
        const auto began = [&](std::vector<int> notes) {
            sent.clear();
            mapping.take(reading(200, 200, 1), sent);
            std::vector<MidiMessage> ons;
            for (int note : notes)
                ons.push_back(MidiMessage::noteOn(1, note, 100));
            return std::exchange(sent, {}) == ons;
        };
        const auto ended = [&](std::vector<int> notes) {
            std::vector<MidiMessage> offs;
            for (int note : notes)
                offs.push_back(MidiMessage::noteOff(1, note));
            return std::exchange(sent, {}) == offs;
        };

        // The glove gone, the row sending alone, the table changed: every note ends once.
        QVERIFY(began({50, 51}));
        mapping.release(sent);
        mapping.release(sent);
        QVERIFY(ended({50, 51}));
        QVERIFY(began({50, 51}));
        mapping.setSoloRow(1, sent);
        QVERIFY(ended({50}));
        QVERIFY(began({}));
        mapping.setSoloRow(-1, sent);
        QVERIFY(began({50}));
        thumb.on = false;
        mapping.setRows({thumb}, sent);
        QVERIFY(ended({50, 51}));
    }

    // Waiting: a controller's or a bend's newer value takes the older one's place, notes all
    // wait in order; past the limit the oldest but a note-off go, each counted.
    void whatWaitsForAStalledReceiver()
    {
        MidiBacklog backlog;
        backlog.add(MidiMessage::controlChange(0, 16, 1));
        backlog.add(MidiMessage::noteOn(0, 60, 90));
        backlog.add(MidiMessage::controlChange(0, 17, 5));
        backlog.add(MidiMessage::controlChange(0, 16, 2));
        backlog.add(MidiMessage::pitchBend(1, 100));
        backlog.add(MidiMessage::noteOff(0, 60));
        backlog.add(MidiMessage::pitchBend(1, 200));
        const QList<MidiMessage> expected{
            MidiMessage::noteOn(0, 60, 90), MidiMessage::controlChange(0, 17, 5),
            MidiMessage::controlChange(0, 16, 2), MidiMessage::noteOff(0, 60),
            MidiMessage::pitchBend(1, 200)};
        QCOMPARE(backlog.size(), std::size_t(expected.size()));
        for (std::size_t i = 0; i < backlog.size(); ++i)
            QCOMPARE(backlog[i], expected[qsizetype(i)]);
        QCOMPARE(backlog.unsent(), 2u);
        backlog.sent(2);
        QCOMPARE(backlog[0], MidiMessage::controlChange(0, 16, 2));

        MidiBacklog full;
        for (std::size_t i = 0; i < MidiBacklog::MostWaiting + 10; ++i)
            full.add(i % 2 ? MidiMessage::noteOff(0, int(i % 128))
                           : MidiMessage::noteOn(0, 60, 90));
        QCOMPARE(full.size(), MidiBacklog::MostWaiting);
        QCOMPARE(full.unsent(), 10u);
        std::size_t noteOffs = 0;
        for (std::size_t i = 0; i < full.size(); ++i)
            noteOffs += (full[i].bytes[0] & 0xF0) == 0x80;
        QCOMPARE(noteOffs, (MidiBacklog::MostWaiting + 10) / 2);
    }

    void savedTableReadsBack()
    {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(QStringLiteral("saved.conf")), QSettings::IniFormat);
        QList<MidiRow> rows = MidiMapping::defaults();
        rows[1].invert = true;
        rows[2].low = 0.1;
        rows[2].on = false;
        MidiMapping::save(settings, rows);
        QString problem;
        QCOMPARE(MidiMapping::load(settings, &problem), rows);
        QVERIFY(problem.isEmpty());

        settings.setValue(QStringLiteral("Rows/2/Number"), QStringLiteral("200"));
        QCOMPARE(MidiMapping::load(settings, &problem), std::nullopt);
        QVERIFY2(problem.contains(QLatin1String("row 2")), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestMidiMapping)
#include "tst_midimapping.moc"
