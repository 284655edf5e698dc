// The real program in an X server of its own (Xvfb) at the glove's full line rate: what the
// process and its X server spend (the scheduler's time of all their threads), how many frames
// the main window paints, how long a packet takes to reach the screen, and whether every
// packet is presented. Each round runs every program given (the current one, and an older
// build to compare, say) at the same time, each in an X server of its own, fed the same
// packets in one loop: first a stream whose values change with every packet, then one whose
// values never change. Prints a table and a JSON object.
//   bench_screen [seconds] [rounds] [program ...]
// A program named "floor" is cat reading the line: the floor under any reader's cost. A
// program named "sinks:PATH" is PATH recording every sample (--record, to a new file) and
// forwarding it (--osc, to oscdump on loopback); "osc:PATH" only forwarding it; "fitted:PATH"
// forwarding it with a saved calibration of every channel and the filter on; "shapes:PATH" as
// fitted, recognising hand shapes too; "pointer:PATH" as fitted, moving the pointer with the
// glove (Calibration > Mouse, turned on through the menu; no finger clicks) through the
// kernel's uinput (run it in tools/guest-run), "pointer-x11:PATH" the same through XTest;
// "scope:PATH" with the scope open (Recognition > Scope, its own size: some 800 pixels of plot);
// "midi:PATH" the fitted glove sending MIDI, eight controllers and a note (Options > MIDI...; the
// ALSA sequencer is needed, so run it in tools/guest-run); "joystick:PATH" the fitted glove acting
// as a joystick (Calibration > Joystick; uinput is needed, so run it in tools/guest-run too);
// "both:PATH" two gloves at once (--both), each in its window, fed the same packets on two
// lines (its frames per second are the two windows' together); "pass:PATH" the Qt
// floor letting pending events run once after each packet. Every program runs
// with settings of the benchmark's own, never the user's.
#include "packetstream.h"
#include "testlink.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC, as the program's frame log

// Measured as a program: the cost of being woken for every packet and nothing else.
constexpr char FloorProgram[] = "floor";
constexpr char WithSinks[] = "sinks:";
constexpr char WithOsc[] = "osc:";
constexpr char Fitted[] = "fitted:";
constexpr char Shapes[] = "shapes:";
constexpr char Pointer[] = "pointer:";
constexpr char PointerX11[] = "pointer-x11:";
constexpr char Scope[] = "scope:";
// MIDI sent: eight controllers and a note (needs the ALSA sequencer: run it in tools/guest-run).
constexpr char Midi[] = "midi:";
// The glove as a joystick, its default layout (needs uinput: run it in tools/guest-run).
constexpr char Joystick[] = "joystick:";
// The Qt floor letting pending events run after each packet, as the program does.
constexpr char Pass[] = "pass:";
// Both gloves at once, each on a line of its own.
constexpr char Both[] = "both:";

