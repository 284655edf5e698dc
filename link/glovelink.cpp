#include "glovelink.h"

#include "opengloveport.h"
#include "pendingevents.h"

GloveLink::GloveLink(const PortDevices &devices, QObject *parent) : QObject(parent)
{
    m_comm.setObjectName(QStringLiteral("MSComm"));
    m_comm.setPortDevices(devices);
    connect(&m_comm, &MSComm::OnComm, this, &GloveLink::MSComm_OnComm);
    connect(&m_comm, &MSComm::linkChanged, this, [this] { emit stateChanged(state()); });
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
    if (!target)
        return {port, QStringLiteral("ComPort %1").arg(m_comm.CommPort())};
    const SerialDevice &device = target->device;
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
    emit sampleRead(sample);
    letPendingEventsRun();
}
