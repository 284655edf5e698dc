#ifndef LINESTATUS_H
#define LINESTATUS_H

#include "deviceaccess.h"
#include "serialline.h"

#include <QString>

// What the glove's line is doing, as its user needs to know it: why nothing moves, or how
// well the glove streams.
struct LineStatus
{
    enum Condition {
        Closed,    // no port open, and none waited for
        Starting,  // opened less than a second ago, nothing read yet
        Streaming, // glove packets arrive
        Missing,   // the device is not there: waited for
        Refused,   // the device is there but cannot be had (see refusal)
        Silent,    // open, and nothing has arrived for a second or more
        Stopped,   // packets came, then nothing for a second or more
        NoPackets, // bytes arrive, but no glove packets among them
        Lost,      // the device went away while open: waited for
    };

    Condition condition = Closed;
    // Why the device cannot be had, while Refused.
    SerialLine::OpenFailure refusal = SerialLine::NoFailure;
    // The device's path, or what is waited for ("/dev/ttyUSB0 (FT232R USB UART)").
    QString device;
    // The system's own words for a refusal or a loss.
    QString systemError;
    // Who may read the device, while this user may not.
    DeviceAccess access;
    // Packets a second over the last second, and the bytes passed over while looking for a
    // packet since the port opened.
    double packetRate = 0;
    quint64 skippedBytes = 0;

    // Whether the line is open, whatever comes through it.
    bool isOpen() const
    {
        return condition == Starting || condition == Streaming || condition == Silent ||
               condition == Stopped || condition == NoPackets;
    }

    bool operator==(const LineStatus &) const = default;
};

#endif // LINESTATUS_H
