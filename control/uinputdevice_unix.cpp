/*
 * Makes and feeds a Linux input device through libevdev's uinput calls. canMake opens the uinput
 * node and closes it at once, only to learn whether a later make can work. make creates the device
 * from a libevdev description, report writes batches of events straight to its descriptor, and the
 * destructor removes the device. Both failure paths turn an errno value into advice through
 * cannotOpen.
 */
#include "uinputdevice_p.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Turns an errno from opening or creating the device into a sentence a user can act on; make
// passes the negated result of libevdev, which reports errors as negative errno values.
QString cannotOpen(int error)
{
    const QLatin1String path(UinputDevice::Path);
    switch (error) {
    case ENOENT:
        return QStringLiteral("There is no %1 here: this system has no uinput, which makes "
                              "input devices. Debian's own kernels have it; in a container or a "
                              "virtual machine the host must pass it in.")
            .arg(path);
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
            .arg(path);
    default:
        return QStringLiteral("%1 cannot be opened: %2.")
            .arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

bool UinputDevice::canMake(QString *why)
{
    // Nothing is created here: the descriptor is closed at once, and the only result kept is
    // whether the open was allowed.
    const int fd = ::open(Path, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = cannotOpen(errno);
        return false;
    }
    ::close(fd);
    return true;
}

UinputDevice::~UinputDevice()
{
    if (m_device)
        libevdev_uinput_destroy(m_device);
}

bool UinputDevice::make(const libevdev *description, QString *why)
{
    // In managed mode libevdev opens the uinput node itself, so libevdev_uinput_destroy in the
    // destructor also closes that descriptor.
    const int result =
        libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &m_device);
    if (result < 0) {
        // Set back to null on failure so operator bool reports no device and the destructor
        // destroys nothing.
        m_device = nullptr;
        *why = cannotOpen(-result);
        return false;
    }
    return true;
}

QString UinputDevice::node() const
{
    const char *node = m_device ? libevdev_uinput_get_devnode(m_device) : nullptr;
    return node ? QString::fromLocal8Bit(node) : QString();
}

bool UinputDevice::report(const input_event *events, std::size_t count, QString *why)
{
    const std::size_t size = count * sizeof(input_event);
    // The whole batch must go in a single write, so a short count is failure: with a 24-byte
    // input_event, three events must come back as 72 bytes written.
    const ssize_t written = ::write(libevdev_uinput_get_fd(m_device), events, size);
    if (written == ssize_t(size))
        return true;
    *why = written < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                       : QStringLiteral("the kernel took part of it");
    return false;
}
