// The hand as a MIDI controller, in the real program, heard by a client of the real ALSA
// sequencer: the rows' messages in order, a 14-bit controller's coarse part first and only
// when it changes, nothing repeated, one row alone for MIDI learn, the note-off when the
// glove is unplugged or the program ended mid-note; a receiver that stops reading while notes
// go on and off gets every one of them, each once, when it reads again, and the one that
// reads all along is not held up; and a chosen destination that goes away and comes back. The
// kernel's sequencer is needed; where this machine's has none, the test runs itself on Debian's
// kernel through the project's guest runner.
#include "frmmidi.h"
#include "handreading.h"
#include "midioutput.h"
#include "xsession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <alsa/asoundlib.h>
#include <unistd.h>

using namespace XSession;

namespace {

using Bytes = QList<QByteArray>;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray message;
    for (int value : values)
        message.append(char(value));
    return message;
}

// A client of the sequencer that takes what the program's port sends, as the bytes of a cable
// (alsa-lib's own decoder makes them of each event).
class MidiListener
{
public:
    explicit MidiListener(const char *name = "tst_midi")
    {
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0)
            return;
        snd_seq_set_client_name(m_seq, name);
        m_port = snd_seq_create_simple_port(m_seq, "in",
                                            SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC);
        snd_midi_event_new(16, &m_decoder);
        snd_midi_event_no_status(m_decoder, 1);
    }
    ~MidiListener()
    {
        if (m_decoder)
            snd_midi_event_free(m_decoder);
        if (m_seq)
            snd_seq_close(m_seq);
    }

    // Listens to the program's port of that name.
    bool listen(const char *port = "Glove")
    {
        snd_seq_addr_t &from = m_from;
        return m_seq && findPort("Vantrel", port, &from) &&
               snd_seq_connect_from(m_seq, m_port, from.client, from.port) == 0;
    }

    // What came since forget().
    const Bytes &heard()
    {
        snd_seq_event_t *event = nullptr;
        while (snd_seq_event_input(m_seq, &event) >= 0 && event) {
            unsigned char buffer[16];
            snd_midi_event_reset_decode(m_decoder);
            const long size = snd_midi_event_decode(m_decoder, buffer, sizeof buffer, event);
            if (size > 0)
                m_heard << QByteArray(reinterpret_cast<const char *>(buffer), int(size));
        }
        return m_heard;
    }
    void forget() { m_heard.clear(); }
    // The client of the port it listens to.
    int client() const { return m_from.client; }
    // What comes within the time.
    Bytes heardWithin(int ms)
    {
        forget();
        QTest::qWait(ms);
        return heard();
    }

private:
    // A port by its client's and its own name: alsa-lib parses a port by its number alone.
    bool findPort(const char *clientName, const char *portName, snd_seq_addr_t *address)
    {
        snd_seq_client_info_t *client = nullptr;
        snd_seq_port_info_t *port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(m_seq, client) >= 0) {
            if (qstrcmp(snd_seq_client_info_get_name(client), clientName) != 0)
                continue;
            snd_seq_port_info_set_client(port, snd_seq_client_info_get_client(client));
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(m_seq, port) >= 0) {
                if (qstrcmp(snd_seq_port_info_get_name(port), portName) == 0) {
                    *address = *snd_seq_port_info_get_addr(port);
                    return true;
                }
            }
        }
        return false;
    }

    snd_seq_t *m_seq = nullptr;
    snd_seq_addr_t m_from{};
    snd_midi_event_t *m_decoder = nullptr;
    int m_port = -1;
    Bytes m_heard;
};

QByteArray pose(int thumb, int index, int middle, int roll = 128)
{
    return QStringLiteral("%1 %2 %3 0 %4 128 0 0\n")
        .arg(thumb)
        .arg(index)
        .arg(middle)
        .arg(roll)
        .toLatin1();
}

