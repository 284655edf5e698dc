/*
 * Turns the program's arguments into a CommandLine. One QCommandLineParser holds every option, and
 * the usage text is built once from its help text. A parse error or a stray positional argument
 * gives Fail with exit status 2 and that usage appended. Otherwise the values are copied out, then
 * help, version and list-ports are checked in that order: the first one set picks the action, and
 * Run stays when none is. portDevices hands com1 and com2 to PortDevices, and portListing prints
 * the devices such a PortDevices finds and what each of the two ports stands for.
 */
#include "commandline.h"

#include "oscsender.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
// Returned as exitStatus for every parse failure or stray argument.
constexpr int UsageError = 2;

// Appended after a blank line to the application description, so it shows in the help text.
const char DefaultRule[] =
    "Without --com1 and --com2, ComPort 1 and ComPort 2 are the first and second serial\n"
    "ports present, USB serial adapters first (--list-ports shows them). Where there is\n"
    "none, the port waits for the next adapter plugged in. A port whose device is unplugged\n"
    "waits for that same device and resumes when it is back.";
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows a data glove's readings live, read from a serial line.\n\n%1")
            .arg(QLatin1String(DefaultRule)));
    // Help and version are plain options here, so parse() only notes them and the checks below
    // decide the action.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    const QCommandLineOption com1(
        QStringLiteral("com1"),
        QStringLiteral(
            "The serial device of ComPort 1: any device path, or a COM port (COM5) on Windows."),
        QStringLiteral("device"));
    const QCommandLineOption com2(
        QStringLiteral("com2"),
        QStringLiteral("The serial device of ComPort 2, named as for --com1."),
        QStringLiteral("device"));
    const QCommandLineOption listPorts(
        QStringLiteral("list-ports"),
        QStringLiteral("Lists the serial devices found and what each port stands for."));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Says on stderr when the port opens, fails to open, waits for its "
                       "device, loses it or resumes."));
    const QCommandLineOption both(
        QStringLiteral("both"),
        QStringLiteral("Reads both gloves at once, each in a main window of its own: the first "
                       "on ComPort 1, the second on ComPort 2 (Options > Both Gloves)."));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("Records every sample shown to a new CSV file: a header row, then per "
                       "sample its number, the seconds since the recording began, the time in "
                       "UTC and the eight values. Never overwrites: if the file exists, Vantrel "
                       "ends at once. A failed write is said on stderr, the glove is still shown, "
                       "and the exit status is then 1."),
        QStringLiteral("file"));
    // The three addresses are taken from OscSender's constants, so the help names the same
    // addresses the sender uses.
    const QCommandLineOption osc(
        QStringLiteral("osc"),
        QStringLiteral("Sends every sample shown over UDP as two OSC messages: %1 with eight "
                       "int32, the raw values in packet order (thumb, index, middle, ring, roll, "
                       "pitch, input 1, input 2), and %2 with six floats from 0 to 1, what the "
                       "bars and the hand show after the calibration and the filter (thumb, "
                       "index, middle, ring, roll, pitch). When hand shapes are recognised, each "
                       "change of the shape held is sent as %3 with its name, or \"\" when "
                       "none is held.")
            .arg(QLatin1String(OscSender::OscAddress), QLatin1String(OscSender::PoseAddress),
                 QLatin1String(OscSender::GestureAddress)),
        QStringLiteral("host:port"));
    parser.addOptions({help, version, com1, com2, listPorts, verbose, both, record, osc});

    // Built before parsing so both failure paths can append it; any "<executable_name>" in it
    // becomes the application name.
    const QString usage = parser.helpText().replace(QLatin1String("<executable_name>"),
                                                    QCoreApplication::applicationName());
    CommandLine result;
    // parse() fails on an unknown option or on one missing its value, for example "--com1" with
    // nothing after it; the message then reads "name: error", a blank line, then the usage.
    if (!parser.parse(arguments)) {
        result.action = Fail;
        result.exitStatus = UsageError;
        result.message = QStringLiteral("%1: %2\n\n%3")
                             .arg(QCoreApplication::applicationName(), parser.errorText(), usage);
        return result;
    }
    // No option takes positional arguments, so any one fails (for example "COM5" given without
    // --com1), and only the first is named.
    if (!parser.positionalArguments().isEmpty()) {
        result.action = Fail;
        result.exitStatus = UsageError;
        result.message = QStringLiteral("%1: unexpected argument '%2'\n\n%3")
                             .arg(QCoreApplication::applicationName(),
                                  parser.positionalArguments().constFirst(), usage);
        return result;
    }
    // Read whatever the action turns out to be; an option not given yields an empty string, which
    // the fields take to mean not asked for.
    result.com1 = parser.value(com1);
    result.com2 = parser.value(com2);
    result.verbose = parser.isSet(verbose);
    result.both = parser.isSet(both);
    result.record = parser.value(record);
    result.osc = parser.value(osc);
    // Help wins over version, and version over list-ports: "--version --list-ports" only prints
    // the version.
    if (parser.isSet(help)) {
        result.action = ShowHelp;
        result.message = usage;
    } else if (parser.isSet(version)) {
        result.action = ShowVersion;
        result.message = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                       QCoreApplication::applicationVersion());
    } else if (parser.isSet(listPorts)) {
        result.action = ListPorts;
    }
    return result;
}

// Each port's named device, or an empty string where none was given, goes with the list to
// PortDevices, which settles what each port stands for.
PortDevices CommandLine::portDevices(std::shared_ptr<const SerialDeviceList> list) const
{
    return PortDevices(com1, com2, std::move(list));
}

QString portListing(const PortDevices &devices)
{
    QString text;
    // Taken once, so the heading and the loop below see the same devices.
    const QList<SerialDevice> present = devices.present();
    text += present.isEmpty() ? QStringLiteral("No serial devices found.\n")
                              : QStringLiteral("Serial devices found:\n");
    // One line per device: its label, then the facts known in brackets, for example "  label
    // [maker, USB ids, serial number N]", with "built-in" for a device that is not a USB adapter.
    // Its stable link, if any, follows indented on a line of its own.
    for (const SerialDevice &device : present) {
        QStringList facts;
        if (!device.manufacturer.isEmpty())
            facts << device.manufacturer;
        if (!device.usbIds().isEmpty())
            facts << QStringLiteral("USB %1").arg(device.usbIds());
        if (!device.serialNumber.isEmpty())
            facts << QStringLiteral("serial number %1").arg(device.serialNumber);
        if (!device.usbAdapter)
            facts << QStringLiteral("built-in");
        text += QStringLiteral("  %1").arg(device.label());
        if (!facts.isEmpty())
            text += QStringLiteral(" [%1]").arg(facts.join(QLatin1String(", ")));
        text += QLatin1Char('\n');
        if (!device.stableLink.isEmpty())
            text += QStringLiteral("      %1\n").arg(device.stableLink);
    }
    // Always ends with one line for ComPort 1 and one for ComPort 2, even when no device is
    // present.
    for (int port : {1, 2})
        text += QStringLiteral("ComPort %1: %2\n").arg(port).arg(devices.describe(port));
    return text;
}
