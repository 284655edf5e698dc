// The serial control and the packet reader over real pseudo-terminals.
#include "opengloveport.h"
#include "pendingevents.h"
#include "platformtest.h"
#include "testlink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Writes to the line from another thread after a delay, while the test's thread is blocked
// inside a receive event.
class DelayedWriter
{
public:
    // The thread starts at once. It holds the pseudo-terminal by reference and the bytes and delay
    // by copy, so the terminal must outlive the writer. The delay lets the test's thread get into
    // a receive event before the rest of a packet arrives.
    DelayedWriter(PseudoTerminal &pty, QByteArray bytes, std::chrono::milliseconds delay)
        : m_thread([&pty, bytes, delay] {
              std::this_thread::sleep_for(delay);
              pty.write(bytes);
          })
    {}
    // Joining here means leaving the writer's scope waits until the bytes are written. It also
    // matters because a std::thread destroyed while still joinable ends the program through
    // std::terminate.
    ~DelayedWriter() { m_thread.join(); }

private:
    std::thread m_thread;
};

// Keeps a handler connected while the test function runs: a failed check returns early, and no
// later event may then reach the function's locals.
auto whileHere(QMetaObject::Connection connection)
{
    // The connection is captured by value, so the guard still disconnects after an early return
    // from a failed QVERIFY or QCOMPARE.
    return qScopeGuard([connection] { QObject::disconnect(connection); });
}

// Random bytes fill every field reached through the pointers-to-member in GlovePacket::Fields.
// Thumb and Index then carry the low and high bytes of i, so samples stay distinct up to 65536 of
// them. For example, i = 300 gives Thumb 44 and Index 1.
GloveSample numberedSample(int i, QRandomGenerator &random)
{
    GloveSample sample;
    for (const auto field : GlovePacket::Fields)
        sample.*field = std::uint8_t(random.bounded(256));
    sample.Thumb = std::uint8_t(i & 0xFF);
    sample.Index = std::uint8_t(i >> 8);
    return sample;
}

} // namespace

// Each test function gets two fresh pseudo-terminals and a fresh TestLink from init, and cleanup
// drops them. No state carries from one test to the next.
class TestMSComm : public QObject
{
    Q_OBJECT

    std::unique_ptr<PseudoTerminal> com1;
    // Replaced inside closesWhenTheDeviceVanishes when a device comes back, so devices() must be
    // called again afterwards.
    std::unique_ptr<PseudoTerminal> com2;
    // Holds the comm control, its reader, the samples presented and the count of events. Every
    // test reaches the port through it.
    std::unique_ptr<TestLink> link;

    // The order is the port order: CommPort 1 is com1 and CommPort 2 is com2. That is why
    // OpenGlovePort(comm, 1) is followed by writes to com1.
    PortDevices devices() const { return {com1->devicePath(), com2->devicePath()}; }

private slots:
    // A failed check here skips the test function, so no test runs without two working terminals.
    void init()
    {
        com1 = std::make_unique<PseudoTerminal>();
        com2 = std::make_unique<PseudoTerminal>();
        QVERIFY(com1->isValid() && com2->isValid());
        link = std::make_unique<TestLink>(devices());
    }
    // The link goes first, so the control closes its port while the terminals still exist. Only
    // then are the terminals destroyed.
    void cleanup()
    {
        link.reset();
        com1.reset();
        com2.reset();
    }

