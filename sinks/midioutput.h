#ifndef MIDIOUTPUT_H
#define MIDIOUTPUT_H

#include "gloveoutput.h"
#include "handreading.h"
#include "midimapping.h"
#include "midiport.h"
#include "silencewatch.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class QSettings;

// The hand as a MIDI controller: the user's table of rows applied to each reading and sent
// to the program's MIDI output. Off until turned on in this run. Every note still on gets its
// note-off when it is turned off, a row is, the glove's line is gone, no sample has come for
// Silence, and when the program ends.
class MidiOutput : public GloveOutput
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds Silence = SilenceWatch::Silence;
    // How often a chosen destination that went away, and a receiver that stopped reading, are
    // looked for while on.
    static constexpr std::chrono::milliseconds Recheck{1000};
    // How soon what waits for a receiver that stopped reading is tried again when no new
    // message comes (the glove quiet, a note-off the last thing sent).
    static constexpr std::chrono::milliseconds Retry{50};

    // Opens the output: MidiPort::open, or a stand-in. Called once, when it is first needed.
    using PortOpener = std::function<std::unique_ptr<MidiPort>(QString *why)>;

    explicit MidiOutput(PortOpener openPort, QObject *parent = nullptr);
    ~MidiOutput() override;

    QString name() const override { return QStringLiteral("MIDI"); }

    // Whether there is a MIDI output at all; when not, `why` says so.
    bool available(QString *why) override;
    // Whether other programs can connect to the program's own port.
    bool hasOwnPort();
    QList<QString> destinations();

    bool isOn() const override { return m_on; }
    void setOn(bool on) override;
    // What is wrong with the output now, in words for the user, or nothing.
    QString problem() const override { return m_problem; }
    QStringList missing(const HandReading &reading) const override;

    // The name its own port is seen by (MidiPort::PortName, or its hand's with both gloves),
    // and the channel its table is on until one is saved (1, or 2 for the second glove).
    void setPortName(const QString &name);
    void setDefaultChannel(int channel);

    QString destination() const { return m_destination; }
    void setDestination(const QString &name);
    const QList<MidiRow> &rows() const { return m_mapping.rows(); }
    void setRows(const QList<MidiRow> &rows);
    int soloRow() const { return m_mapping.soloRow(); }
    void setSoloRow(int row);
    int lastSent(int row) const { return m_mapping.lastSent(row); }

    // Sends what the table makes of a reading, while on.
    void take(const GloveReading &reading) override;
    // Every note off at once: the glove's line is gone.
    void stop() override;
    // Off, its notes ended, and the output closed: the program ends.
    void closePort();
    void end() override { closePort(); }

    // The table and the destination, as File > Save keeps them for a glove; never whether it
    // is on. A table that cannot be read leaves the one in effect, with one line on stderr.
    void loadSettings(QSettings &settings, const QString &glove) override;
    void saveSettings(QSettings &settings, const QString &glove) const override;

private:
    MidiPort *port();
    void send();
    QList<MidiRow> defaultRows() const;
    void setProblem(const QString &problem);
    void connectDestination();

    PortOpener m_openPort;
    std::unique_ptr<MidiPort> m_port;
    QString m_portName;
    int m_defaultChannel = 1;
    bool m_opened = false;
    QString m_unavailable;
    bool m_on = false;
    QString m_destination;
    QString m_problem;
    MidiMapping m_mapping;
    std::vector<MidiMessage> m_pending;
    // Only while on.
    SilenceWatch m_silence{[this] { stop(); }};
    QTimer m_recheck;
    QTimer m_retry;
};

#endif // MIDIOUTPUT_H
