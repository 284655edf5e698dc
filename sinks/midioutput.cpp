/*
 * Drives a MidiMapping into a MidiPort. Each call that changes what sounds (take, setRows,
 * setSoloRow, release) appends messages to m_pending, and send() hands them to the port and
 * empties the list. The port is opened once, lazily, by port(). While on, m_recheck turns a
 * missing destination or a stalled receiver into the problem text, and m_retry sends again what
 * the port holds back. Each glove's table and destination live in their own settings group.
 */
#include "midioutput.h"

#include <QSettings>
#include <algorithm>
#include <cstdio>

namespace {

QString group(const QString &glove)
{
    // For a glove "Left" the keys go under "Midi/Left", so two gloves never share a table.
    return QStringLiteral("Midi/") + glove;
}

} // namespace

MidiOutput::MidiOutput(PortOpener openPort, QObject *parent)
    : GloveOutput(parent), m_openPort(std::move(openPort))
{
    m_recheck.setInterval(Recheck);
    connect(&m_recheck, &QTimer::timeout, this, [this] {
        // Without a port there is nothing to check. With no own port and no destination, the
        // problem connectDestination set stays as it is.
        if (!m_port)
            return;
        if (!m_destination.isEmpty() && !m_port->destinationPresent())
            setProblem(
                QStringLiteral("%1 is gone; MIDI goes on when it is back.").arg(m_destination));
        else if (!m_destination.isEmpty() || m_port->hasOwnPort())
            setProblem(m_port->stalled());
    });
    m_retry.setInterval(Retry);
    m_retry.setSingleShot(true);
    // send() with nothing pending still passes the held-back messages on, so a retry needs no new
    // message.
    connect(&m_retry, &QTimer::timeout, this, &MidiOutput::send);
}

MidiOutput::~MidiOutput()
{
    // The note-offs go out here, while m_port and m_mapping still exist.
    setOn(false);
}

MidiPort *MidiOutput::port()
{
    if (!m_opened) {
        // Set before the opener runs, so a failed open is not tried again and m_unavailable keeps
        // its reason.
        m_opened = true;
        m_port = m_openPort(&m_unavailable);
        if (m_port && !m_portName.isEmpty())
            m_port->setName(m_portName);
    }
    return m_port.get();
}

void MidiOutput::setPortName(const QString &name)
{
    m_portName = name;
    if (m_port)
        m_port->setName(name.isEmpty() ? QString::fromLatin1(MidiPort::PortName) : name);
}

void MidiOutput::setDefaultChannel(int channel)
{
    // Taken before the channel changes: a table equal to the defaults on channel 1 follows
    // setDefaultChannel(2) onto channel 2, while a table the user made stays as it is.
    const bool defaults = m_mapping.rows() == defaultRows();
    m_defaultChannel = channel;
    if (defaults)
        setRows(defaultRows());
}

QList<MidiRow> MidiOutput::defaultRows() const
{
    QList<MidiRow> rows = MidiMapping::defaults();
    for (MidiRow &row : rows)
        row.channel = m_defaultChannel;
    return rows;
}

bool MidiOutput::available(QString *why)
{
    if (port())
        return true;
    *why = m_unavailable;
    return false;
}

bool MidiOutput::hasOwnPort()
{
    return port() && m_port->hasOwnPort();
}

QList<QString> MidiOutput::destinations()
{
    return port() ? m_port->destinations() : QList<QString>();
}

void MidiOutput::setOn(bool on)
{
    // Turning on with no port changes nothing and emits nothing.
    if (on == m_on || (on && !port()))
        return;
    if (!on) {
        // The note-offs are flushed while still on and before the timers stop.
        m_mapping.release(m_pending);
        send();
        m_silence.stop();
        m_recheck.stop();
    }
    m_on = on;
    if (on) {
        // m_port is set here, because port() succeeded for on to be true.
        connectDestination();
        m_recheck.start();
        m_silence.start();
    }
    emit stateChanged();
}

