/*
 * Watches a glove's serial line and says what state it is in. Link changes from the port object
 * drive followComm, each packet comes through deliver, and a timer runs watchLine, which compares
 * counters with the last look to tell streaming from silence or noise. The counters taken at
 * opening are what watchLine and noticePacket measure from, so followComm resets them before it
 * starts the timer. Every change goes through setStatus, which drops repeats, logs each new
 * condition and emits lineStatusChanged.
 */
#include "glovelink.h"

#include "linklog.h"
#include "opengloveport.h"
#include "pendingevents.h"

GloveLink::GloveLink(const PortDevices &devices, QObject *parent) : QObject(parent)
{
    m_comm.setObjectName(QStringLiteral("MSComm"));
    m_comm.setPortDevices(devices);
    connect(&m_comm, &MSComm::OnComm, this, &GloveLink::MSComm_OnComm);
    // followComm runs before stateChanged so listeners of stateChanged already find the line
    // status matching the port.
    connect(&m_comm, &MSComm::linkChanged, this, [this] {
        followComm();
        emit stateChanged(state());
    });
    m_watch.setInterval(WatchInterval);
    connect(&m_watch, &QTimer::timeout, this, &GloveLink::watchLine);
}

void GloveLink::open(int port)
{
    OpenGlovePort(m_comm, qint16(port));
}

void GloveLink::close()
{
    m_comm.setPortOpen(false);
}

GloveLink::State GloveLink::state() const
{
    if (m_comm.PortOpen())
        return Opened;
    return m_comm.isWaitingForDevice() ? WaitingForDevice : Closed;
}

GloveLink::Glove GloveLink::glove() const
{
    const QString port = QStringLiteral("com%1").arg(m_comm.CommPort());
    const std::optional<PortTarget> target = m_comm.target();
    // Without a known target the key and label come from the port number alone: port 3 gives com3
    // and ComPort 3.
    if (!target)
        return {port, QStringLiteral("ComPort %1").arg(m_comm.CommPort())};
    const SerialDevice &device = target->device;
    // A device without USB ids is keyed by the port name and described by its label.
    if (device.usbIds().isEmpty())
        return {port, target->label()};
    // Without a serial number, the USB socket it is plugged into tells two alike apart.
    return {QStringLiteral("usb-%1-%2")
                .arg(device.usbIds(), device.serialNumber.isEmpty()
                                          ? QStringLiteral("at-") + device.usbLocation
                                          : device.serialNumber),
            target->label()};
}

void GloveLink::MSComm_OnComm()
{
    m_reader.MSComm_OnComm();
}

void GloveLink::deliver(const GloveSample &sample)
{
    ++m_packets;
    // Only a packet that comes while the line is not yet streaming goes to noticePacket, so a
    // steady stream costs one comparison per packet.
    if (m_status.condition != LineStatus::Streaming)
        noticePacket();
    emit sampleRead(sample);
    letPendingEventsRun();
}

// The port opened, closed, began waiting or was refused.
void GloveLink::followComm()
{
    LineStatus next;
    const std::optional<PortTarget> target = m_comm.target();
    next.device = target ? target->label() : QString();
    if (m_comm.PortOpen()) {
        // A repeated open notice keeps the counters and status as they are, so the rate is not
        // reset mid-stream.
        if (m_status.isOpen())
            return; // open all along
        next.condition = LineStatus::Starting;
        next.device = m_comm.devicePath();
        // Counters start from the present so the first look measures only what came after opening;
        // skipped bytes are kept twice, for each look and for the total since opening.
        m_packets = m_packetsAtLook = 0;
        m_bytesAtLook = m_comm.bytesArrived();
        m_skippedAtLook = m_skippedAtOpen = m_reader.skippedBytes();
        m_sinceLastLook.start();
        m_watch.start();
    } else if (m_comm.refusal() != SerialLine::NoFailure) {
        m_watch.stop();
        next.condition = LineStatus::Refused;
        next.refusal = m_comm.refusal();
        next.device = m_comm.devicePath();
        next.systemError = m_comm.lineError();
        // Group details are gathered only for a permission refusal, the one case logRefusal uses
        // them for.
        if (next.refusal == SerialLine::NoPermission)
            next.access = deviceAccess(next.device);
    } else if (m_comm.isWaitingForDevice()) {
        m_watch.stop();
        // Gone from under an open port, or still gone since.
        const bool lost = m_status.isOpen() || m_status.condition == LineStatus::Lost;
        next.condition = lost ? LineStatus::Lost : LineStatus::Missing;
        if (lost)
            next.systemError = m_status.isOpen() ? m_comm.lineError() : m_status.systemError;
    } else {
        // A plain close stops the watch and sends out the default status.
        m_watch.stop();
    }
    setStatus(next);
}