    void opensWithItsSettingsAndCloses()
    {
        MSComm &comm = link->comm;
        QVERIFY(!comm.PortOpen());
        QCOMPARE(comm.setSettings("19200,N,8,1"), commSucceeded);
        QCOMPARE(comm.setPortOpen(true), commSucceeded);
        QVERIFY(comm.PortOpen());
        QVERIFY(com1->isDeviceOpen());

        // The terminal reports the line's settings as the device side sees them, not as the
        // control remembers them.
        PseudoTerminal::LineState line = com1->lineState();
        QCOMPARE(line.baudRate, 19200);
        QCOMPARE(line.dataBits, 8);
        QVERIFY(!line.parity && !line.twoStopBits);

        // Settings given while open reach the line at once.
        QCOMPARE(comm.setSettings("9600,N,8,2"), commSucceeded);
        // Sent with the port already open, so this shows the new values reached the line without a
        // reopen.
        line = com1->lineState();
        QCOMPARE(line.baudRate, 9600);
        QVERIFY(line.twoStopBits);

        // A pseudo-terminal refuses parity and short characters: the failure is reported and
        // the line and the Settings stay as they were.
        QCOMPARE(comm.setSettings("19200,E,7,1"), comSetCommStateFailed);
        // After the refused setting, the last accepted value is still reported.
        QCOMPARE(comm.Settings(), QStringLiteral("9600,N,8,2"));
        line = com1->lineState();
        QCOMPARE(line.baudRate, 9600);
        QVERIFY(line.twoStopBits);

        // Opening an open port is refused with its own code, and the port stays open.
        QCOMPARE(comm.setPortOpen(true), comPortAlreadyOpen);
        QVERIFY(comm.PortOpen());

        QCOMPARE(comm.setPortOpen(false), commSucceeded);
        QVERIFY(!comm.PortOpen());
        // Polled, since the closed device is checked from the terminal's side.
        QTRY_VERIFY(!com1->isDeviceOpen());
        QCOMPARE(comm.setPortOpen(false), commSucceeded); // closing a closed port is no failure
    }

    void refusesValuesOutsideTheirRange()
    {
        MSComm &comm = link->comm;
        // Only ports 1 and 2 exist. Both neighbours are refused, and CommPort keeps its value of
        // 1.
        QCOMPARE(comm.setCommPort(0), comPortInvalid);
        QCOMPARE(comm.setCommPort(3), comPortInvalid);
        QCOMPARE(comm.CommPort(), 1);
        QCOMPARE(comm.setCommPort(2), commSucceeded);

        // Each string is wrong in one way: missing or extra fields, a non-numeric, zero or
        // negative speed, an unknown or doubled parity letter, or data or stop bits out of range.
        // Settings must still read the default after every refusal, even though setCommPort(2)
        // succeeded above.
        for (const char *bad : {"", "19200", "19200,N,8", "19200,N,8,1,1", "fast,N,8,1", "0,N,8,1",
                                "-9600,N,8,1", "19200,X,8,1", "19200,NN,8,1", "19200,N,4,1",
                                "19200,N,9,1", "19200,N,8,3", "19200,N,8,0"}) {
            QCOMPARE(comm.setSettings(bad), comInvalidPropertyValue);
            QCOMPARE(comm.Settings(), QStringLiteral("9600,N,8,1"));
        }
        QCOMPARE(comm.setInputLen(-1), comInvalidPropertyValue);
        QCOMPARE(comm.setInputMode(2), comInvalidPropertyValue);
        QCOMPARE(comm.setRThreshold(-1), comInvalidPropertyValue);
    }

    void parsesEveryFieldOfTheSettings()
    {
        // Parity may be lower case, and stop bits may be 1.5. parse returns something that tests
        // false on failure and is dereferenced for the fields.
        const auto s = LineSettings::parse("115200,o,5,1.5");
        QVERIFY(s);
        QCOMPARE(s->baudRate, 115200);
        QCOMPARE(s->parity, LineSettings::OddParity);
        QCOMPARE(s->dataBits, 5);
        QCOMPARE(s->stopBits, LineSettings::OneAndHalfStop);
        // Dereferenced without a check, since both strings are expected to parse.
        QCOMPARE(LineSettings::parse("300,M,6,2")->parity, LineSettings::MarkParity);
        QCOMPARE(LineSettings::parse("300,S,6,2")->stopBits, LineSettings::TwoStop);
        QCOMPARE(LineSettings::parse("300,S,6,2")->dataBits, 6);
    }

    void staysClosedWhereNoPortCanBeOpened()
    {
        QTemporaryFile regular;
        QVERIFY(regular.open());
        const QString missing = QStringLiteral("/dev/vantrel-no-such-device");
        // A device that does not exist, one that is no serial port, and a plain file. Both port
        // slots point at the same device, so whichever port the open picks, it fails.
        for (const QString &device : {missing, QStringLiteral("/dev/null"), regular.fileName()}) {
            link->comm.setPortDevices({device, device});
            const int failure = link->comm.setPortOpen(true);
            // Either code would mean the port counts as opened. The device path is printed if the
            // check fails.
            QVERIFY2(failure != commSucceeded && failure != comPortAlreadyOpen, qPrintable(device));
            QVERIFY(!link->comm.PortOpen());
        }

        // A device another program holds. Windows gives a COM port to one program at a time;
        // Wine does not.
        if (underWine())
            return;
        // Back to the working terminals, so the second link below meets a device that is actually
        // held.
        link->comm.setPortDevices(devices());
        QCOMPARE(link->comm.setPortOpen(true), commSucceeded);
        // A second control over the same devices must fail to open, and the first must stay open.
        TestLink other(devices());
        const int failure = other.comm.setPortOpen(true);
        QVERIFY(failure != commSucceeded && failure != comPortAlreadyOpen);
        QVERIFY(!other.comm.PortOpen());
        QVERIFY(link->comm.PortOpen());
    }