void MidiOutput::setDestination(const QString &name)
{
    if (name == m_destination)
        return;
    // The notes on end where they began.
    m_mapping.release(m_pending);
    // Sent before the name changes, so the note-offs reach the old destination.
    send();
    m_destination = name;
    if (m_on)
        connectDestination();
}

void MidiOutput::connectDestination()
{
    QString why;
    if (!m_port->setDestination(m_destination, &why))
        setProblem(why);
    else if (!m_port->hasOwnPort() && m_destination.isEmpty())
        setProblem(QStringLiteral("Choose where MIDI goes: Windows has no port other programs "
                                  "can connect to."));
    else
        setProblem(QString());
}

void MidiOutput::setRows(const QList<MidiRow> &rows)
{
    // An unchanged table, as on a reload, leaves the notes that are on sounding.
    if (rows == m_mapping.rows())
        return;
    m_mapping.setRows(rows, m_pending);
    send();
}

void MidiOutput::setSoloRow(int row)
{
    m_mapping.setSoloRow(row, m_pending);
    send();
}

void MidiOutput::take(const GloveReading &reading)
{
    if (!m_on)
        return;
    m_mapping.take(reading, m_pending);
    send();
    // Each reading restarts the Silence count, after whose end stop() sends every note-off.
    m_silence.heard(reading.at);
}

void MidiOutput::stop()
{
    m_mapping.release(m_pending);
    send();
    m_silence.forget();
}

void MidiOutput::closePort()
{
    setOn(false);
    m_retry.stop();
    // Closed before the process ends at once, as the serial port is.
    m_port.reset();
}

void MidiOutput::send()
{
    // With no port, pending messages are dropped rather than left to grow.
    if (!m_port)
        m_pending.clear();
    // An empty list is still sent while the port holds messages back, which is what the retry
    // relies on.
    if (!m_port || (m_pending.empty() && !m_port->isHoldingBack()))
        return;
    QString why;
    if (!m_port->send(m_pending, &why))
        setProblem(why);
    // Cleared even when the send failed: the port keeps what it holds back itself.
    m_pending.clear();
    // What a receiver did not take goes with the next messages, or soon without them: a
    // note-off is often the last thing sent.
    if (m_port->isHoldingBack() && !m_retry.isActive())
        m_retry.start();
}

void MidiOutput::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit stateChanged();
}

void MidiOutput::loadSettings(QSettings &settings, const QString &glove)
{
    settings.beginGroup(group(glove));
    // An empty group means nothing was saved, so the defaults are used with no problem reported.
    const bool saved = !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
    QString problem;
    const auto rows = saved ? MidiMapping::load(settings, &problem) : std::nullopt;
    const QString destination = settings.value(QStringLiteral("Output")).toString();
    settings.endGroup();
    if (!problem.isEmpty())
        std::fprintf(stderr, "Vantrel: %s\n", qPrintable(problem));
    setRows(rows ? *rows : defaultRows());
    // The destination is taken only from a table that was read whole; otherwise it is cleared.
    setDestination(rows ? destination : QString());
}

void MidiOutput::saveSettings(QSettings &settings, const QString &glove) const
{
    settings.remove(group(glove));
    // A default table with no destination writes nothing, so the next load falls back to the
    // defaults.
    if (m_mapping.rows() == defaultRows() && m_destination.isEmpty())
        return;
    settings.beginGroup(group(glove));
    settings.setValue(QStringLiteral("Output"), m_destination);
    MidiMapping::save(settings, m_mapping.rows());
    settings.endGroup();
}

QStringList MidiOutput::missing(const HandReading &reading) const
{
    const QList<MidiRow> &table = rows();
    // Only rows that are on and play hand shapes need recognition.
    const bool playsShapes = std::any_of(table.begin(), table.end(), [](const MidiRow &row) {
        return row.on && row.source == MidiRow::Shape;
    });
    if (playsShapes && !reading.handShapes().recognise)
        return {QStringLiteral("Hand shapes are not recognised, so the rows of hand shapes play "
                               "nothing: tick \"Recognise hand shapes\" in Recognition > Set "
                               "Gestures.")};
    return {};
}
