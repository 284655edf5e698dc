/*
 * Turns glove readings into joystick states and keeps layouts in settings. read() passes each
 * axis's channel share through JoystickAxis::position and presses a button when the reading's
 * shape equals its name; rest() stands tilts at share 0.5 and everything else at 0. save() writes
 * under "Joystick/<glove>" only when the layout differs from defaults(), and load() reads the same
 * keys back, refusing the whole layout when any axis is unreadable.
 */
#include "joysticklayout.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {

const char *const AxisNames[JoystickState::Axes] = {"X", "Y", "Z", "RX", "RY", "RZ"};
// The largest dead zone load() accepts; it keeps 1 - deadZone in pastDeadZone at 0.1 or more.
constexpr double MostDeadZone = 0.9;

QString group(const QString &glove)
{
    return QStringLiteral("Joystick/") + glove;
}

// Of a travel from 0 to 1, what is past the dead zone, stretched back over 0 to 1.
double pastDeadZone(double travel, double deadZone)
{
    // Travel 0.5 with dead zone 0.1 gives 0.4 / 0.9, about 0.444.
    return travel <= deadZone ? 0 : (travel - deadZone) / (1 - deadZone);
}

} // namespace

int JoystickAxis::position(double share) const
{
    constexpr double Most = JoystickState::Most;
    // An axis with no channel stands in the middle.
    if (source < 0)
        return 0;
    share = std::clamp(share, 0.0, 1.0);
    if (isCentred()) {
        // Share 0.8, dead zone 0.1, not inverted: away 0.6, past the dead zone 0.5 / 0.9, about
        // 0.556, times 32767 rounds to 18204.
        const double away = (invert ? 0.5 - share : share - 0.5) * 2;
        return int(std::lround(std::copysign(pastDeadZone(std::abs(away), deadZone), away) * Most));
    }
    const double travel = pastDeadZone(share, deadZone);
    // One-ended: share 0 gives -32767 and share 1 gives 32767; inverted, the two swap.
    return int(std::lround(((invert ? 1 - travel : travel) * 2 - 1) * Most));
}

QString JoystickLayout::axisName(int axis)
{
    // `axis` must be from 0 to Axes - 1; it indexes the table directly.
    return QLatin1String(AxisNames[axis]);
}

JoystickLayout JoystickLayout::defaults()
{
    JoystickLayout layout;
    const int sources[JoystickState::Axes] = {HandPose::Roll,  HandPose::Pitch,  HandPose::Thumb,
                                              HandPose::Index, HandPose::Middle, HandPose::Ring};
    for (int axis = 0; axis < JoystickState::Axes; ++axis) {
        layout.axes[axis].source = sources[axis];
        // A tilt held level wobbles more than an open finger.
        layout.axes[axis].deadZone = layout.axes[axis].isCentred() ? 0.1 : 0.05;
    }
    // Seven shapes fill buttons 1 to 7; the eighth stays empty, and read() never presses an empty
    // one.
    const char *const shapes[] = {"Fist", "Point", "Victory", "Thumb up", "L", "Four", "OK"};
    for (int button = 0; button < int(std::size(shapes)); ++button)
        layout.buttons[button] = QLatin1String(shapes[button]);
    return layout;
}

JoystickState JoystickLayout::read(const GloveReading &reading) const
{
    JoystickState state;
    for (int axis = 0; axis < JoystickState::Axes; ++axis)
        if (axes[axis].source >= 0)
            state.axes[axis] =
                axes[axis].position(GloveChannels::share(reading, axes[axis].source));
    for (int button = 0; button < JoystickState::Buttons; ++button)
        state.buttons[button] = !buttons[button].isEmpty() && reading.pose.shape == buttons[button];
    return state;
}

JoystickState JoystickLayout::rest() const
{
    JoystickState state;
    for (int axis = 0; axis < JoystickState::Axes; ++axis)
        state.axes[axis] = axes[axis].rest();
    return state;
}

void JoystickLayout::save(QSettings &settings, const QString &glove) const
{
    // Removed first, so a layout back at the defaults leaves nothing behind.
    settings.remove(group(glove));
    if (*this == defaults())
        return;
    settings.beginGroup(group(glove));
    for (int axis = 0; axis < JoystickState::Axes; ++axis) {
        const JoystickAxis &a = axes[axis];
        settings.beginGroup(axisName(axis));
        settings.setValue(QStringLiteral("Source"),
                          a.source < 0 ? QStringLiteral("none") : GloveChannels::key(a.source));
        settings.setValue(QStringLiteral("DeadZone"), a.deadZone);
        // Written as the words load() compares against.
        settings.setValue(QStringLiteral("Invert"), a.invert ? "true" : "false");
        settings.endGroup();
    }
    for (int button = 0; button < JoystickState::Buttons; ++button)
        settings.setValue(QStringLiteral("Button%1").arg(button + 1), buttons[button]);
    settings.endGroup();
}

std::optional<JoystickLayout> JoystickLayout::load(QSettings &settings, const QString &glove,
                                                   QString *problem)
{
    settings.beginGroup(group(glove));
    // Nothing saved gives no layout and sets no problem, so the caller keeps its own.
    const bool saved = !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
    JoystickLayout layout = defaults();
    QStringList unread;
    for (int axis = 0; saved && axis < JoystickState::Axes; ++axis) {
        JoystickAxis &a = layout.axes[axis];
        settings.beginGroup(axisName(axis));
        const QString source = settings.value(QStringLiteral("Source")).toString();
        bool ok = false;
        const double deadZone = settings.value(QStringLiteral("DeadZone")).toDouble(&ok);
        const QString invert = settings.value(QStringLiteral("Invert")).toString();
        a.source = source == QLatin1String("none") ? -1 : GloveChannels::fromKey(source);
        a.deadZone = deadZone;
        a.invert = invert == QLatin1String("true");
        // Refused: a source that is neither "none" nor a known key, a dead zone unparsed or
        // outside 0 to 0.9 (the negated test also catches NaN), or an invert other than "true" or
        // "false".
        if ((a.source < 0 && source != QLatin1String("none")) || !ok || !(deadZone >= 0) ||
            deadZone > MostDeadZone || (!a.invert && invert != QLatin1String("false")))
            unread << axisName(axis);
        settings.endGroup();
    }
    // Button names are taken as written; a missing key gives an empty name, which presses nothing.
    for (int button = 0; saved && button < JoystickState::Buttons; ++button)
        layout.buttons[button] =
            settings.value(QStringLiteral("Button%1").arg(button + 1)).toString();
    // Closed before either return, so the caller's settings are never left inside the group.
    settings.endGroup();
    if (!unread.isEmpty()) {
        *problem =
            QStringLiteral("the joystick's axes %1 in %2 cannot be read; its layout is not used")
                .arg(unread.join(QLatin1String(", ")), settings.fileName());
        return std::nullopt;
    }
    if (!saved)
        return std::nullopt;
    return layout;
}