    void raisesReceiveOnceAPacketWaits()
    {
        OpenGlovePort(link->comm, 1);
        QVERIFY(link->comm.PortOpen());
        // A packet is a sync byte of 245 and eight values. Eight of its nine bytes sit in the
        // buffer without raising any event.
        com1->write(byteList({245, 1, 2, 3, 4, 5, 6, 7}));
        QTRY_COMPARE(link->comm.InBufferCount(), 8);
        QCOMPARE(link->events, 0);

        // The ninth byte completes the packet. One receive event follows, giving the sample 1 to
        // 8.
        com1->write(byteList({8}));
        QTRY_COMPARE(link->samples.size(), 1u);
        QCOMPARE(link->comm.CommEvent(), int(comEvReceive));
        QCOMPARE(link->samples[0], (GloveSample{1, 2, 3, 4, 5, 6, 7, 8}));
    }

    void readsPacketsSplitAtAnyBoundary()
    {
        OpenGlovePort(link->comm, 1);
        // Fixed seeds keep both the sample values and the chunk sizes the same on every run.
        QRandomGenerator random(7);
        QByteArray stream;
        std::vector<GloveSample> sent;
        for (int i = 0; i < 40; ++i) {
            sent.push_back(numberedSample(i, random));
            stream += packetBytes(sent.back());
        }
        for (qsizetype at = 0; at < stream.size();) {
            // Chunks are 1 to 13 bytes, cut short at the end. For example, at 355 of 360 bytes a
            // draw of 12 gives a chunk of 13, trimmed to the last 5.
            const qsizetype chunk = std::min<qsizetype>(1 + random.bounded(13), stream.size() - at);
            com1->write(stream.mid(at, chunk));
            at += chunk;
            // A short pause between writes, so the chunks arrive as separate reads rather than
            // one.
            QTest::qWait(2);
        }
        QTRY_COMPARE(link->samples.size(), sent.size());
        QVERIFY(link->samples == sent);
    }

    void catchesUpWithABacklog()
    {
        // Several packets in one arrival each get a receive event of their own.
        OpenGlovePort(link->comm, 1);
        QByteArray burst;
        for (int i = 0; i < 5; ++i)
            burst += packetBytes(GloveSample{std::uint8_t(i), 0, 0, 0, 0, 0, 0, 0});
        // The trailing 245, 9 starts a sixth packet that never completes. It must stay in the
        // buffer as two bytes and produce no sample.
        com1->write(burst + byteList({245, 9}));
        QTRY_COMPARE(link->samples.size(), 5u);
        QCOMPARE(link->samples[4].Thumb, 4);
        // Waits to show that no late event turns the partial packet into a sample.
        QTest::qWait(50);
        QCOMPARE(link->samples.size(), 5u);
        QCOMPARE(link->comm.InBufferCount(), 2);
    }

    void handlesBytesThatCameDuringAHandler()
    {
        OpenGlovePort(link->comm, 1);
        bool wrote = false;
        // The link's own handler is removed, so the reader runs only inside this handler.
        QObject::disconnect(&link->comm, &MSComm::OnComm, nullptr, nullptr);
        const auto connected = whileHere(QObject::connect(&link->comm, &MSComm::OnComm, [&] {
            link->reader.MSComm_OnComm();
            // std::exchange makes only the first call write, so the handler does not feed itself
            // forever.
            if (!std::exchange(wrote, true)) {
                com1->write(packetBytes({11, 0, 0, 0, 0, 0, 0, 0}) +
                            packetBytes({12, 0, 0, 0, 0, 0, 0, 0}));
                // The sleep lets the two packets reach the port before pending events run inside
                // this handler.
                std::this_thread::sleep_for(20ms);
                QCoreApplication::processEvents(); // as the presentation does
            }
        }));
        com1->write(packetBytes({10, 0, 0, 0, 0, 0, 0, 0}));
        // All three must arrive: the first and the two written during its handler.
        QTRY_COMPARE(link->samples.size(), 3u);
        QCOMPARE(link->samples[2].Thumb, 12);
    }

