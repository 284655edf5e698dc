/*
 * Makes the joystick through uinput: a libevdev description lists six absolute axes and eight
 * keys, UinputDevice creates the device from it, and each report sends only the axes and buttons
 * that changed, closed by an end of report, in one write. The device lives as long as its
 * UinputJoystick.
 */
#include "joystickdevice.h"

#include "uinputdevice_p.h"

#include <libevdev/libevdev.h>

namespace {

// Indexed like JoystickState::axes, in the order JoystickLayout names them.
constexpr unsigned AxisCodes[JoystickState::Axes] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};
// Joystick buttons, BTN_TRIGGER onwards, so that udev and SDL take it for a joystick.
constexpr unsigned FirstButton = BTN_TRIGGER;

class UinputJoystick : public JoystickDevice
{
public:
    bool make(const JoystickState &state, const QString &name, QString *why)
    {
        libevdev *description = libevdev_new();
        libevdev_set_name(description, name.toUtf8().constData());
        libevdev_set_id_bustype(description, BUS_VIRTUAL);
        libevdev_set_id_version(description, 1);
        libevdev_enable_event_type(description, EV_ABS);
        for (int axis = 0; axis < JoystickState::Axes; ++axis) {
            input_absinfo range{};
            // Each axis starts where `state` has it, within -32767 to 32767.
            range.value = state.axes[axis];
            range.minimum = -JoystickState::Most;
            range.maximum = JoystickState::Most;
            libevdev_enable_event_code(description, EV_ABS, AxisCodes[axis], &range);
        }
        libevdev_enable_event_type(description, EV_KEY);
        for (int button = 0; button < JoystickState::Buttons; ++button)
            libevdev_enable_event_code(description, EV_KEY, FirstButton + button, nullptr);
        const bool made = m_device.make(description, why);
        // The description is freed on both paths.
        libevdev_free(description);
        if (!made)
            return false;
        // A device is made with every button up.
        JoystickState up = state;
        up.buttons = {};
        // Reporting from an all-up copy sends only the buttons `state` holds down; the axes are
        // equal and send nothing.
        return report(up, state, why);
    }

    QString node() const override { return m_device.node(); }

    // The whole report in one write, the kernel stamping each event: one system call a
    // sample, where an event at a time would take up to fifteen.
    bool report(const JoystickState &from, const JoystickState &to, QString *why) override
    {
        // One slot per axis, one per button and one for the end of report: fifteen, the most a
        // report can hold.
        UinputDevice::Events<JoystickState::Axes + JoystickState::Buttons + 1> events;
        for (int axis = 0; axis < JoystickState::Axes; ++axis)
            if (from.axes[axis] != to.axes[axis])
                events.add(EV_ABS, AxisCodes[axis], to.axes[axis]);
        for (int button = 0; button < JoystickState::Buttons; ++button)
            if (from.buttons[button] != to.buttons[button])
                events.add(EV_KEY, FirstButton + button, to.buttons[button] ? 1 : 0);
        events.endReport();
        QString failure;
        if (m_device.report(events, &failure))
            return true;
        *why = QStringLiteral("The joystick cannot report: %1.").arg(failure);
        return false;
    }

private:
    UinputDevice m_device;
};

} // namespace

bool JoystickDevice::canMake(QString *why)
{
    return UinputDevice::canMake(why);
}

std::unique_ptr<JoystickDevice> JoystickDevice::make(const JoystickState &state,
                                                     const QString &name, QString *why)
{
    auto device = std::make_unique<UinputJoystick>();
    // A device that failed to be made is destroyed here.
    if (!device->make(state, name, why))
        return nullptr;
    return device;
}
