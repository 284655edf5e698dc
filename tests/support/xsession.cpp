/*
 * Helpers that run the real program on a private Xvfb display and treat it as a person would:
 * clicks and keys go through xdotool, and results are read back by grabbing screen pixels and
 * reading /proc. RunningVantrel never reads the program's widgets. It keeps an unshown FrmFlex
 * copy, `layout`, and takes click points from that copy's geometry, mapped by inClient into the
 * real window's coordinates. start() or startBoth() must run first because they set `window`,
 * which every click and grab uses. choosePort() sets `portSettings`, and clickPortsRapidly() reads
 * it. SimulatedGlove and OscDump each own one child process and collect its output.
 */
#include "xsession.h"

#include "calibrationstore.h"
#include "look.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace XSession {

double cpuSecondsOf(qint64 pid)
{
    // The scheduler's own count of each thread's time on a CPU, in nanoseconds: stat's utime
    // and stime are whole clock ticks, charged to whoever runs when one falls, and a program
    // woken 213 times a second aliases with them.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    // No task folder means the process is gone, and the header promises -1 for that.
    if (!tasks.exists())
        return -1;
    qint64 ns = 0;
    // Sums every thread's first schedstat field, its time on a CPU; threads at 1500000000 and
    // 500000000 ns give 2.0 seconds.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        // A thread that ends between the listing and the open is left out of the sum.
        if (schedstat.open(QIODevice::ReadOnly))
            ns += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return double(ns) / 1e9;
}

int runInGuest(const char *lacking, char *argv[])
{
    const QByteArray runner = GUEST_RUN;
    QProcess check;
    check.start(QString::fromLocal8Bit(runner), {QStringLiteral("--check")});
    check.waitForFinished();
    // A nonzero exit code means no guest can start; the runner's own output says why, and 77 is
    // the skip code the header names.
    if (check.exitCode() != 0) {
        std::printf("SKIP: %s here, and %s", lacking, check.readAll().constData());
        return 77;
    }
    // The runner gets its own path as argv[0], followed by the test's whole argv, the test's path
    // included.
    std::vector<char *> arguments{const_cast<char *>(runner.constData())};
    for (char **argument = argv; *argument; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);
    ::execv(runner.constData(), arguments.data());
    // execv comes back only when it failed, so reaching this line is always an error.
    std::printf("%s cannot be run: %s\n", runner.constData(), std::strerror(errno));
    return 1;
}