    void letsAHandlerCloseOrReopenThePort()
    {
        // The receive event comes straight from the port's notice of new bytes. A handler that
        // closes the port, or closes it and opens it again (letting events run as it does),
        // leaves a control that works on.
        OpenGlovePort(link->comm, 1);
        QObject::disconnect(&link->comm, &MSComm::OnComm, nullptr, nullptr);
        // On the first sample the handler closes the port. On the second it closes it and opens
        // port 2, all from inside the receive event.
        QObject::connect(&link->comm, &MSComm::OnComm, [&] {
            link->reader.MSComm_OnComm();
            if (link->samples.size() == 1) {
                link->comm.setPortOpen(false);
            } else if (link->samples.size() == 2) {
                link->comm.setPortOpen(false);
                OpenGlovePort(link->comm, 2);
            }
        });
        com1->write(packetBytes({1, 0, 0, 0, 0, 0, 0, 0}));
        QTRY_VERIFY(!link->comm.PortOpen());
        QCOMPARE(link->samples.size(), 1u);

        // The test reopens port 1 itself, so the second packet reaches the handler's reopen
        // branch.
        OpenGlovePort(link->comm, 1);
        com1->write(packetBytes({2, 0, 0, 0, 0, 0, 0, 0}));
        // Port 2 is com2, so the next packets are written there.
        QTRY_COMPARE(link->comm.CommPort(), 2);
        QVERIFY(link->comm.PortOpen());
        com2->write(packetBytes({3, 0, 0, 0, 0, 0, 0, 0}) + packetBytes({4, 0, 0, 0, 0, 0, 0, 0}));
        QTRY_COMPARE(link->samples.size(), 4u);
        QCOMPARE(link->samples[3].Thumb, 4);
    }

    void nestsReceiveEventsOneLevelDeepAtMost()
    {
        // Each consumer lets pending events run, as the presentation does, while more packets
        // arrive: a receive event may run inside it, but none inside that.
        OpenGlovePort(link->comm, 1);
        // depth counts handlers active right now, and deepest records the highest depth reached.
        int depth = 0;
        int deepest = 0;
        QObject::disconnect(&link->comm, &MSComm::OnComm, nullptr, nullptr);
        GlovePacketReader nesting(link->comm, [&](const GloveSample &s) {
            link->samples.push_back(s);
            // Each sample asks for the next, Thumb + 1, up to 20. That gives 21 samples, numbered
            // 0 to 20.
            if (s.Thumb < 20)
                com1->write(packetBytes({std::uint8_t(s.Thumb + 1), 0, 0, 0, 0, 0, 0, 0}));
            std::this_thread::sleep_for(5ms);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        });
        const auto connected = whileHere(QObject::connect(&link->comm, &MSComm::OnComm, [&] {
            deepest = std::max(deepest, ++depth);
            nesting.MSComm_OnComm();
            --depth;
        }));
        com1->write(packetBytes({0, 0, 0, 0, 0, 0, 0, 0}));
        QTRY_COMPARE(link->samples.size(), 21u);
        for (int i = 0; i <= 20; ++i)
            QCOMPARE(link->samples[i].Thumb, i);
        // Exactly 2: one nested event must happen, and no third level may appear.
        QCOMPARE(deepest, 2); // the event and one nested in it
    }

