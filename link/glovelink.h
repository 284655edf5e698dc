#ifndef GLOVELINK_H
#define GLOVELINK_H

#include "glovepacketreader.h"
#include "mscomm.h"

#include <QObject>

// One glove's line: the serial control and the packet reader on it. Opened on port 1 or 2,
// reopened on the other and closed by method; it says each complete sample and each change
// of the line's state. Nothing of it is global: a second glove is a second link.
class GloveLink : public QObject
{
    Q_OBJECT

public:
    enum State { Closed, Opened, WaitingForDevice };
    Q_ENUM(State)

    // Which devices ports 1 and 2 stand for.
    explicit GloveLink(const PortDevices &devices, QObject *parent = nullptr);

    // The opening sequence on port 1 or 2: whatever port is open is closed first. A port
    // that cannot be opened stays closed, or waits for its device, without a word.
    void open(int port);
    void close();

    State state() const;
    // The serial control, for what shows the port's settings and the device behind it.
    MSComm &comm() { return m_comm; }
    const MSComm &comm() const { return m_comm; }

    // The glove on the line, as its adapter names it ("usb-0403:6001-A9XJ2", or "com1" where
    // the adapter has no USB identity), and for a person ("ComPort 1", or the device).
    struct Glove
    {
        QString identity;
        QString label;
    };
    Glove glove() const;

    // Sends a complete sample down the road, then lets pending window events run once: the
    // reader's consumer.
    void deliver(const GloveSample &sample);

signals:
    // Each sample, as its packet completes; consumers take it before pending events run.
    void sampleRead(const GloveSample &sample);
    // The port opened or closed, the device went away and is waited for, or came back.
    void stateChanged(GloveLink::State state);

private:
    void MSComm_OnComm();

    MSComm m_comm;
    GlovePacketReader m_reader{m_comm, [this](const GloveSample &sample) { deliver(sample); }};
};

#endif // GLOVELINK_H
