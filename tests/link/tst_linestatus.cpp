// What the link tells its user about the line, on each platform's own backend: a device that
// is not there, one held by another program (waited for, and opened once it is free), one
// that is no serial port; then the figures of a glove that streams.
#include "glovelink.h"
#include "platformtest.h"
#include "pseudoterminal.h"
#include "testlink.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int ResumeTimeout = 3000; // the device is tried again once a second

} // namespace

class TestLineStatus : public QObject
{
    Q_OBJECT

private slots:
    void refusalsAreToldApart()
    {
        PseudoTerminal line;
        GloveLink link({QStringLiteral("/dev/vantrel-missing"), line.devicePath()});
        link.open(1);
        QCOMPARE(link.lineStatus().condition, LineStatus::Missing);
        QVERIFY(link.lineStatus().device.contains(QLatin1String("vantrel-missing")));

        // No serial port at all: said, and not waited for.
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        GloveLink other({file.fileName(), QString()});
        other.open(1);
        QCOMPARE(other.lineStatus().condition, LineStatus::Refused);
        QCOMPARE(other.lineStatus().refusal, SerialLine::NotSerial);
        QCOMPARE(other.state(), GloveLink::Closed);

        // Streaming: packets a second, and the bytes skipped to find them.
        link.open(2);
        QCOMPARE(link.lineStatus().condition, LineStatus::Starting);
        line.write(byteList({1, 2, 3}));
        for (int i = 0; i < 100; ++i)
            line.write(packetBytes({1, 2, 3, 4, 5, 6, 7, 8}));
        QTRY_COMPARE(link.lineStatus().condition, LineStatus::Streaming);
        QTRY_VERIFY(link.lineStatus().packetRate > 0);
        QCOMPARE(link.lineStatus().skippedBytes, 3u);
        link.close();

        // Held by another program: said, and opened by itself once that lets go.
        auto holder = std::make_unique<SerialLine>();
        QVERIFY(holder->open(line.devicePath(), *LineSettings::parse("19200,N,8,1")));
        link.open(2);
        if (underWine() && link.lineStatus().isOpen())
            QSKIP("Wine opens a COM port that another handle holds open once more");
        QCOMPARE(link.lineStatus().condition, LineStatus::Refused);
        QCOMPARE(link.lineStatus().refusal, SerialLine::Held);
        QCOMPARE(link.lineStatus().device, line.devicePath());
        QVERIFY(!link.lineStatus().systemError.isEmpty());
        holder.reset();
        QTRY_VERIFY_WITH_TIMEOUT(link.lineStatus().isOpen(), ResumeTimeout);
    }
};

QTEST_GUILESS_MAIN(TestLineStatus)
#include "tst_linestatus.moc"
