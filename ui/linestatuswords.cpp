/*
 * Turns a LineStatus into the words the user sees: a one-line text, a longer detail and a report
 * for the port settings. Refusals to open the port get their own short text and a remedy, chosen
 * by the refusal and by what is known of the device's group and the user. Closed, Starting and
 * Streaming say nothing as text or detail; the report gives them words of their own.
 */
#include "linestatuswords.h"

#include <QStringList>

namespace {

// The short words for a port that refused to open, by the reason it refused.
QString refusalText(const LineStatus &status)
{
    const DeviceAccess &access = status.access;
    switch (status.refusal) {
    case SerialLine::NoPermission:
        // The user is in the group already but this login began before, so logging in again is all
        // it needs.
        if (access.waitsForNewLogin())
            return QStringLiteral("%1 is in the %2 group, but this login is not yet: log out "
                                  "and in again")
                .arg(access.user, access.group);
        // A group can open the device: the user is told the command that adds them to it.
        if (!access.group.isEmpty())
            return QStringLiteral("No permission for %1: sudo adduser %2 %3, then log out and "
                                  "in again")
                .arg(status.device, access.user, access.group);
        // No group is known to open it: only the plain refusal is said.
        return QStringLiteral("No permission to read %1").arg(status.device);
    case SerialLine::Held:
        return QStringLiteral("%1 is in use by another program").arg(status.device);
    case SerialLine::NotSerial:
        return QStringLiteral("%1 is not a serial port").arg(status.device);
    case SerialLine::SettingsRefused:
        return QStringLiteral("%1 refused the line settings").arg(status.device);
    // Any other refusal gives just the device that could not be opened.
    default:
        return QStringLiteral("Cannot open %1").arg(status.device);
    }
}

// The longer remedy for the same refusals, for the tooltip.
QString refusalRemedy(const LineStatus &status)
{
    const DeviceAccess &access = status.access;
    switch (status.refusal) {
    case SerialLine::NoPermission:
        if (access.waitsForNewLogin())
            return QStringLiteral("%1 may use the devices of the %2 group, but this login "
                                  "began before that: log out and in again (or restart), and "
                                  "the glove opens by itself.")
                .arg(access.user, access.group);
        if (!access.group.isEmpty())
            return QStringLiteral("Members of the %1 group may use it. Add %2 to it with "
                                  "\"sudo adduser %2 %1\", then log out and in again: the "
                                  "group counts from the next login.")
                .arg(access.group, access.user);
        // No group is known that may read it.
        return QStringLiteral("Only its owner may read it.");
    case SerialLine::Held:
        return QStringLiteral("Close the program that holds it (a serial terminal, another "
                              "Vantrel). Just after an adapter is plugged in, the system may "
                              "hold it for a few seconds. The glove opens by itself once it "
                              "is free.");
    case SerialLine::NotSerial:
    case SerialLine::SettingsRefused:
        return QStringLiteral("Choose the glove's port in Options > Com Port.");
    default:
        // No remedy is known; the empty string is dropped from the detail.
        return QString();
    }
}

} // namespace

QString lineStatusText(const LineStatus &status)
{
    switch (status.condition) {
    case LineStatus::Missing:
        return QStringLiteral("No glove port: waiting for %1").arg(status.device);
    case LineStatus::Refused:
        return refusalText(status);
    case LineStatus::Silent:
        return QStringLiteral("Nothing arrives: is the glove switched on?");
    case LineStatus::Stopped:
        return QStringLiteral("The glove stopped sending: is it switched on?");
    case LineStatus::NoPackets:
        return QStringLiteral("Bytes arrive, but no glove packets: is it a glove at 19200 baud?");
    case LineStatus::Lost:
        return QStringLiteral("Glove unplugged: waiting for %1 to come back").arg(status.device);
    case LineStatus::Closed:
    // Nothing is wrong in these states, so the status bar stays empty.
    case LineStatus::Starting:
    case LineStatus::Streaming:
        break;
    }
    return QString();
}

QString lineStatusDetail(const LineStatus &status)
{
    QStringList lines;
    // The device and the system's message are each left out when empty.
    if (!status.device.isEmpty())
        lines << QStringLiteral("Device: %1").arg(status.device);
    if (!status.systemError.isEmpty())
        lines << QStringLiteral("System: %1").arg(status.systemError);
    switch (status.condition) {
    case LineStatus::Missing:
        lines << QStringLiteral("Plug the glove's adapter in: it opens by itself.");
        break;
    case LineStatus::Refused:
        lines << refusalRemedy(status);
        break;
    case LineStatus::Silent:
        lines << QStringLiteral("The port is open, and nothing has come for a second or more. "
                                "Check that the glove is switched on and its cable is in.");
        break;
    case LineStatus::Stopped:
        lines << QStringLiteral("Packets came, then nothing for a second or more. The readings "
                                "show the last packet.");
        break;
    case LineStatus::NoPackets:
        lines << QStringLiteral("Bytes come, but not the glove's packets: another device on "
                                "this port, or a glove at another speed.");
        break;
    case LineStatus::Lost:
        lines << QStringLiteral("The device went away while open. The readings show the last "
                                "packet. Plug it in again: it opens by itself.");
        break;
    case LineStatus::Closed:
    case LineStatus::Starting:
    case LineStatus::Streaming:
        break;
    }
    // Drops any empty remedy, so no blank line is left in the tooltip.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString lineStatusReport(const LineStatus &status)
{
    QString state = lineStatusText(status);
    // The rate is rounded to whole packets: 59.6 a second shows as 60.
    if (status.condition == LineStatus::Streaming)
        state = QStringLiteral("Streaming: %1 packets a second, %2 bytes skipped")
                    .arg(qRound(status.packetRate))
                    .arg(status.skippedBytes);
    else if (status.condition == LineStatus::Starting)
        state = QStringLiteral("Open");
    else if (status.condition == LineStatus::Closed)
        state = QStringLiteral("Closed");
    // Said once, where the words name the device already.
    if (status.device.isEmpty() || state.contains(status.device))
        return state;
    // A Silent port, whose words do not name the device, gets the device on a line above them.
    return status.device + QLatin1Char('\n') + state;
}
