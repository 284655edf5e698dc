#ifndef GLOVELINK_H
#define GLOVELINK_H

#include "glovepacketreader.h"
#include "linestatus.h"
#include "mscomm.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// One glove's line: the serial control and the packet reader on it. Opened on port 1 or 2,
// reopened on the other and closed by method; it says each complete sample and each change
// of the line's state. Nothing of it is global: a second glove is a second link.
//
// It also says what the line is doing for its user (lineStatus): why nothing moves, or how
// well the glove streams. While the port is open, it looks once a second at what came;
// closed or waiting, it does not look at all. A packet costs it a counter.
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

    // What the line is doing, for its user.
    const LineStatus &lineStatus() const { return m_status; }
    // How often the open line is looked at, to notice silence and bytes without packets.
    static constexpr std::chrono::milliseconds WatchInterval{1000};

    // Sends a complete sample down the road, then lets pending window events run once: the
    // reader's consumer.
    void deliver(const GloveSample &sample);

signals:
    // Each sample, as its packet completes; consumers take it before pending events run.
    void sampleRead(const GloveSample &sample);
    // The port opened or closed, the device went away and is waited for, or came back.
    void stateChanged(GloveLink::State state);
    // What the line is doing changed, or, while it streams, its figures (once a second).
    void lineStatusChanged(const LineStatus &status);

private:
    void MSComm_OnComm();
    void followComm();
    void watchLine();
    void noticePacket();
    void setStatus(const LineStatus &status);
    static void logRefusal(const QString &port, const LineStatus &status);

    MSComm m_comm;
    GlovePacketReader m_reader{m_comm, [this](const GloveSample &sample) { deliver(sample); }};

    LineStatus m_status;
    QTimer m_watch;
    QElapsedTimer m_sinceLastLook;
    // Packets since the port opened, and what the counters stood at when last looked at.
    quint64 m_packets = 0;
    quint64 m_packetsAtLook = 0;
    quint64 m_bytesAtLook = 0;
    quint64 m_skippedAtLook = 0;
    quint64 m_skippedAtOpen = 0;
    // After bytes without packets: the bytes skipped before the last packet, and how many
    // packets in a row have come with none skipped.
    quint64 m_skippedAtPacket = 0;
    int m_packetsInStep = 0;
};

#endif // GLOVELINK_H
