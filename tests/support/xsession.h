#ifndef XSESSION_H
#define XSESSION_H

// Driving the real program in a real X server as a person would: xdotool moves the mouse and
// presses keys, and what the screen shows is read back from the server.

#include "frmflex.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <optional>

namespace XSession {

// Starts an X server of the test's own, then runs the test class on it.
int startServer(QProcess &server);
void stopServer(QProcess &server);

template <typename Test> int run(int argc, char *argv[])
{
    QProcess server;
    if (const int failed = startServer(server))
        return failed;
    int status = 0;
    {
        QApplication app(argc, argv);
        Test test;
        status = QTest::qExec(&test, argc, argv);
    }
    stopServer(server);
    return status;
}

// For a test that needs what this machine's kernel lacks (`lacking`): runs the test again on
// Debian's kernel through the project's guest runner, and does not come back; where no guest
// can start, says why and gives the code that skips the test.
int runInGuest(const char *lacking, char *argv[]);

QString xdotool(const QStringList &arguments);
std::optional<WId> waitForWindow(const QString &title, int timeoutMs = 10000);
bool windowShown(const QString &title);
void click(WId window, QPoint at);
// What a request to close the window through its frame sends: WM_DELETE_WINDOW.
void requestClose(WId window);
QImage grab(WId window, const QRect &area);
// A UDP port on the loopback that nobody uses now.
int freeUdpPort();
// CPU time a process has used, all its threads, from the scheduler; -1 when it is gone.
double cpuSecondsOf(qint64 pid);

} // namespace XSession

// A simulated glove: the simulator program, its line's path and what it reports on stderr.
class SimulatedGlove
{
public:
    explicit SimulatedGlove(const QString &pattern);
    // The simulator with these arguments, a recording to replay say.
    explicit SimulatedGlove(const QStringList &arguments);
    ~SimulatedGlove();
    QString said();

    QProcess process;
    QString path;

private:
    QString m_log;
};

// liblo's oscdump listening on the loopback, on a port nobody used; what it prints is kept as
// it comes, since a full pipe would stall it and drop datagrams.
class OscDump
{
public:
    OscDump();
    ~OscDump();
    bool isListening() { return process.waitForStarted(); }
    // Where to send: "127.0.0.1:PORT".
    QString target() const;
    // Ends it, once what was sent last has had time to arrive.
    void stop();

    QProcess process;
    QByteArray received;

private:
    int m_port = 0;
};

// Saves, as File > Save keeps them in the settings under `folder`, the glove on "com1"
// calibrated (fingers 20 open to 220 bent, roll 40-100-200, pitch 60-150-240) with its hand
// shapes recognised; false, with why, when it cannot.
bool saveFittedGlove(const QString &folder, QString *error);

// The program running on the X server, with the places of its controls taken from a copy of
// the main window that is never shown.
class RunningVantrel
{
public:
    RunningVantrel();
    ~RunningVantrel();

    // Starts the program, through a launcher where one is given (setpriv, to run it as
    // another user).
    bool start(const QStringList &arguments, const QStringList &launcher = {});
    // The program's settings, read and saved under this folder (its XDG_CONFIG_HOME).
    void keepSettingsIn(const QString &folder);
    bool isRunning() const { return process.state() == QProcess::Running; }

    void chooseFromMenu(QMenu *menu, QAction *entry);
    // A dialog from the menu of `window`, its check box checked by its mnemonic ("alt+a"),
    // then away with Escape; false when the dialog did not come or did not go.
    bool checkInDialog(QMenu *menu, QAction *entry, const QString &title, const char *mnemonic);
    // Starts the program on both gloves (--both, the first on ComPort 1), `window` the first
    // glove's; the second glove's window, or none when either did not come.
    std::optional<WId> startBoth(const QString &com1, const QString &com2,
                                 const QStringList &more = {});
    // Options > Com Port, a click on the port's option, then OK.
    bool choosePort(int port);
    // Clicks on the options in the open port settings window, as fast as xdotool can.
    void clickPortsRapidly(const QList<int> &ports);
    void clickExit();

    QRect readoutsArea() const;
    // How many dark pixels the readouts' texts make: none while they are empty.
    int readoutInk();
    bool readingsChanging();
    // Whether a hand held still at roll 128, pitch 128 is where the panel shows it.
    bool showsStillHand();
    // Whether the status bar shows the text, as a label of its own draws it.
    bool statusBarShows(const QString &text);
    // Whether the status bar shows its version text and nothing else.
    bool statusBarPlain();

    // CPU time the process has used, and its resident memory, from /proc.
    double cpuSeconds() const;
    qint64 residentKiB() const;

    // The program started: the build's own, or a copy elsewhere.
    QString program = QStringLiteral(VANTREL_BINARY);
    // The title of the main window that start() waits for.
    QString title = QStringLiteral("Vantrel Software");
    FrmFlex layout;
    int menuHeight = 0;
    QProcess process;
    WId window = 0;
    std::optional<WId> portSettings;

private:
    QPoint inClient(const QWidget *control, QPoint offset) const;
    QImage statusBarImage();
};

#endif // XSESSION_H