// The real program on a glove holding its first pose, with a table saved for it as File > Save
// keeps it (or none), and its MIDI dialog open; where the dialog's controls lie, from a copy of
// it that is never shown.
struct MidiSession
{
    MidiSession(const QString &config, const QList<MidiRow> &rows, const QByteArray &firstPose)
    {
        QSettings settings(config + QStringLiteral("/Vantrel/Vantrel.conf"), QSettings::IniFormat);
        settings.clear();
        if (!rows.isEmpty()) {
            settings.beginGroup(QStringLiteral("Midi/com1"));
            MidiMapping::save(settings, rows);
            settings.endGroup();
            noOutput.setRows(rows);
        }
        settings.sync();
        layout = std::make_unique<FrmMidi>(noOutput, reading);
        layout->layout()->activate();
        glove.process.write(firstPose);
        vantrel.keepSettingsIn(config);
        if (!vantrel.start({"--com1", glove.path}))
            return;
        vantrel.chooseFromMenu(vantrel.layout.mnuOptions, vantrel.layout.mnuOptionsMidi);
        dialog = waitForWindow(QStringLiteral("MIDI"));
        QTest::qWait(1000); // the dialog is mapped a moment after its window is made
    }
    void click(QWidget *control, QPoint offset) const
    {
        XSession::click(*dialog, control->mapTo(layout.get(), offset));
    }
    void toggle(QCheckBox *box) const { click(box, QPoint(8, box->height() / 2)); }

    HandReading reading;
    MidiOutput noOutput{[](QString *) { return nullptr; }};
    std::unique_ptr<FrmMidi> layout;
    SimulatedGlove glove{QStringList{"--poses"}};
    RunningVantrel vantrel;
    std::optional<WId> dialog;
};

} // namespace

class TestMidi : public QObject
{
    Q_OBJECT

    QTemporaryDir config;

private slots:
    void rowsSoloAndTheLastNoteOff_data()
    {
        QTest::addColumn<bool>("unplugged");
        QTest::newRow("the glove unplugged") << true;
        QTest::newRow("the program ended by SIGTERM") << false;
    }
    void rowsSoloAndTheLastNoteOff()
    {
        QFETCH(bool, unplugged);
        QVERIFY(config.isValid());
        // The glove's table: thumb on controller 16, index on the 14-bit controller 2, roll
        // bending channel 2, middle playing E4.
        QList<MidiRow> rows(4);
        rows[0].source = HandPose::Thumb;
        rows[0].number = 16;
        rows[1].source = HandPose::Index;
        rows[1].message = MidiRow::ControlChange14;
        rows[1].number = 2;
        rows[2].source = HandPose::Roll;
        rows[2].message = MidiRow::PitchBend;
        rows[2].channel = 2;
        rows[3].source = HandPose::Middle;
        rows[3].message = MidiRow::Note;
        rows[3].number = 64;
        rows[3].velocity = 90;
        MidiSession session(config.path(), rows, pose(20, 100, 0));
        QVERIFY(session.dialog);
        SimulatedGlove &glove = session.glove;
        FrmMidi &layout = *session.layout;
        MidiListener listener;
        QVERIFY(listener.listen());
        session.toggle(layout.chkSend);
        // Each row in order, the coarse part of a 14-bit value first: 20/255, 100/255 and
        // 128/255 of their ranges; the middle finger straight plays nothing.
        const Bytes first{bytes({0xB0, 16, 10}), bytes({0xB0, 2, 50}), bytes({0xB0, 34, 25}),
                          bytes({0xE1, 0x20, 0x40})};
        QTRY_COMPARE(listener.heard(), first);
        listener.forget();

        // Only what changed: the fine part alone while the coarse stays, then both.
        glove.process.write(pose(20, 101, 0));
        QTRY_COMPARE(listener.heard(), Bytes{bytes({0xB0, 34, 89})});
        listener.forget();
        glove.process.write(pose(20, 140, 0));
        QTRY_COMPARE(listener.heard(), (Bytes{bytes({0xB0, 2, 70}), bytes({0xB0, 34, 35})}));
        listener.forget();
        QCOMPARE(listener.heardWithin(500), Bytes());

        // The middle finger bent past the threshold: its note, at the velocity set.
        glove.process.write(pose(20, 140, 200));
        QTRY_COMPARE(listener.heard(), Bytes{bytes({0x90, 64, 90})});
        listener.forget();

        // The thumb's row alone, for a DAW to learn: the note of the row silenced ends, and
        // only the thumb is heard.
        QTableWidget *table = layout.tblRows;
        const QRect thumbRow = table->visualItemRect(table->item(0, FrmMidi::Sent));
        session.click(table->viewport(), thumbRow.center());
        session.toggle(layout.chkSolo);
        QTRY_COMPARE(listener.heard(), Bytes{bytes({0x80, 64, 0})});
        listener.forget();
        glove.process.write(pose(40, 160, 0, 60));
        QTRY_COMPARE(listener.heard(), Bytes{bytes({0xB0, 16, 20})});
        listener.forget();
        QCOMPARE(listener.heardWithin(500), Bytes());

        // Every row again; then the glove unplugged, or the program ended, mid-note ends the
        // note at once.
        session.toggle(layout.chkSolo);
        glove.process.write(pose(40, 160, 200, 60));
        QTRY_VERIFY(listener.heard().contains(bytes({0x90, 64, 90})));
        listener.forget();
        QProcess &ended = unplugged ? glove.process : session.vantrel.process;
        if (unplugged)
            ended.kill();
        else
            ended.terminate();
        ended.waitForFinished();
        QTRY_COMPARE_WITH_TIMEOUT(listener.heard(), Bytes{bytes({0x80, 64, 0})}, 2000);
    }