// Once a second while the port is open: what came since the last look.
void GloveLink::watchLine()
{
    const quint64 packets = m_packets - m_packetsAtLook;
    const quint64 bytes = m_comm.bytesArrived() - m_bytesAtLook;
    const quint64 skipped = m_reader.skippedBytes() - m_skippedAtLook;
    // At least 1 ms, so the rate below never divides by zero.
    const qint64 elapsedMs = std::max<qint64>(m_sinceLastLook.restart(), 1);
    m_packetsAtLook = m_packets;
    m_bytesAtLook += bytes;
    m_skippedAtLook += skipped;

    LineStatus next = m_status;
    // 50 packets over 1000 ms give a rate of 50 per second.
    next.packetRate = double(packets) * 1000.0 / double(elapsedMs);
    next.skippedBytes = m_reader.skippedBytes() - m_skippedAtOpen;
    if (bytes == 0)
        next.condition = m_packets > 0 ? LineStatus::Stopped : LineStatus::Silent;
    else if (packets == 0 || skipped > packets * GlovePacket::Size)
        // Mostly bytes that are not a glove's: noise holds a sync byte now and then.
        next.condition = LineStatus::NoPackets;
    else
        next.condition = LineStatus::Streaming;
    setStatus(next);
}

// A packet while the line was not said to stream: it streams from this packet on, at once.
void GloveLink::noticePacket()
{
    const quint64 skipped = m_reader.skippedBytes();
    // A packet after skipped bytes sets the run to 0, and each packet after it with none between
    // adds 1; coming from NoPackets the line streams at a run of 2, from any other condition at
    // the first packet.
    m_packetsInStep = skipped == m_skippedAtPacket ? m_packetsInStep + 1 : 0;
    m_skippedAtPacket = skipped;
    // Among bytes that are not a glove's, a packet counts once two have come back to back.
    if (m_status.condition == LineStatus::NoPackets && m_packetsInStep < 2)
        return;
    LineStatus next = m_status;
    next.condition = LineStatus::Streaming;
    setStatus(next);
}

// What a person can do about a refusal, for --verbose.
void GloveLink::logRefusal(const QString &port, const LineStatus &status)
{
    const DeviceAccess &access = status.access;
    const QByteArray device = status.device.toLocal8Bit();
    // Refusals with no advice to give, such as a permission refusal with no group known, log
    // nothing.
    if (status.refusal == SerialLine::Held)
        qCInfo(lcLink, "%s: another program holds %s; it opens once that lets go", qPrintable(port),
               device.constData());
    else if (status.refusal == SerialLine::NoPermission && access.waitsForNewLogin())
        qCInfo(lcLink, "%s: %s is in the %s group, but this login is not yet: log out and in again",
               qPrintable(port), qPrintable(access.user), qPrintable(access.group));
    else if (status.refusal == SerialLine::NoPermission && !access.group.isEmpty())
        qCInfo(lcLink,
               "%s: only the %s group may read %s: sudo adduser %s %s, then log out and in again",
               qPrintable(port), qPrintable(access.group), device.constData(),
               qPrintable(access.user), qPrintable(access.group));
    else if (status.refusal == SerialLine::NotSerial)
        qCInfo(lcLink, "%s: %s is not a serial port", qPrintable(port), device.constData());
}

void GloveLink::setStatus(const LineStatus &status)
{
    // Equal statuses are dropped, so a look that finds nothing new emits nothing.
    if (status == m_status)
        return;
    // Only a change of condition is logged; rate and skipped-byte updates are emitted without a
    // log line.
    if (status.condition != m_status.condition) {
        const QString port = QStringLiteral("ComPort %1").arg(m_comm.CommPort());
        if (status.condition == LineStatus::Streaming)
            qCInfo(lcLink, "%s: glove packets arrive", qPrintable(port));
        else if (status.condition == LineStatus::Silent || status.condition == LineStatus::Stopped)
            qCInfo(lcLink, "%s: nothing arrives", qPrintable(port));
        else if (status.condition == LineStatus::NoPackets)
            qCInfo(lcLink, "%s: bytes arrive, but no glove packets", qPrintable(port));
        else if (status.condition == LineStatus::Refused)
            logRefusal(port, status);
    }
    m_status = status;
    emit lineStatusChanged(m_status);
}
