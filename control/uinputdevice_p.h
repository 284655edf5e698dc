#ifndef UINPUTDEVICE_P_H
#define UINPUTDEVICE_P_H

#include <QString>
#include <cstddef>
#include <linux/input.h>

struct libevdev;
struct libevdev_uinput;

// An input device made through the kernel's uinput, as a libevdev description gives it. Every
// program sees it as a real device while this object exists; the kernel ends it with the
// process, however the process ends.
class UinputDevice
{
public:
    static constexpr const char *Path = "/dev/uinput";

    // Whether a device can be made here; when not, why and what to do about it.
    static bool canMake(QString *why);

    UinputDevice() = default;
    UinputDevice(const UinputDevice &) = delete;
    UinputDevice &operator=(const UinputDevice &) = delete;
    ~UinputDevice();

    // Makes it, or gives false and why.
    bool make(const libevdev *description, QString *why);
    explicit operator bool() const { return m_device; }
    // Where other programs find it (such as /dev/input/event7), or nothing when not known.
    QString node() const;
    // Reports the events in one write, each stamped by the kernel: false, with why, when it
    // cannot.
    bool report(const input_event *events, std::size_t count, QString *why);

    // Events to report, each added at the end.
    template <std::size_t Most> struct Events
    {
        input_event events[Most]{};
        std::size_t count = 0;
        void add(unsigned type, unsigned code, int value)
        {
            events[count].type = static_cast<decltype(events[count].type)>(type);
            events[count].code = static_cast<decltype(events[count].code)>(code);
            events[count].value = value;
            ++count;
        }
        void endReport() { add(EV_SYN, SYN_REPORT, 0); }
    };
    template <std::size_t Most> bool report(const Events<Most> &events, QString *why)
    {
        return report(events.events, events.count, why);
    }

private:
    libevdev_uinput *m_device = nullptr;
};

#endif // UINPUTDEVICE_P_H