    // Both gloves: each a port of its own on the one client, named after its hand, the second
    // playing channel 2 by default.
    void eachHandAPortOfItsOwn()
    {
        QVERIFY(config.isValid());
        QSettings(config.filePath(QStringLiteral("Vantrel/Vantrel.conf")), QSettings::IniFormat)
            .clear();
        SimulatedGlove right(QStringList{"--poses"});
        SimulatedGlove left(QStringList{"--poses"});
        right.process.write(pose(40, 0, 0));
        left.process.write(pose(200, 0, 0));
        RunningVantrel vantrel;
        vantrel.keepSettingsIn(config.path());
        const auto second = vantrel.startBoth(right.path, left.path);
        QVERIFY(second);
        for (const WId window : {vantrel.window, *second}) {
            vantrel.window = window;
            QVERIFY(vantrel.checkInDialog(vantrel.layout.mnuOptions, vantrel.layout.mnuOptionsMidi,
                                          QStringLiteral("MIDI"), "alt+s"));
        }
        MidiListener hearsRight("right"), hearsLeft("left");
        QVERIFY(hearsRight.listen("Right Hand"));
        QVERIFY(hearsLeft.listen("Left Hand"));
        QCOMPARE(hearsLeft.client(), hearsRight.client());
        right.process.write(pose(60, 0, 0));
        left.process.write(pose(100, 0, 0));
        // The thumb's controller, each on its hand's channel: 60/255 and 100/255 of 127.
        QTRY_VERIFY(hearsRight.heard().contains(bytes({0xB0, 16, 30})));
        QTRY_VERIFY2(hearsLeft.heard().contains(bytes({0xB1, 16, 50})),
                     qPrintable(hearsLeft.heard().join(' ').toHex(' ')));
        for (const QByteArray &message : hearsRight.heard())
            QVERIFY((std::uint8_t(message[0]) & 0x0F) == 0);
        for (const QByteArray &message : hearsLeft.heard())
            QVERIFY((std::uint8_t(message[0]) & 0x0F) == 1);
    }

