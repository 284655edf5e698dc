// When nothing moves, the real program says why in its status bar, for as long as it lasts:
// a device that is not there, one that refuses (held, not serial, no permission, a group this
// login does not have yet), a line that stays silent, bytes without glove packets, a glove
// that stops or is unplugged. Each goes with the first packet, and a streaming glove leaves
// the status bar as it always was.
#include "devicelink.h"
#include "packetstream.h"
#include "testlink.h"
#include "xsession.h"

#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace XSession;

namespace {

QByteArray stillPacket(quint64)
{
    return packetBytes({128, 128, 128, 128, 128, 128, 128, 128});
}

// What a device at another speed or of another kind sends: never a sync byte.
QByteArray noise(quint64 i)
{
    return QByteArray(9, char(0x11 + i % 7));
}

// The field goes with the first packet: well before the line is looked at again.
constexpr int FirstPacketMs = 600;

bool run(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// An ordinary user and a group of the test's own, for as long as the test runs.
class TestUser
{
public:
    TestUser()
    {
        run(QStringLiteral("groupadd"), {"--system", group});
        run(QStringLiteral("useradd"), {"--system", "--no-create-home", name});
    }
    ~TestUser()
    {
        run(QStringLiteral("userdel"), {name});
        run(QStringLiteral("groupdel"), {group});
    }
    bool listInGroup() { return run(QStringLiteral("gpasswd"), {"--add", name, group}); }
    // Runs as the user with no group beyond its own: a login that began before any change.
    QStringList launcher() const
    {
        return {"setpriv", "--reuid=" + name, "--regid=" + name, "--clear-groups", "--"};
    }

    const QString name = QStringLiteral("vantrel-tester");
    const QString group = QStringLiteral("vantrel-glove");
};

} // namespace

class TestNothingMoves : public QObject
{
    Q_OBJECT

private slots:
    void eachLineStateIsSaidUntilPacketsCome()
    {
        DeviceLink device;
        SimulatedGlove other("static");
        RunningVantrel vantrel;
        QVERIFY(vantrel.start({"--com1", device.path(), "--com2", other.path}));

        // Nothing plugged in.
        QTRY_VERIFY(vantrel.statusBarShows(QStringLiteral("No glove port: waiting for")));

        // Plugged in, and silent.
        auto line = std::make_unique<PseudoTerminal>();
        device.pointTo(line->devicePath());
        QTRY_VERIFY(line->isDeviceOpen());
        QTRY_VERIFY(vantrel.statusBarShows(QStringLiteral("Nothing arrives")));

        // Bytes, but none of a glove's packets.
        {
            PacketStream stream(*line, noise, LinePacketPeriod);
            QTRY_VERIFY(vantrel.statusBarShows(QStringLiteral("Bytes arrive, but no glove")));
        }

        // Packets: the field goes at once, and the bar is as it always was.
        {
            PacketStream stream(*line, stillPacket, LinePacketPeriod);
            QTRY_VERIFY_WITH_TIMEOUT(vantrel.statusBarPlain(), FirstPacketMs);
            QVERIFY(vantrel.showsStillHand());
            QTest::qWait(2500); // looked at twice meanwhile, and still nothing to say
            QVERIFY(vantrel.statusBarPlain());
        }

        // The glove stops sending; then comes back.
        QTRY_VERIFY(vantrel.statusBarShows(QStringLiteral("The glove stopped sending")));
        {
            PacketStream stream(*line, stillPacket, LinePacketPeriod);
            QTRY_VERIFY_WITH_TIMEOUT(vantrel.statusBarPlain(), FirstPacketMs);
        }

        // Unplugged mid-stream, then plugged in again.
        {
            PacketStream stream(*line, stillPacket, LinePacketPeriod);
            QTest::qWait(300);
            line->closeMaster();
            device.unplug();
            QTRY_VERIFY(vantrel.statusBarShows(QStringLiteral("Glove unplugged: waiting for")));
        }
        line = std::make_unique<PseudoTerminal>();
        device.pointTo(line->devicePath());
        PacketStream stream(*line, stillPacket, LinePacketPeriod);
        QTRY_VERIFY_WITH_TIMEOUT(vantrel.statusBarPlain(), 3000); // looked for once a second
        QVERIFY(vantrel.isRunning());
    }

    void refusalsSayWhyAndWhatToDo()
    {
        // Held by another program: said, and opened by itself once that lets go.
        auto held = std::make_unique<PseudoTerminal>();
        auto holder = std::make_unique<QSerialPort>(held->devicePath());
        QVERIFY(holder->open(QIODevice::ReadOnly));
        RunningVantrel vantrel;
        QVERIFY(vantrel.start({"--com1", held->devicePath(), "--com2", "/dev/null"}));
        QTRY_VERIFY(vantrel.statusBarShows(
            QStringLiteral("%1 is in use by another program").arg(held->devicePath())));
        holder.reset();
        PacketStream stream(*held, stillPacket, LinePacketPeriod);
        QTRY_VERIFY_WITH_TIMEOUT(vantrel.statusBarPlain(), 3000);

        // Not a serial port at all.
        QVERIFY(vantrel.choosePort(2));
        QTRY_VERIFY(vantrel.statusBarShows(QStringLiteral("/dev/null is not a serial port")));
    }

    void noPermissionSaysTheGroupAndTheLogin()
    {
        if (geteuid() != 0)
            QSKIP("Needs root, to run the program as an ordinary user (as CI does)");
        TestUser user;
        PseudoTerminal line;
        const QByteArray path = QFile::encodeName(line.kernelPath());
        const group *glove = getgrnam(qPrintable(user.group));
        QVERIFY(glove);
        QVERIFY(chown(path.constData(), 0, glove->gr_gid) == 0);
        QVERIFY(chmod(path.constData(), 0660) == 0);

        // The user may not reach the build (under /root, say): it runs a copy.
        QTemporaryDir installed;
        const QString program = installed.filePath(QStringLiteral("Vantrel"));
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_BINARY), program));
        QVERIFY(chmod(QFile::encodeName(installed.path()).constData(), 0755) == 0);
        const auto startAsUser = [&](RunningVantrel &vantrel) {
            vantrel.program = program;
            vantrel.process.setWorkingDirectory(installed.path());
            return vantrel.start({"--com1", line.kernelPath()}, user.launcher());
        };

        {
            RunningVantrel vantrel;
            QVERIFY(startAsUser(vantrel));
            QTRY_VERIFY(vantrel.statusBarShows(
                QStringLiteral("No permission for %1: sudo adduser %2 %3, then log out and in")
                    .arg(line.kernelPath(), user.name, user.group)));
        }

        // Listed in the group now, but this login began before.
        QVERIFY(user.listInGroup());
        RunningVantrel vantrel;
        QVERIFY(startAsUser(vantrel));
        QTRY_VERIFY(vantrel.statusBarShows(
            QStringLiteral("%1 is in the %2 group, but this login is not yet")
                .arg(user.name, user.group)));
    }
};

int main(int argc, char *argv[])
{
    return XSession::run<TestNothingMoves>(argc, argv);
}

#include "tst_nothingmoves.moc"
