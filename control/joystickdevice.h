#ifndef JOYSTICKDEVICE_H
#define JOYSTICKDEVICE_H

#include "joysticklayout.h"

#include <QString>
#include <memory>

// A joystick that this program makes and every other program sees as a real one: on Linux an
// input device made through uinput, with six absolute axes from -Most to Most and eight
// joystick buttons. It exists as long as this object.
class JoystickDevice
{
public:
    static constexpr const char *Name = "Vantrel Glove";

    virtual ~JoystickDevice() = default;

    // Whether a joystick can be made here; when not, why and what to do about it.
    static bool canMake(QString *why);
    // Makes one standing at `state`, named `name` (Name unless both hands each have one), or
    // gives nothing and why.
    static std::unique_ptr<JoystickDevice> make(const JoystickState &state, const QString &name,
                                                QString *why);

    // Where other programs find it (such as /dev/input/event7), or nothing when not known.
    virtual QString node() const = 0;
    // Reports what differs between the two states, then the end of the report: false, with
    // why, when it cannot.
    virtual bool report(const JoystickState &from, const JoystickState &to, QString *why) = 0;
};

#endif // JOYSTICKDEVICE_H