    // Two programs connected, one of which stops reading (stopped in a debugger, swapped out)
    // while the thumb moves a controller and the middle finger plays notes: its queue in the
    // sequencer fills. The other hears everything as it comes, once; the stalled one, when it
    // reads again, hears every note and note-off the other heard, in order, none twice, and
    // the controller's last value.
    void aStalledReceiverMissesNoNoteOff()
    {
        QVERIFY(config.isValid());
        QList<MidiRow> rows(2);
        rows[0].source = HandPose::Thumb;
        rows[0].number = 16;
        rows[1].source = HandPose::Middle;
        rows[1].message = MidiRow::Note;
        rows[1].number = 64;
        rows[1].velocity = 90;
        MidiSession session(config.path(), rows, pose(20, 0, 0));
        QVERIFY(session.dialog);
        SimulatedGlove &glove = session.glove;
        MidiListener reader;
        MidiListener stalled("stalled");
        QVERIFY(reader.listen() && stalled.listen());
        session.toggle(session.layout->chkSend);
        QTRY_VERIFY(!reader.heard().isEmpty());

        // Some five seconds: a controller value every packet, a note every tenth of a second;
        // more than the stalled one's queue in the sequencer holds (200).
        for (int i = 0; i < 500; ++i) {
            glove.process.write(pose(20 + i % 200, 0, i / 5 % 2 ? 200 : 0));
            QTest::qWait(10);
            reader.heard();
        }
        glove.process.write(pose(20, 0, 0));
        QTest::qWait(500);
        const auto notes = [](const Bytes &heard) {
            Bytes played;
            for (const QByteArray &message : heard)
                if ((message[0] & 0xE0) == 0x80)
                    played << message;
            return played;
        };
        const Bytes heard = reader.heard();
        QVERIFY(notes(heard).size() >= 50);
        QCOMPARE(notes(heard).last(), bytes({0x80, 64, 0}));
        QVERIFY(std::adjacent_find(heard.begin(), heard.end()) == heard.end());
        QTRY_COMPARE_WITH_TIMEOUT(notes(stalled.heard()), notes(heard), 5000);
        qInfo("heard as it came: %lld messages, %lld of them notes; by the stalled one once it "
              "read again: %lld, %lld notes",
              qlonglong(heard.size()), qlonglong(notes(heard).size()),
              qlonglong(stalled.heard().size()), qlonglong(notes(stalled.heard()).size()));
        const auto lastValue = [](const Bytes &heard) {
            const auto last = std::find_if(heard.rbegin(), heard.rend(), [](const QByteArray &m) {
                return (m[0] & 0xF0) == 0xB0;
            });
            return last == heard.rend() ? QByteArray() : *last;
        };
        QCOMPARE(lastValue(stalled.heard()), lastValue(heard));
        QVERIFY(session.vantrel.isRunning());
    }

    // A destination chosen in the dialog, a synth say, that goes away and comes back.
    void destinationGoneAndBack()
    {
        MidiSession session(config.path(), {}, pose(20, 100, 0));
        QVERIFY(session.dialog);
        FrmMidi &layout = *session.layout;

        // Started while the dialog is open, it is listed (the newest client, the last), chosen
        // and sent to.
        auto synth = std::make_unique<MidiListener>("synth");
        QTest::qWait(2000);
        session.click(layout.cboOutput, layout.cboOutput->rect().center());
        QTest::qWait(500);
        xdotool({"key", "End", "Return"});
        session.toggle(layout.chkSend);
        QTRY_VERIFY(synth->heard().contains(bytes({0xB0, 16, 10})));

        // Gone: said in the status bar while the rest goes on; back, sent to again.
        synth.reset();
        // The dialog, over the main window, is moved off its status bar.
        xdotool({"windowmove", QString::number(*session.dialog), "3000", "0"});
        QTRY_VERIFY_WITH_TIMEOUT(session.vantrel.statusBarShows(QStringLiteral(
                                     "MIDI: synth: in is gone; MIDI goes on when it is back.")),
                                 5000);
        synth = std::make_unique<MidiListener>("synth");
        int thumb = 30;
        QTRY_VERIFY_WITH_TIMEOUT(
            (session.glove.process.write(pose(++thumb, 100, 0)), !synth->heard().isEmpty()), 5000);
        QVERIFY(session.vantrel.isRunning());
    }
};

int main(int argc, char *argv[])
{
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0 &&
        qEnvironmentVariableIsEmpty("VANTREL_IN_GUEST"))
        return XSession::runInGuest("no ALSA sequencer", argv);
    return XSession::run<TestMidi>(argc, argv);
}

#include "tst_midi.moc"