    void twoGlovesNeverNestInsideEachOther()
    {
        // Two gloves, each letting pending events run after each sample as the program does,
        // while more packets arrive on both: one's receive event may run in the other's pass,
        // and no pass runs inside that.
        struct Glove
        {
            PseudoTerminal *line;
            MSComm *comm;
            std::vector<int> thumbs;
            std::unique_ptr<GlovePacketReader> reader;
        };
        // The second link has the ports the other way round, so its port 1 is com2.
        TestLink other({com2->devicePath(), com1->devicePath()});
        OpenGlovePort(link->comm, 1);
        OpenGlovePort(other.comm, 1);
        int depth = 0;
        int deepest = 0;
        // The lambdas keep pointers into this array. A plain array never moves, so the pointers
        // hold for the whole test.
        Glove gloves[2] = {{com1.get(), &link->comm, {}, {}}, {com2.get(), &other.comm, {}, {}}};
        std::vector<QMetaObject::Connection> connections;
        for (Glove &glove : gloves) {
            QObject::disconnect(glove.comm, &MSComm::OnComm, nullptr, nullptr);
            glove.reader = std::make_unique<GlovePacketReader>(*glove.comm, [g = &glove](
                                                                                const GloveSample
                                                                                    &s) {
                g->thumbs.push_back(s.Thumb);
                if (s.Thumb < 20)
                    g->line->write(packetBytes({std::uint8_t(s.Thumb + 1), 0, 0, 0, 0, 0, 0, 0}));
                std::this_thread::sleep_for(2ms);
                letPendingEventsRun();
            });
            connections.push_back(
                QObject::connect(glove.comm, &MSComm::OnComm, [&depth, &deepest, g = &glove] {
                    deepest = std::max(deepest, ++depth);
                    g->reader->MSComm_OnComm();
                    --depth;
                }));
        }
        // Declared after the gloves and the connections, so it is destroyed first. The handlers
        // are cut before the readers they call are destroyed.
        const auto disconnect = qScopeGuard([&] {
            for (const auto &connection : connections)
                QObject::disconnect(connection);
        });
        com1->write(packetBytes({0, 0, 0, 0, 0, 0, 0, 0}));
        com2->write(packetBytes({0, 0, 0, 0, 0, 0, 0, 0}));
        QTRY_VERIFY(gloves[0].thumbs.size() == 21 && gloves[1].thumbs.size() == 21);
        for (const Glove &glove : gloves)
            for (int i = 0; i <= 20; ++i)
                QCOMPARE(glove.thumbs[i], i);
        // deepest is shared by both gloves. A receive event of one inside the other's handler
        // counts as depth 2, and nothing may go past that.
        QVERIFY2(deepest <= 2, qPrintable(QString::number(deepest)));
    }