double residentMiBOf(qint64 pid, const char *field)
{
    QFile proc(QStringLiteral("/proc/%1/status").arg(pid));
    if (!proc.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : proc.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

struct Frame
{
    qint64 ns;
    unsigned long long presented;
    std::size_t newest; // the number of the newest packet shown
};

struct Run
{
    double processCpu = 0; // percent of a core
    double serverCpu = 0;
    double framesPerSecond = -1; // -1: the program keeps no frame log
    double latencyMedianMs = -1;
    double latencyP99Ms = -1;
    // The second glove's window, for both at once; the figures above are the first's.
    double secondLatencyP99Ms = -1;
    long long presented = -1;
    bool inOrder = true;
    bool measured = false; // false: the program did not get going, and nothing here counts
    double peakMiB = 0;
    double growthMiB = 0; // resident memory at the end of the stream less at its start
};

// Streams `total` packets at the line rate into the program and measures it.
QTemporaryDir recordings;
int recordingCount = 0;
int oscPort = 0;
QTemporaryDir noSettings;
QTemporaryDir fittedSettings;
QTemporaryDir shapesSettings;
QTemporaryDir pointerSettings;
QTemporaryDir midiSettings;
// Takes the places of the menus, to choose Calibration > Mouse.
RunningVantrel *menuGuide = nullptr;

// A calibration of every channel with the filter on, as File > Save keeps it for ComPort 1,
// and what more the program is to do with it.
void writeFittedSettings(const QTemporaryDir &folder, const QByteArray &more = QByteArray())
{
    QDir(folder.path()).mkpath(QStringLiteral("Vantrel"));
    QFile file(folder.filePath(QStringLiteral("Vantrel/Vantrel.conf")));
    file.open(QIODevice::WriteOnly);
    file.write("[Gloves]\ncom1\\Filter=true\ncom1\\Thumb=30 200\ncom1\\Index=40 210\n"
               "com1\\Middle=50 220\ncom1\\Ring=220 40\ncom1\\Roll=20 128 240\n"
               "com1\\Pitch=10 120 230\n" +
               more);
}

QString settingsFor(const QString &program)
{
    if (program.startsWith(QLatin1String(Fitted)) || program.startsWith(QLatin1String(Joystick)))
        return fittedSettings.path();
    if (program.startsWith(QLatin1String(Shapes)))
        return shapesSettings.path();
    if (program.startsWith(QLatin1String(Pointer)) || program.startsWith(QLatin1String(PointerX11)))
        return pointerSettings.path();
    if (program.startsWith(QLatin1String(Midi)))
        return midiSettings.path();
    return noSettings.path();
}

QString pointerPlace()
{
    return XSession::xdotool({"getmouselocation"}).section(QLatin1Char(' '), 0, 1);
}

// A dialog from the menu, its check box checked by its mnemonic, then away.
bool checkInDialog(WId window, QMenu *menu, QAction *entry, const QString &title,
                   const char *mnemonic)
{
    menuGuide->window = window;
    return menuGuide->checkInDialog(menu, entry, title, mnemonic);
}

// Calibration > Mouse: the glove moves the pointer.
bool turnPointerOn(WId window)
{
    return checkInDialog(window, menuGuide->layout.mnuCalibration,
                         menuGuide->layout.mnuCalibrationMouse, QStringLiteral("Mouse"), "alt+m");
}

// The MIDI table of the benchmark: each channel on a controller of its own, the middle finger
// playing a note.
QByteArray midiTable()
{
    const char *const sources[] = {"thumb", "index", "middle", "ring",
                                   "roll",  "pitch", "input1", "input2"};
    QByteArray table = "[Midi]\n";
    int row = 0;
    const auto add = [&](const char *source, const char *message, int number) {
        const QByteArray key = "com1\\Rows\\" + QByteArray::number(++row) + "\\";
        table += key + "Source=" + source + "\n" + key + "Message=" + message + "\n" + key +
                 "Channel=1\n" + key + "Number=" + QByteArray::number(number) + "\n";
    };
    for (int channel = 0; channel < 8; ++channel)
        add(sources[channel], "cc", 20 + channel);
    add("middle", "note", 60);
    return table + "com1\\Rows\\size=" + QByteArray::number(row) + "\n";
}

// Options > MIDI...: Send MIDI.
bool turnMidiOn(WId window)
{
    return checkInDialog(window, menuGuide->layout.mnuOptions, menuGuide->layout.mnuOptionsMidi,
                         QStringLiteral("MIDI"), "alt+s");
}

// Calibration > Joystick: Act as a joystick.
bool turnJoystickOn(WId window)
{
    return checkInDialog(window, menuGuide->layout.mnuCalibration,
                         menuGuide->layout.mnuCalibrationJoystick, QStringLiteral("Joystick"),
                         "alt+a");
}

// Recognition > Scope.
bool openScope(WId window)
{
    menuGuide->window = window;
    menuGuide->chooseFromMenu(menuGuide->layout.mnuRecognition,
                              menuGuide->layout.mnuRecognitionScope);
    return XSession::waitForWindow(QStringLiteral("Scope")).has_value();
}

// What the program's frame log says of the frames it painted while the packets came, and of
// how long each packet took to reach the screen.
void readFrames(const QString &path, const std::vector<Clock::time_point> &written,
                Clock::time_point started, Clock::time_point ended, bool changing, Run &run)
{
    const double wall = std::chrono::duration<double>(ended - started).count();
    const std::size_t total = written.size();
    // "vantrel.frames: frame <ns> samples=<n> input1=<hi> input2=<lo>[ second]"
    static const QRegularExpression frameLine(
        QStringLiteral("frame (\\d+) samples=(\\d+) input1=(\\d*) input2=(\\d*)( second)?"));
    QFile log(path);
    log.open(QIODevice::ReadOnly);
    std::vector<Frame> frames;
    std::vector<Frame> secondFrames;
    for (const auto &match : frameLine.globalMatch(QString::fromLocal8Bit(log.readAll())))
        (match.captured(5).isEmpty() ? frames : secondFrames)
            .push_back({match.captured(1).toLongLong(), match.captured(2).toULongLong(),
                        std::size_t(match.captured(3).toInt() << 8 | match.captured(4).toInt())});
    if (frames.empty())
        return;

    const auto nsOf = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    const qint64 from = nsOf(started);
    const qint64 to = nsOf(ended);
    const auto inStream = [&](const Frame &f) { return f.ns >= from && f.ns <= to; };
    const auto painted = std::count_if(frames.begin(), frames.end(), inStream) +
                         std::count_if(secondFrames.begin(), secondFrames.end(), inStream);
    run.framesPerSecond = double(painted) / wall;
    run.presented = (long long)frames.back().presented;
    if (!changing)
        return;

    // Each packet reaches the screen with the first frame that shows it or a later one.
    const auto latenciesOf = [&](const std::vector<Frame> &shown) {
        std::vector<double> latencies;
        std::size_t next = 0;
        for (std::size_t k = 0; k < total; ++k) {
            const qint64 sent = nsOf(written[k]);
            while (next < shown.size() && (shown[next].ns < sent || shown[next].newest < k))
                ++next;
            if (next == shown.size())
                break;
            latencies.push_back(double(shown[next].ns - sent) / 1e6);
        }
        return latencies;
    };
    const std::vector<double> latencies = latenciesOf(frames);
    if (!secondFrames.empty())
        run.secondLatencyP99Ms = percentile(latenciesOf(secondFrames), 0.99);
    for (std::size_t i = 1; i < frames.size(); ++i)
        run.inOrder = run.inOrder && frames[i].newest >= frames[i - 1].newest;
    run.latencyMedianMs = median(latencies);
    run.latencyP99Ms = percentile(latencies, 0.99);
    if (latencies.size() < total)
        run.presented = std::min<long long>(run.presented, (long long)latencies.size());
}

// An X server of its own for one program, on the first free display from `from`.
bool startOwnServer(QProcess &server, int from, QString *display)
{
    int number = from;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    *display = QStringLiteral(":%1").arg(number);
    server.start(QStringLiteral("Xvfb"),
                 {*display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-dpi", "96"});
    if (!server.waitForStarted())
        return false;
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(50);
    return QFileInfo::exists(socket);
}

// One program of a round: its X server, its line, the process and its frame log.
struct Contender
{
    QString program;
    QProcess server;
    QString display;
    PseudoTerminal line;
    // The second glove's, for both at once.
    std::unique_ptr<PseudoTerminal> secondLine;
    QProcess process;
    // The frame log goes to a file: a pipe nobody reads while the stream runs would fill up
    // and stop the program.
    QTemporaryFile frameLog;
    bool ready = false;
    double residentBefore = 0;
    double processBefore = 0;
    double serverBefore = 0;
};

// Starts the program in its own X server, on its own line, and waits until it reads it; what
// went wrong, if anything.
QString startContender(Contender &c, int firstDisplay)
{
    QProcess &vantrel = c.process;
    const QString &program = c.program;
    c.frameLog.open();
    vantrel.setStandardErrorFile(c.frameLog.fileName());
    if (program == QLatin1String(FloorProgram)) {
        // The least any reader pays: cat, woken for every packet, reads it and throws it away.
        vantrel.setStandardInputFile(c.line.devicePath());
        vantrel.setStandardOutputFile(QProcess::nullDevice());
        vantrel.start(QStringLiteral("cat"), {});
        return vantrel.waitForStarted() ? QString() : vantrel.errorString();
    }
    if (!startOwnServer(c.server, firstDisplay, &c.display))
        return QStringLiteral("its X server %1 did not start").arg(c.display);
    // The helpers that drive and read X (xdotool) reach the server in DISPLAY.
    qputenv("DISPLAY", c.display.toLocal8Bit());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("vantrel.frames.debug=true"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsFor(program));
    if (program.startsWith(QLatin1String(Pointer)))
        environment.insert(QStringLiteral("VANTREL_INPUT"), QStringLiteral("kernel"));
    if (program.startsWith(QLatin1String(PointerX11)))
        environment.insert(QStringLiteral("VANTREL_INPUT"), QStringLiteral("x11"));
    vantrel.setProcessEnvironment(environment);
    QStringList arguments{"--com1", c.line.devicePath(), "--com2", "/dev/vantrel-none"};
    QString path = program;
    QString title = QStringLiteral("Vantrel Software");
    if (program.startsWith(QLatin1String(Both))) {
        path = program.mid(qstrlen(Both));
        c.secondLine = std::make_unique<PseudoTerminal>();
        arguments = QStringList{"--com1", c.line.devicePath(), "--com2", c.secondLine->devicePath(),
                                "--both"};
        title = QStringLiteral("Vantrel Software - Right hand, ComPort 1");
    }
    const QString osc = QStringLiteral("127.0.0.1:%1").arg(oscPort);
    if (program.startsWith(QLatin1String(WithSinks))) {
        path = program.mid(qstrlen(WithSinks));
        arguments << "--record" << recordings.filePath(QString::number(++recordingCount)) << "--osc"
                  << osc;
    }
    if (program.startsWith(QLatin1String(Scope)))
        path = program.mid(qstrlen(Scope));
    if (program.startsWith(QLatin1String(Pass))) {
        path = program.mid(qstrlen(Pass));
        arguments << "--pass";
    }
    for (const char *prefix : {WithOsc, Fitted, Shapes, Pointer, PointerX11, Midi, Joystick}) {
        if (program.startsWith(QLatin1String(prefix))) {
            path = program.mid(qstrlen(prefix));
            arguments << "--osc" << osc;
        }
    }
    vantrel.start(path, arguments);
    // Several start at once on a busy machine: they are given time.
    const auto window = XSession::waitForWindow(title, 30000);
    if (!window) {
        // What the program said last, when it said anything, says more than QProcess.
        QFile said(c.frameLog.fileName());
        said.open(QIODevice::ReadOnly);
        const QByteArray last = said.readAll().trimmed().split('\n').constLast();
        return QStringLiteral("no window in 30 s (%1)")
            .arg(last.isEmpty() ? vantrel.errorString() : QString::fromLocal8Bit(last));
    }
    if ((program.startsWith(QLatin1String(Pointer)) ||
         program.startsWith(QLatin1String(PointerX11))) &&
        !turnPointerOn(*window))
        return QStringLiteral("the Mouse dialog did not come");
    if (program.startsWith(QLatin1String(Scope)) && !openScope(*window))
        return QStringLiteral("the scope did not come");
    if (program.startsWith(QLatin1String(Midi)) && !turnMidiOn(*window))
        return QStringLiteral("the MIDI dialog did not come");
    if (program.startsWith(QLatin1String(Joystick)) && !turnJoystickOn(*window))
        return QStringLiteral("the Joystick dialog did not come");
    const auto open = [&c] {
        return c.line.isDeviceOpen() && (!c.secondLine || c.secondLine->isDeviceOpen());
    };
    for (int i = 0; i < 1000 && !open(); ++i)
        QThread::msleep(10);
    return open() ? QString() : QStringLiteral("the line was not opened in 10 s");
}

// Runs every program at once, each in its own X server, and feeds them the same packets in
// one loop at the line rate: what they are measured on is the same machine in the same
// seconds. Programs measured one after another here differed several-fold from one minute to
// the next.
std::vector<Run> measureRound(const QStringList &programs, qint64 mainServerPid, int seconds,
                              bool changing)
{
    const QByteArray mainDisplay = qgetenv("DISPLAY");
    std::vector<std::unique_ptr<Contender>> contenders;
    for (const QString &program : programs) {
        contenders.push_back(std::make_unique<Contender>());
        contenders.back()->program = program;
        Contender &c = *contenders.back();
        const QString failure =
            startContender(c, 300 + int(getpid() % 300) + 2 * int(contenders.size()));
        c.ready = failure.isEmpty();
        if (!c.ready)
            std::printf("%s: not measured this round: %s\n", qPrintable(program),
                        qPrintable(failure));
    }
    QThread::msleep(500);

    const std::size_t total = std::size_t(seconds) * 213;
    std::vector<Clock::time_point> written(total);
    std::vector<QString> pointersBefore;
    for (auto &c : contenders) {
        qputenv("DISPLAY", c->display.toLocal8Bit());
        pointersBefore.push_back(c->display.isEmpty() ? QString() : pointerPlace());
        c->residentBefore = residentMiBOf(c->process.processId(), "VmRSS:");
        c->processBefore = XSession::cpuSecondsOf(c->process.processId());
        c->serverBefore = XSession::cpuSecondsOf(c->server.processId());
    }
    const double mainServerBefore = XSession::cpuSecondsOf(mainServerPid);
    const auto started = Clock::now();
    std::thread feeder([&] {
        auto next = Clock::now();
        for (std::size_t i = 0; i < total; ++i) {
            const auto v = std::uint8_t(changing ? i : 128);
            const GloveSample sample{v,
                                     std::uint8_t(v / 2),
                                     std::uint8_t(v / 3),
                                     std::uint8_t(255 - v),
                                     v,
                                     std::uint8_t(v / 2),
                                     std::uint8_t(changing ? i >> 8 : 1),
                                     std::uint8_t(changing ? i : 2)};
            const QByteArray bytes = packetBytes(sample);
            written[i] = Clock::now();
            for (auto &c : contenders) {
                c->line.write(bytes);
                if (c->secondLine)
                    c->secondLine->write(bytes);
            }
            next += LinePacketPeriod;
            std::this_thread::sleep_until(next);
        }
    });
    feeder.join();
    QThread::msleep(100);
    const auto ended = Clock::now();
    const double wall = std::chrono::duration<double>(ended - started).count();
    if (XSession::cpuSecondsOf(mainServerPid) - mainServerBefore > 0.01 * wall)
        std::printf("the bench's own X server was busy while the programs ran\n");

    std::vector<Run> runs;
    for (std::size_t k = 0; k < contenders.size(); ++k) {
        Contender &c = *contenders[k];
        Run run;
        const qint64 pid = c.process.processId();
        run.measured = c.ready;
        if (c.ready) {
            run.processCpu = 100 * (XSession::cpuSecondsOf(pid) - c.processBefore) / wall;
            run.serverCpu =
                c.display.isEmpty()
                    ? 0
                    : 100 * (XSession::cpuSecondsOf(c.server.processId()) - c.serverBefore) / wall;
            run.peakMiB = residentMiBOf(pid, "VmHWM:");
            run.growthMiB = residentMiBOf(pid, "VmRSS:") - c.residentBefore;
        }
        qputenv("DISPLAY", c.display.toLocal8Bit());
        // The X server's pointer moves through XTest alone: the kernel's device is read by the
        // compositor, of which Xvfb has none.
        if (c.ready && c.program.startsWith(QLatin1String(PointerX11)) && changing &&
            pointerPlace() == pointersBefore[k])
            std::printf("%s: the glove did not move the pointer\n", qPrintable(c.program));
        c.process.kill();
        c.process.waitForFinished();
        if (!c.display.isEmpty())
            XSession::stopServer(c.server);
        if (c.ready)
            readFrames(c.frameLog.fileName(), written, started, ended, changing, run);
        runs.push_back(run);
    }
    qputenv("DISPLAY", mainDisplay);
    return runs;
}

QString figure(double value, const char *format = "%.2f")
{
    return value < 0 ? QStringLiteral("n/a") : QString::asprintf(format, value);
}

} // namespace

int main(int argc, char *argv[])
{
    QProcess server;
    if (const int failed = XSession::startServer(server))
        return failed;
    QApplication app(argc, argv);
    writeFittedSettings(fittedSettings);
    writeFittedSettings(shapesSettings, "[HandShapes]\nRecognise=true\n");
    writeFittedSettings(pointerSettings, "[Mouse]\nSpeed=5\nClick=none\n");
    writeFittedSettings(midiSettings, midiTable());
    RunningVantrel guide;
    menuGuide = &guide;
    // The forwarded samples go to a listener, as they would in use.
    QProcess oscdump;
    oscPort = 20000 + int(QCoreApplication::applicationPid() % 20000);
    oscdump.setStandardOutputFile(QProcess::nullDevice());
    oscdump.start(QStringLiteral("oscdump"), {QString::number(oscPort)});
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QStringList programs;
    for (int i = 3; i < argc; ++i)
        programs << QString::fromLocal8Bit(argv[i]);
    if (programs.isEmpty())
        programs << QStringLiteral(VANTREL_BINARY);

    std::map<QString, std::vector<Run>> changing;
    std::map<QString, std::vector<Run>> still;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<Run> moving = measureRound(programs, server.processId(), seconds, true);
        const std::vector<Run> held = measureRound(programs, server.processId(), seconds, false);
        for (qsizetype k = 0; k < programs.size(); ++k) {
            changing[programs[k]].push_back(moving[std::size_t(k)]);
            still[programs[k]].push_back(held[std::size_t(k)]);
        }
    }
    XSession::stopServer(server);
    oscdump.kill();
    oscdump.waitForFinished();

    const std::size_t sent = std::size_t(seconds) * 213;
    std::printf("the real program under Xvfb, %d s at 213 packets a second, median of %d rounds\n",
                seconds, rounds);
    QStringList json;
    const auto of = [](const std::vector<Run> &runs, double Run::*field) {
        std::vector<double> values;
        for (const Run &run : runs)
            if (run.measured)
                values.push_back(run.*field);
        return median(values);
    };
    // The Qt program that only reads, measured in the same rounds: what any Qt program with a
    // window pays here to be woken for every packet.
    double qtFloor = -1;
    for (const QString &program : programs)
        if (program.endsWith(QLatin1String("bench_floor_qt")) &&
            !program.startsWith(QLatin1String(Pass)))
            qtFloor = of(changing[program], &Run::processCpu);
    for (const QString &program : programs) {
        const auto &runs = changing[program];
        long long fewest = -1;
        bool inOrder = true;
        for (const Run &run : runs) {
            if (!run.measured)
                continue;
            fewest = fewest < 0 ? run.presented : std::min(fewest, run.presented);
            inOrder = inOrder && run.inOrder;
        }
        const double processCpu = of(runs, &Run::processCpu);
        const double serverCpu = of(runs, &Run::serverCpu);
        const double stillCpu = of(still[program], &Run::processCpu);
        const double stillServer = of(still[program], &Run::serverCpu);
        const double fps = of(runs, &Run::framesPerSecond);
        const double latencyMedian = of(runs, &Run::latencyMedianMs);
        const double latencyP99 = of(runs, &Run::latencyP99Ms);
        const double secondP99 = of(runs, &Run::secondLatencyP99Ms);
        const double peak = of(runs, &Run::peakMiB);
        const double growth = of(runs, &Run::growthMiB);
        std::printf("%s\n", qPrintable(program));
        std::printf("  process CPU, every value changing       %8s %%    goal <= 2.5 %%\n",
                    qPrintable(figure(processCpu)));
        QStringList byRound;
        for (const Run &run : runs)
            byRound << (run.measured ? figure(run.processCpu) : QStringLiteral("n/a"));
        std::printf("    each round, %% (run at once with the rest): %s\n",
                    qPrintable(byRound.join(QLatin1Char(' '))));
        if (qtFloor > 0)
            std::printf("  the same, times the Qt floor's          %8s x    goal <= 2.5 x\n",
                        qPrintable(figure(processCpu / qtFloor)));
        std::printf("  X server CPU                            %8s %%    goal <= 1 %%\n",
                    qPrintable(figure(serverCpu)));
        std::printf("  process CPU, no value changing          %8s %%    goal <= 1 %%\n",
                    qPrintable(figure(stillCpu)));
        std::printf("  X server CPU, no value changing         %8s %%\n",
                    qPrintable(figure(stillServer)));
        std::printf("  frames painted per second               %8s      goal <= 60\n",
                    qPrintable(figure(fps, "%.1f")));
        std::printf("  packet to screen, median                %8s ms\n",
                    qPrintable(figure(latencyMedian)));
        std::printf("  packet to screen, 99th percentile       %8s ms   goal <= 22 ms\n",
                    qPrintable(figure(latencyP99)));
        if (secondP99 >= 0)
            std::printf("  the same, the second glove's window     %8s ms   goal <= 22 ms\n",
                        qPrintable(figure(secondP99)));
        std::printf("  packets presented (fewest of a round)   %8s of %zu%s\n",
                    qPrintable(fewest < 0 ? QStringLiteral("n/a") : QString::number(fewest)), sent,
                    inOrder ? "" : ", OUT OF ORDER");
        std::printf("  peak resident memory                    %8s MiB\n",
                    qPrintable(figure(peak, "%.1f")));
        std::printf("  resident memory, end less start          %8s MiB\n",
                    qPrintable(figure(growth, "%+.2f")));
        json << QString::asprintf(
            "{\"program\": \"%s\", \"process_cpu_percent\": %.3f, \"server_cpu_percent\": %.3f, "
            "\"still_process_cpu_percent\": %.3f, \"still_server_cpu_percent\": %.3f, "
            "\"frames_per_second\": %.2f, \"latency_median_ms\": %.3f, \"latency_p99_ms\": %.3f, "
            "\"presented_fewest\": %lld, \"sent\": %zu, \"peak_rss_mib\": %.1f, "
            "\"rss_growth_mib\": %.2f}",
            qPrintable(program), processCpu, serverCpu, stillCpu, stillServer, fps, latencyMedian,
            latencyP99, fewest, sent, peak, growth);
    }
    std::printf("JSON {\"seconds\": %d, \"rounds\": %d, \"programs\": [%s]}\n", seconds, rounds,
                qPrintable(json.join(QStringLiteral(", "))));
    return 0;
}
