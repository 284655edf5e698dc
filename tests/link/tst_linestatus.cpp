// What the link tells its user about the line, on each platform's own backend: a device that
// is not there, one held by another program (waited for, and opened once it is free), one
// that is no serial port; then the figures of a glove that streams.
#include "glovelink.h"
#include "pseudoterminal.h"
#include "testlink.h"

#include <QSysInfo>
#include <QTest>

namespace {

constexpr int ResumeTimeout = 3000; // the device is tried again once a second

QString notSerialDevice()
{
    return QSysInfo::productType() == QLatin1String("windows") ? QStringLiteral("NUL")
                                                               : QStringLiteral("/dev/null");
}

} // namespace

class TestLineStatus : public QObject
{
    Q_OBJECT

private slots:
    void refusalsAreToldApart()
    {
        PseudoTerminal held;
        GloveLink link({QStringLiteral("/dev/vantrel-missing"), held.devicePath()});
        link.open(1);
        QCOMPARE(link.lineStatus().condition, LineStatus::Missing);
        QVERIFY(link.lineStatus().device.contains(QLatin1String("vantrel-missing")));

        // Held by another program: said, and opened by itself once that lets go.
        auto holder = std::make_unique<SerialLine>();
        QVERIFY(holder->open(held.devicePath(), *LineSettings::parse("19200,N,8,1")));
        link.open(2);
        QCOMPARE(link.lineStatus().condition, LineStatus::Refused);
        QCOMPARE(link.lineStatus().refusal, SerialLine::Held);
        QCOMPARE(link.lineStatus().device, held.devicePath());
        QVERIFY(!link.lineStatus().systemError.isEmpty());
        holder.reset();
        QTRY_VERIFY_WITH_TIMEOUT(link.lineStatus().isOpen(), ResumeTimeout);

        // Streaming: packets a second, and the bytes skipped to find them.
        held.write(byteList({1, 2, 3}));
        for (int i = 0; i < 100; ++i)
            held.write(packetBytes({1, 2, 3, 4, 5, 6, 7, 8}));
        QTRY_COMPARE(link.lineStatus().condition, LineStatus::Streaming);
        QTRY_VERIFY(link.lineStatus().packetRate > 0);
        QCOMPARE(link.lineStatus().skippedBytes, 3u);

        // No serial port at all: said, and not waited for.
        GloveLink other({notSerialDevice(), QString()});
        other.open(1);
        QCOMPARE(other.lineStatus().condition, LineStatus::Refused);
        QCOMPARE(other.lineStatus().refusal, SerialLine::NotSerial);
        QCOMPARE(other.state(), GloveLink::Closed);
    }
};

QTEST_GUILESS_MAIN(TestLineStatus)
#include "tst_linestatus.moc"