int startServer(QProcess &server)
{
    // Display numbers run from :200 to :799 by pid, so parallel tests usually get different
    // servers; pid 12345 gives :545.
    const QString display = QStringLiteral(":%1").arg(200 + getpid() % 600);
    server.start(QStringLiteral("Xvfb"),
                 {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-dpi", "96"});
    if (!server.waitForStarted()) {
        qCritical("Xvfb could not be started: %s", qPrintable(server.errorString()));
        return 1;
    }
    const QString socket = QStringLiteral("/tmp/.X11-unix/X") + display.mid(1);
    // Waits at most 100 × 50 ms = 5 s for the server's socket, and goes on even when it never
    // appears.
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(50);
    // These must be set before run() makes the QApplication, which reads them when it connects.
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return 0;
}

void stopServer(QProcess &server)
{
    server.terminate();
    server.waitForFinished();
}

QString xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // Gives empty text when nothing matched or the tool did not finish within 10 s.
    tool.waitForFinished(10000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

std::optional<WId> waitForWindow(const QString &title, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // The anchors make the title match the whole window name, so a longer title that contains
        // it is not found.
        const QString found = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (!found.isEmpty())
            return found.split('\n').constFirst().toULongLong();
        QThread::msleep(20);
    }
    return std::nullopt;
}

bool windowShown(const QString &title)
{
    return !xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
}

void click(WId window, QPoint at)
{
    xdotool({"mousemove", "--window", QString::number(window), QString::number(at.x()),
             QString::number(at.y()), "click", "1"});
}

void requestClose(WId window)
{
    // Uses the test's own X connection, so the close request comes from outside the program, as a
    // window frame's would.
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    auto atom = [connection](const char *name) {
        auto cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With no event mask, the event goes to the client that made the window.
    xcb_send_event(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

QImage grab(WId window, const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(window, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

int freeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the zeroed address is 0, so the kernel picks a free one; getsockname reads it
    // back before the socket closes.
    bind(fd, reinterpret_cast<sockaddr *>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace XSession

OscDump::OscDump() : m_port(XSession::freeUdpPort())
{
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [this] { received += process.readAllStandardOutput(); });
    process.start(QStringLiteral("oscdump"), {"-L", QString::number(m_port)});
}

OscDump::~OscDump()
{
    stop();
}

QString OscDump::target() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void OscDump::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    QTest::qWait(300);
    process.kill();
    process.waitForFinished();
}

SimulatedGlove::SimulatedGlove(const QString &pattern)
    : SimulatedGlove(QStringList{"--pattern", pattern})
{}

SimulatedGlove::SimulatedGlove(const QStringList &arguments)
{
    process.start(QStringLiteral(GLOVESIM_BINARY), arguments);
    // The simulator's first stdout line is its line's path; `path` stays empty if nothing comes
    // within 5 s.
    if (process.waitForReadyRead(5000))
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
}

SimulatedGlove::~SimulatedGlove()
{
    process.terminate();
    process.waitForFinished(3000);
}

QString SimulatedGlove::said()
{
    // stderr is added to across calls, so each call returns everything said so far.
    m_log += QString::fromLocal8Bit(process.readAllStandardError());
    return m_log;
}

RunningVantrel::RunningVantrel()
{
    // The look must be applied before sizes are read, so the copy's fonts and menu bar measure as
    // the program's do.
    Look::applyToApplication();
    menuHeight = layout.menuBar()->sizeHint().height();
    // Gives the copy's menu bar a real width and height, so actionGeometry returns the places a
    // shown window would have.
    layout.menuBar()->setGeometry(0, 0, layout.centralWidget()->width(), menuHeight);
}

RunningVantrel::~RunningVantrel()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

bool RunningVantrel::start(const QStringList &arguments, const QStringList &launcher)
{
    if (launcher.isEmpty())
        process.start(program, arguments);
    else
        process.start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
    if (!process.waitForStarted())
        return false;
    // An emulated guest shares the machine with the other tests: Qt takes far longer to start.
    const int timeoutMs = qEnvironmentVariableIsSet("VANTREL_IN_GUEST") ? 60000 : 10000;
    const auto found = XSession::waitForWindow(title, timeoutMs);
    // `window` stays 0 when the main window did not appear in time.
    window = found.value_or(0);
    return found.has_value();
}

bool RunningVantrel::checkInDialog(QMenu *menu, QAction *entry, const QString &title,
                                   const char *mnemonic)
{
    chooseFromMenu(menu, entry);
    const auto dialog = XSession::waitForWindow(title);
    if (!dialog)
        return false;
    QTest::qWait(1000); // the dialog is mapped a moment after its window is made
    XSession::xdotool({"windowfocus", "--sync", QString::number(*dialog)});
    XSession::xdotool({"key", mnemonic});
    QTest::qWait(300);
    XSession::xdotool({"key", "Escape"});
    QElapsedTimer gone;
    gone.start();
    // Polls for up to 5 s for the dialog to leave the screen.
    while (XSession::windowShown(title) && gone.elapsed() < 5000)
        QTest::qWait(50);
    return !XSession::windowShown(title);
}

std::optional<WId> RunningVantrel::startBoth(const QString &com1, const QString &com2,
                                             const QStringList &more)
{
    // Set before start(), so start() waits for the first glove's window and stores it in `window`.
    title = QStringLiteral("Vantrel Software - Right hand, ComPort 1");
    if (!start(QStringList{"--com1", com1, "--com2", com2, "--both"} + more))
        return std::nullopt;
    return XSession::waitForWindow(QStringLiteral("Vantrel Software - Left hand, ComPort 2"));
}

bool saveFittedGlove(const QString &folder, QString *error)
{
    // The same file the program reads when keepSettingsIn gives it this folder as XDG_CONFIG_HOME.
    QSettings settings(folder + QStringLiteral("/Vantrel/Vantrel.conf"), QSettings::IniFormat);
    GloveSettings saved;
    for (auto &finger : saved.calibration.fingers)
        finger = FingerRange{20, 220};
    saved.calibration.roll = TiltRange{40, 100, 200};
    saved.calibration.pitch = TiltRange{60, 150, 240};
    HandShapes shapes = HandShapes::defaults();
    shapes.recognise = true;
    return CalibrationStore::save(settings, QStringLiteral("com1"), QStringLiteral("com1"), saved,
                                  shapes, error);
}

void RunningVantrel::keepSettingsIn(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child's environment changes, and only for a start() made after this call.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    process.setProcessEnvironment(environment);
}

void RunningVantrel::chooseFromMenu(QMenu *menu, QAction *entry)
{
    // The look reaches the copy's menus through posted events: their places are read after it.
    QCoreApplication::sendPostedEvents();
    const QRect title = layout.menuBar()->actionGeometry(menu->menuAction());
    XSession::click(window, title.center());
    QTest::qWait(300); // the menu drops down below its title
    // Entry points are relative to the dropped menu, which opens at the title's left edge just
    // under the menu bar; title left 40, menuHeight 22 and entry centre (50, 30) give a click at
    // (90, 52).
    XSession::click(window,
                    QPoint(title.left(), menuHeight) + menu->actionGeometry(entry).center());
}

namespace {
// The round button at an option's left edge, in the port settings window.
QPoint portOption(int port)
{
    // Port 1 gives (36, 74), and any other port gives (141, 74).
    return QPoint(7 + (port == 1 ? 21 : 126) + 8, 49 + 14 + 11);
}
} // namespace

bool RunningVantrel::choosePort(int port)
{
    chooseFromMenu(layout.mnuOptions, layout.mnuOptionsComPort);
    portSettings = XSession::waitForWindow(QStringLiteral("Com Port Settings"));
    if (!portSettings)
        return false;
    XSession::click(*portSettings, portOption(port));
    // (91, 98) plus about half the button's 57 × 29 size is the centre of OK.
    XSession::click(*portSettings, QPoint(91 + 28, 98 + 14)); // OK
    QElapsedTimer timer;
    timer.start();
    while (XSession::windowShown(QStringLiteral("Com Port Settings")) && timer.elapsed() < 5000)
        QThread::msleep(20);
    // True only when the window was gone before the 5 s ran out.
    return timer.elapsed() < 5000;
}

void RunningVantrel::clickPortsRapidly(const QList<int> &ports)
{
    QStringList commands;
    for (int port : ports) {
        const QPoint at = portOption(port);
        // All clicks go into one xdotool run, so no process start separates them.
        commands << "mousemove"
                 << "--window" << QString::number(*portSettings) << QString::number(at.x())
                 << QString::number(at.y()) << "click"
                 << "1";
    }
    XSession::xdotool(commands);
}

void RunningVantrel::clickExit()
{
    XSession::click(window, inClient(layout.cmdExit, layout.cmdExit->rect().center()));
}

QPoint RunningVantrel::inClient(const QWidget *control, QPoint offset) const
{
    // Offset in the control, then central-widget coordinates, then shifted down by the menu bar to
    // reach the window's own coordinates.
    return control->mapTo(layout.centralWidget(), offset) + QPoint(0, menuHeight);
}

QRect RunningVantrel::readoutsArea() const
{
    // Spans from the thumb readout's top-left corner to the second input readout's bottom-right
    // corner.
    return {inClient(layout.lblRawDataThumb, {0, 0}),
            inClient(layout.lblRawDataInput2, layout.lblRawDataInput2->rect().bottomRight())};
}

int RunningVantrel::readoutInk()
{
    const QImage shown = XSession::grab(window, readoutsArea());
    const QPoint origin = inClient(layout.lblRawDataThumb, {0, 0});
    int ink = 0;
    for (const QLabel *readout :
         {layout.lblRawDataThumb, layout.lblRawDataIndex, layout.lblRawDataMiddle,
          layout.lblRawDataRing, layout.lblRawDataRoll, layout.lblRawDataPitch,
          layout.lblRawDataInput1, layout.lblRawDataInput2}) {
        // Inside the border, where only the text draws.
        const QRect inside =
            QRect(inClient(readout, {0, 0}) - origin, readout->size()).adjusted(2, 2, -2, -2);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ink += qGray(shown.pixel(x, y)) < 128;
    }
    return ink;
}

bool RunningVantrel::readingsChanging()
{
    const QImage before = XSession::grab(window, readoutsArea());
    QTest::qWait(400);
    // Any pixel that differs after 400 ms counts as a change.
    return XSession::grab(window, readoutsArea()) != before;
}

bool RunningVantrel::showsStillHand()
{
    const QPoint palm = inClient(layout.fraAccel, QPoint(102 + 25, 85 + 27));
    return XSession::grab(window, QRect(palm, QSize(1, 1))).pixelColor(0, 0) ==
           QColor(255, 224, 192);
}

namespace {
QList<QByteArray> procFields(qint64 pid, const char *file)
{
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!proc.open(QIODevice::ReadOnly))
        return {};
    // Runs of whitespace collapse to single spaces before the split; the list is empty when the
    // file cannot be opened.
    return proc.readAll().simplified().split(' ');
}
} // namespace

double RunningVantrel::cpuSeconds() const
{
    return XSession::cpuSecondsOf(process.processId());
}

qint64 RunningVantrel::residentKiB() const
{
    const QList<QByteArray> fields = procFields(process.processId(), "status");
    const qsizetype at = fields.indexOf("VmRSS:");
    // The value follows its "VmRSS:" field, so "VmRSS: 12345 kB" gives 12345; the result is -1
    // when the field or process is missing.
    return at < 0 ? -1 : fields.value(at + 1).toLongLong();
}

QImage RunningVantrel::statusBarImage()
{
    const QStatusBar *bar = layout.StatusBar1;
    const QRect area(inClient(bar, {0, 0}), bar->size());
    return XSession::grab(window, area);
}

bool RunningVantrel::statusBarShows(const QString &text)
{
    // As a child of the status bar, the label takes that bar's font and palette, so it draws text
    // the way the bar would.
    QLabel label(text, layout.StatusBar1);
    label.adjustSize();
    const QImage drawn = label.grab().toImage();
    const QColor background = drawn.pixelColor(0, 0);
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    const QImage word = drawn.copy(ink);
    // Both images need the same format so that == compares pixels.
    const QImage shown = statusBarImage().convertToFormat(word.format());
    // Tries every position in the bar, and only an exact pixel match counts.
    for (int y = 0; y + word.height() <= shown.height(); ++y)
        for (int x = 0; x + word.width() <= shown.width(); ++x)
            if (shown.copy(x, y, word.width(), word.height()) == word)
                return true;
    return false;
}

bool RunningVantrel::statusBarPlain()
{
    const QImage shown = statusBarImage();
    const QFontMetrics metrics(layout.StatusBar1->font());
    // Right of the version text, and left of the size grip in the corner.
    const int from = metrics.horizontalAdvance(QStringLiteral("Vantrel Version 0.1")) + 12;
    // Leaves out the version text plus 12 px, and the last 24 px where the size grip sits.
    const int to = shown.width() - 24;
    // Inside its edges, where only text draws.
    const QRgb background = shown.pixel(from, shown.height() / 2);
    for (int y = 2; y < shown.height() - 2; ++y)
        for (int x = from; x < to; ++x)
            if (shown.pixel(x, y) != background)
                return false;
    return true;
}