    void presentsALongStreamInOrderWithNoneLost()
    {
        OpenGlovePort(link->comm, 1);
        QRandomGenerator random(2024);
        QByteArray stream;
        std::vector<GloveSample> sent;
        for (int i = 0; i < 2000; ++i) {
            sent.push_back(numberedSample(i, random));
            stream += packetBytes(sent.back());
        }
        // Writes 18000 bytes, 2000 packets of nine, in chunks of 1 to 64 bytes with pauses under
        // 400 microseconds. Packets keep arriving while earlier ones are being presented.
        std::thread writer([&] {
            QRandomGenerator chunks(99);
            for (qsizetype at = 0; at < stream.size();) {
                const qsizetype n = std::min<qsizetype>(1 + chunks.bounded(64), stream.size() - at);
                com1->write(stream.mid(at, n));
                at += n;
                std::this_thread::sleep_for(std::chrono::microseconds(chunks.bounded(400)));
                // Wine's event loop takes about a millisecond a pass, and a pass presents one
                // sample: there the glove sends at twice the line's rate, not a hundred times.
                if (underWine())
                    std::this_thread::sleep_for(std::chrono::microseconds(260 * n));
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(link->samples.size(), sent.size(), 30000);
        // Joined only after every sample is in. The writer must have finished, since the count is
        // reached only once its last byte is read.
        writer.join();
        QVERIFY(link->samples == sent);
        // Nothing stays in the buffer once the last complete packet is taken.
        QCOMPARE(link->comm.InBufferCount(), 0);
    }

    void keepsTheTakenBytesWhenTheRestComeLater()
    {
        OpenGlovePort(link->comm, 1);
        {
            // After 30 ms, 7 and 8 complete the first packet. Then comes a sync byte with only
            // five of its eight values.
            DelayedWriter rest(*com1, byteList({7, 8, 245, 11, 12, 13, 14, 15}), 30ms);
            // Two stray bytes, then a sync byte with six values. The receive event has to wait for
            // the delayed rest.
            com1->write(byteList({9, 0, 245, 1, 2, 3, 4, 5, 6}));
            // Inside the block, so the writer's join comes only after the first sample.
            QTRY_COMPARE(link->samples.size(), 1u);
        }
        QCOMPARE(link->samples[0], (GloveSample{1, 2, 3, 4, 5, 6, 7, 8}));
        // Six bytes stay: the 245 and the five values 11 to 15 of the unfinished second packet.
        QTRY_COMPARE(link->comm.InBufferCount(), 6);
        QCOMPARE(link->samples.size(), 1u);
    }

    void dropsAPacketWhoseRestNeverComes()
    {
        OpenGlovePort(link->comm, 1);
        // Six stray bytes, then a sync byte followed by only two of its eight values.
        com1->write(byteList({1, 2, 3, 4, 5, 6, 245, 31, 32}));
        QTRY_COMPARE(link->events, 1);
        QCOMPARE(link->samples.size(), 0u);
        // The event ends without a sample and leaves the buffer empty. The bytes it took for the
        // unfinished packet are dropped, not kept.
        QCOMPARE(link->comm.InBufferCount(), 0);

        // The next event searches afresh.
        com1->write(byteList({33, 34}) + packetBytes({41, 42, 43, 44, 45, 46, 47, 48}));
        QTRY_COMPARE(link->samples.size(), 1u);
        QCOMPARE(link->samples[0], (GloveSample{41, 42, 43, 44, 45, 46, 47, 48}));
    }

    void keepsTheNewestBytesOnOverflow()
    {
        // No receive events: the bytes pile up in the buffer.
        link->comm.setInputLen(0);
        // The port is opened directly, not through OpenGlovePort, so no reader presents samples
        // here.
        QCOMPARE(link->comm.setPortOpen(true), commSucceeded);
        int overflows = 0;
        const auto connected = whileHere(QObject::connect(&link->comm, &MSComm::OnComm, [&] {
            // Counts only overflow events. Any other event type adds zero.
            overflows += link->comm.CommEvent() == comEventRxOver;
        }));
        QByteArray bytes;
        for (int i = 0; i < 5000; ++i)
            bytes.append(char(i % 251));
        com1->write(bytes);
        QTRY_VERIFY(overflows > 0);
        // The buffer ends up exactly full.
        QTRY_COMPARE(link->comm.InBufferCount(), int(MSComm::ReceiveBufferSize));
        // The oldest bytes were dropped, and the newest ReceiveBufferSize of them remain.
        QCOMPARE(link->comm.Input(), bytes.right(MSComm::ReceiveBufferSize));
        QVERIFY(link->samples.empty());
    }

    void closesWhenTheDeviceVanishes()
    {
        OpenGlovePort(link->comm, 1);
        com1->write(packetBytes({1, 2, 3, 4, 5, 6, 7, 8}));
        QTRY_COMPARE(link->samples.size(), 1u);

        // Gone in the middle of a packet, while a receive event waits for its rest.
        com1->write(byteList({0, 0, 0, 0, 0, 245, 1, 2, 3}));
        std::thread unplug([&] {
            std::this_thread::sleep_for(20ms);
            // Closing the master end from another thread stands for the glove being unplugged
            // while the test's thread waits inside the event.
            com1->closeMaster();
        });
        QTRY_VERIFY(!link->comm.PortOpen());
        unplug.join();
        // The part packet cut off by the unplug never becomes a sample.
        QCOMPARE(link->samples.size(), 1u);

        // No spinning while it is gone: no events and next to no CPU time.
        const int events = link->events;
        const double cpuBefore = processCpuMs();
        QTest::qWait(500);
        const double cpuUsed = processCpuMs() - cpuBefore;
        qInfo("CPU time while the device is gone: %.1f ms in 500 ms", cpuUsed);
        QCOMPARE(link->events, events);
        // Under 100 ms of CPU in a 500 ms wait. A loop retrying the dead device would pass that.
        QVERIFY2(cpuUsed < 100, qPrintable(QStringLiteral("%1 ms of CPU").arg(cpuUsed)));
        QVERIFY(!link->comm.PortOpen());

        // The device comes back (as a new pseudo-terminal) and the port opens again.
        com1 = std::make_unique<PseudoTerminal>();
        // The new terminal has a new device path, so the control must be given the devices again
        // before it opens.
        link->comm.setPortDevices(devices());
        OpenGlovePort(link->comm, 1);
        QVERIFY(link->comm.PortOpen());
        com1->write(packetBytes({9, 9, 9, 9, 9, 9, 9, 9}));
        QTRY_COMPARE(link->samples.size(), 2u);
        QCOMPARE(link->samples[1].Thumb, 9);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMSComm)
#include "tst_mscomm.moc"
