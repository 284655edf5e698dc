#include "joystickdevice.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char *Path = "/dev/uinput";
constexpr unsigned AxisCodes[JoystickState::Axes] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};
// Joystick buttons, BTN_TRIGGER onwards, so that udev and SDL take it for a joystick.
constexpr unsigned FirstButton = BTN_TRIGGER;

QString cannotOpen(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("There is no %1 here: this system has no uinput, which makes "
                              "input devices. Debian's own kernels have it; in a container or a "
                              "virtual machine the host must pass it in.")
            .arg(QLatin1String(Path));
    case ENODEV:
    case ENXIO:
        return QStringLiteral("The kernel's uinput module is not loaded: run \"sudo modprobe "
                              "uinput\", then open this dialog again.");
    case EACCES:
    case EPERM:
        return QStringLiteral(
                   "%1 is not yours to write. The Vantrel package gives it to whoever is logged "
                   "in at the screen with a udev rule; log out and in again after installing it. "
                   "Without the package, see \"The glove as a joystick\" in the README.")
            .arg(QLatin1String(Path));
    default:
        return QStringLiteral("%1 cannot be opened: %2.")
            .arg(QLatin1String(Path), QString::fromLocal8Bit(std::strerror(error)));
    }
}

class UinputJoystick : public JoystickDevice
{
public:
    ~UinputJoystick() override
    {
        if (m_device)
            libevdev_uinput_destroy(m_device);
    }

    bool make(const JoystickState &state, QString *why)
    {
        libevdev *description = libevdev_new();
        libevdev_set_name(description, Name);
        libevdev_set_id_bustype(description, BUS_VIRTUAL);
        libevdev_set_id_version(description, 1);
        libevdev_enable_event_type(description, EV_ABS);
        for (int axis = 0; axis < JoystickState::Axes; ++axis) {
            input_absinfo range{};
            range.value = state.axes[axis];
            range.minimum = -JoystickState::Most;
            range.maximum = JoystickState::Most;
            libevdev_enable_event_code(description, EV_ABS, AxisCodes[axis], &range);
        }
        libevdev_enable_event_type(description, EV_KEY);
        for (int button = 0; button < JoystickState::Buttons; ++button)
            libevdev_enable_event_code(description, EV_KEY, FirstButton + button, nullptr);
        const int result = libevdev_uinput_create_from_device(
            description, LIBEVDEV_UINPUT_OPEN_MANAGED, &m_device);
        libevdev_free(description);
        if (result < 0) {
            m_device = nullptr;
            *why = cannotOpen(-result);
            return false;
        }
        // A device is made with every button up.
        JoystickState up = state;
        up.buttons = {};
        return report(up, state, why);
    }

    QString node() const override
    {
        const char *node = libevdev_uinput_get_devnode(m_device);
        return node ? QString::fromLocal8Bit(node) : QString();
    }

    // The whole report in one write, the kernel stamping each event: one system call a
    // sample, where an event at a time would take up to fifteen.
    bool report(const JoystickState &from, const JoystickState &to, QString *why) override
    {
        std::array<input_event, JoystickState::Axes + JoystickState::Buttons + 1> events{};
        std::size_t count = 0;
        const auto add = [&](unsigned type, unsigned code, int value) {
            events[count].type = std::uint16_t(type);
            events[count].code = std::uint16_t(code);
            events[count].value = value;
            ++count;
        };
        for (int axis = 0; axis < JoystickState::Axes; ++axis)
            if (from.axes[axis] != to.axes[axis])
                add(EV_ABS, AxisCodes[axis], to.axes[axis]);
        for (int button = 0; button < JoystickState::Buttons; ++button)
            if (from.buttons[button] != to.buttons[button])
                add(EV_KEY, FirstButton + button, to.buttons[button] ? 1 : 0);
        add(EV_SYN, SYN_REPORT, 0);
        const std::size_t size = count * sizeof(input_event);
        const ssize_t written = ::write(libevdev_uinput_get_fd(m_device), events.data(), size);
        if (written == ssize_t(size))
            return true;
        *why = QStringLiteral("The joystick cannot report: %1.")
                   .arg(written < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                    : QStringLiteral("the kernel took part of it"));
        return false;
    }

private:
    libevdev_uinput *m_device = nullptr;
};

} // namespace

bool JoystickDevice::canMake(QString *why)
{
    const int fd = ::open(Path, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = cannotOpen(errno);
        return false;
    }
    ::close(fd);
    return true;
}

std::unique_ptr<JoystickDevice> JoystickDevice::make(const JoystickState &state, QString *why)
{
    auto device = std::make_unique<UinputJoystick>();
    if (!device->make(state, why))
        return nullptr;
    return device;
}
