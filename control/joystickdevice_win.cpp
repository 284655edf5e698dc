/*
 * On Windows no joystick can be made: both calls give the same reason for the user, and make()
 * gives no device.
 */
#include "joystickdevice.h"

namespace {

QString noDriver()
{
    return QStringLiteral("Windows has no virtual joystick without a driver of its own, so the "
                          "glove cannot act as one here. Everything else works as before.");
}

} // namespace

bool JoystickDevice::canMake(QString *why)
{
    *why = noDriver();
    return false;
}

std::unique_ptr<JoystickDevice> JoystickDevice::make(const JoystickState &, const QString &,
                                                     QString *why)
{
    *why = noDriver();
    return nullptr;
}
