#include "deviceaccess.h"

// Windows lets any user open a COM port that no other program holds.
DeviceAccess deviceAccess(const QString &)
{
    return {qEnvironmentVariable("USERNAME"), {}, false, false};
}
