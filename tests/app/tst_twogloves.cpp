// Two gloves in one process: each link, reading and recording made twice and fed by its own
// simulated glove over its own pseudo-terminal, as a second glove will be. Nothing of one may
// reach the other.
#include "glovelink.h"
#include "glovepattern.h"
#include "handreading.h"
#include "packetstream.h"
#include "recordingformat.h"
#include "samplesinks.h"
#include "testlink.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// One glove's road without windows: the link, the reading, the recording, and what the
// reading said.
struct Glove
{
    Glove(const QString &device, const QString &recording)
        : link(PortDevices{device, QStringLiteral("/dev/vantrel-none")})
    {
        QObject::connect(&link, &GloveLink::sampleRead, &reading, &HandReading::takeSample);
        QObject::connect(&reading, &HandReading::sampleTaken, &sinks, &SampleSinks::take);
        QObject::connect(&reading, &HandReading::sampleTaken,
                         [this](const GloveReading &taken) { read.push_back(taken.sample); });
        QString error;
        recorded = sinks.startRecording(recording, &error);
        link.open(1);
    }

    GloveLink link;
    HandReading reading;
    SampleSinks sinks;
    bool recorded = false;
    std::vector<GloveSample> read;
};

// The glove's samples: its simulator's pattern, with its number in Input1 so that no sample of
// one can pass for the other's.
GloveSample sampleOf(GlovePattern pattern, std::uint8_t glove, quint64 index)
{
    QRandomGenerator random(index);
    GloveSample sample = patternSample(pattern, index, random);
    sample.Input1 = glove;
    return sample;
}

// Whether `taken` are samples the glove sent, in the order sent, none twice.
bool sentInOrder(const std::vector<GloveSample> &taken, GlovePattern pattern, std::uint8_t glove,
                 quint64 sent)
{
    quint64 next = 0;
    for (const GloveSample &sample : taken) {
        while (next < sent && !(sampleOf(pattern, glove, next) == sample))
            ++next;
        if (next++ == sent)
            return false;
    }
    return true;
}

} // namespace

class TestTwoGloves : public QObject
{
    Q_OBJECT

private slots:
    void eachReadingAndRecordingHoldsItsOwnGlove()
    {
        QTemporaryDir folder;
        PseudoTerminal line1;
        PseudoTerminal line2;
        Glove first(line1.devicePath(), folder.filePath(QStringLiteral("first.csv")));
        Glove second(line2.devicePath(), folder.filePath(QStringLiteral("second.csv")));
        QVERIFY(first.recorded && second.recorded);
        QCOMPARE(first.link.state(), GloveLink::Opened);
        QCOMPARE(second.link.state(), GloveLink::Opened);

        constexpr quint64 Packets = 400;
        {
            const auto packets = [](GlovePattern pattern, std::uint8_t glove) {
                return [pattern, glove](quint64 i) {
                    return i < Packets ? packetBytes(sampleOf(pattern, glove, i)) : QByteArray();
                };
            };
            PacketStream wave(line1, packets(GlovePattern::Wave, 1), LinePacketPeriod);
            PacketStream sweep(line2, packets(GlovePattern::Sweep, 2), LinePacketPeriod);
            QTRY_VERIFY_WITH_TIMEOUT(first.read.size() == Packets && second.read.size() == Packets,
                                     10000);
        }
        QVERIFY(sentInOrder(first.read, GlovePattern::Wave, 1, Packets));
        QVERIFY(sentInOrder(second.read, GlovePattern::Sweep, 2, Packets));

        // Each recording holds what its own reading took, and nothing else.
        QVERIFY(first.sinks.finish() && second.sinks.finish());
        for (const Glove *glove : {&first, &second}) {
            QString error;
            const auto rows = RecordingFormat::readFile(glove->sinks.recording()->path(), &error);
            QVERIFY2(rows, qPrintable(error));
            std::vector<GloveSample> recorded;
            for (const auto &row : *rows)
                recorded.push_back(row.sample);
            QVERIFY(recorded == glove->read);
        }
    }
};

QTEST_GUILESS_MAIN(TestTwoGloves)
#include "tst_twogloves.moc"
