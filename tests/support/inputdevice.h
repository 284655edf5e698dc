#ifndef INPUTDEVICE_H
#define INPUTDEVICE_H

#include <QDir>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <unistd.h>

// An input device read as a game or a compositor reads it, through the kernel's evdev: its
// state follows the events it reports, and relative motion is added up.
class InputDevice
{
public:
    // The device of that name, when there is one.
    explicit InputDevice(const char *name)
    {
        const QDir input(QStringLiteral("/dev/input"));
        for (const QString &node : input.entryList({QStringLiteral("event*")}, QDir::System)) {
            const int fd = ::open(qPrintable(input.filePath(node)), O_RDONLY | O_NONBLOCK);
            libevdev *device = nullptr;
            if (fd >= 0 && libevdev_new_from_fd(fd, &device) == 0 &&
                qstrcmp(libevdev_get_name(device), name) == 0) {
                m_fd = fd;
                m_device = device;
                return;
            }
            if (device)
                libevdev_free(device);
            if (fd >= 0)
                ::close(fd);
        }
    }
    ~InputDevice()
    {
        if (m_device)
            libevdev_free(m_device);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    explicit operator bool() const { return m_device; }
    libevdev *device() { return m_device; }

    // Reads the events that came; relative ones are added to moved().
    void read()
    {
        input_event event;
        int status = 0;
        do {
            status = libevdev_next_event(m_device, LIBEVDEV_READ_FLAG_NORMAL, &event);
            while (status == LIBEVDEV_READ_STATUS_SYNC)
                status = libevdev_next_event(m_device, LIBEVDEV_READ_FLAG_SYNC, &event);
            if (status == LIBEVDEV_READ_STATUS_SUCCESS && event.type == EV_REL &&
                event.code <= REL_Y)
                m_moved[event.code] += event.value;
        } while (status == LIBEVDEV_READ_STATUS_SUCCESS);
    }
    // The value now of an axis or a key, after the events that came.
    int value(unsigned type, unsigned code)
    {
        read();
        return libevdev_get_event_value(m_device, type, code);
    }
    int axis(unsigned code) { return value(EV_ABS, code); }
    bool button(unsigned code) { return value(EV_KEY, code) == 1; }
    bool buttonsUp(unsigned first, unsigned count)
    {
        for (unsigned code = first; code < first + count; ++code)
            if (button(code))
                return false;
        return true;
    }
    // REL_X or REL_Y added up since the last forgetMoves().
    int moved(unsigned code)
    {
        read();
        return m_moved[code];
    }
    void forgetMoves()
    {
        read();
        m_moved[REL_X] = m_moved[REL_Y] = 0;
    }

private:
    int m_fd = -1;
    libevdev *m_device = nullptr;
    int m_moved[REL_Y + 1] = {};
};

#endif // INPUTDEVICE_H
