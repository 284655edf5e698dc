#ifndef JOYSTICKLAYOUT_H
#define JOYSTICKLAYOUT_H

#include "handreading.h"

#include <QString>
#include <array>
#include <optional>

class QSettings;

// What the joystick reports at one moment: each axis from -Most to Most, each button down or up.
struct JoystickState
{
    static constexpr int Axes = 6;
    static constexpr int Buttons = 8;
    static constexpr int Most = 32767;

    std::array<int, Axes> axes{};
    std::array<bool, Buttons> buttons{};

    friend bool operator==(const JoystickState &, const JoystickState &) = default;
};

// What drives one axis: a channel of the glove, or none; how much of the channel's travel
// around its rest moves nothing; and which way it goes.
struct JoystickAxis
{
    int source = -1;        // a channel (GloveChannels), or -1 for none
    double deadZone = 0.05; // a share of the travel, 0 to 0.9
    bool invert = false;

    // Roll and pitch rest at their calibrated neutral pose, in the middle of the axis; a finger
    // or an input rests at its low end (the hand open) and spans the axis from its one end.
    bool isCentred() const { return source == HandPose::Roll || source == HandPose::Pitch; }
    // Where the axis stands for a channel reading `share` (0 to 1).
    int position(double share) const;
    // Where it stands at rest: the neutral pose, and where it goes when the glove is gone.
    int rest() const { return position(isCentred() ? 0.5 : 0); }

    friend bool operator==(const JoystickAxis &, const JoystickAxis &) = default;
};

// The glove as a joystick: which channel drives each axis and which hand shape presses each
// button.
struct JoystickLayout
{
    // "X", "Y", "Z", "RX", "RY", "RZ".
    static QString axisName(int axis);
    // Roll and pitch on X and Y, the thumb to the ring finger on Z, RX, RY and RZ; the named
    // shapes but the open hand on the buttons, "Fist" the first.
    static JoystickLayout defaults();

    std::array<JoystickAxis, JoystickState::Axes> axes;
    std::array<QString, JoystickState::Buttons> buttons;

    // What the joystick reports for a reading.
    JoystickState read(const GloveReading &reading) const;
    // Every axis at rest and every button up.
    JoystickState rest() const;

    // As File > Save keeps it for a glove (the defaults take no room); a layout that cannot be
    // read whole is not used.
    void save(QSettings &settings, const QString &glove) const;
    static std::optional<JoystickLayout> load(QSettings &settings, const QString &glove,
                                              QString *problem);

    friend bool operator==(const JoystickLayout &, const JoystickLayout &) = default;
};

#endif // JOYSTICKLAYOUT_H
