/*
 * Turns recognised hand shapes into held keys. A reading whose shape changed lets go of the key
 * held, if any, and presses the key set for the new shape, so at most one key is down, recorded in
 * m_pressed. The device is opened on the first availability check and kept, with the reason it is
 * missing. The device's keyboard is remade to hold exactly the set keys whenever the output turns
 * on or off or the keys change. Keys are saved per glove under one settings group per glove.
 */
#include "shapekeys.h"

#include <QKeySequence>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// For a glove named "L" the group is "ShapeKeys/L".
QString group(const QString &glove)
{
    return QStringLiteral("ShapeKeys/") + glove;
}

} // namespace

// Nothing is opened here; available() opens the device on first use.
ShapeKeys::ShapeKeys(GlovePointer::DeviceOpener openDevice, const HandReading &reading,
                     QObject *parent)
    : GloveOutput(parent), m_openDevice(std::move(openDevice)), m_reading(reading)
{}

ShapeKeys::~ShapeKeys()
{
    // Lets go of any held key so that none stays down.
    release();
}

bool ShapeKeys::available(QString *why)
{
    // The opener is called once; its device and reason are kept for every later call.
    if (!m_opened) {
        m_opened = true;
        m_device = m_openDevice(&m_unavailable);
    }
    *why = m_unavailable;
    return m_device != nullptr;
}

void ShapeKeys::setOn(bool on)
{
    QString why;
    // Asking to turn on without a device leaves the output off.
    on = on && available(&why);
    if (on == m_on)
        return;
    // The key is released before the keyboard changes, while the key is still on it. makeKeyboard
    // runs only when the state flips, and then a device exists: on requires one, and it was on
    // before an off.
    release();
    m_on = on;
    m_paused = false;
    makeKeyboard();
    if (on)
        m_silence.start();
    else
        m_silence.stop();
    emit stateChanged();
}

void ShapeKeys::setPaused(bool paused)
{
    // Resuming presses nothing until the shape changes or a stop is taken up.
    m_paused = paused;
    if (paused)
        release();
}

void ShapeKeys::setKeys(const Keys &keys)
{
    // Released before the keyboard is remade, while the held key is still on it.
    release();
    m_keys = keys;
    if (m_on) {
        makeKeyboard();
        emit stateChanged();
    }
}

void ShapeKeys::makeKeyboard()
{
    // Empty slots are skipped; when off, the empty list takes the keyboard away.
    QList<QKeyCombination> keys;
    if (m_on)
        for (const QKeyCombination key : m_keys)
            if (key != QKeyCombination())
                keys << key;
    // The result is not checked; m_problem, cleared first, carries the reason for the state to
    // show.
    m_problem.clear();
    m_device->makeKeyboard(keys, &m_problem);
}

void ShapeKeys::take(const GloveReading &reading)
{
    if (!m_on)
        return;
    m_silence.heard(reading.at);
    // Back after a stop, the shape held now is taken up as if it had just begun: a fist held
    // through a hiccup of the line holds its key again.
    const bool takeUp = std::exchange(m_takeUp, false);
    // std::exchange reads the flag and clears it, so only the first reading after a stop is taken
    // up.
    if (!reading.pose.shapeChanged && !takeUp)
        return;
    // Any change lets go of the old key, even to an empty or unnamed shape.
    release();
    if (m_paused || reading.pose.shape.isEmpty())
        return;
    const HandShapes &shapes = m_reading.handShapes();
    // m_keys follows the order of shapes.names, and the first name that matches wins. A shape that
    // matches no name presses nothing.
    for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern) {
        if (shapes.names[pattern] == reading.pose.shape) {
            press(m_keys[pattern]);
            return;
        }
    }
}

void ShapeKeys::stop()
{
    release();
    m_silence.forget();
    m_takeUp = true;
}

void ShapeKeys::press(QKeyCombination key)
{
    if (key == QKeyCombination())
        return;
    // On failure m_pressed stays empty, so release() sends nothing for this key.
    if (!m_device->setKey(key, true)) {
        m_problem = QStringLiteral("This keyboard has no %1 key.")
                        .arg(QKeySequence(key).toString(QKeySequence::NativeText));
        emit stateChanged();
        return;
    }
    m_pressed = key;
}

void ShapeKeys::release()
{
    if (m_pressed == QKeyCombination())
        return;
    m_device->setKey(m_pressed, false);
    m_pressed = {};
}

void ShapeKeys::loadSettings(QSettings &settings, const QString &glove)
{
    // Shapes missing from the settings get no key.
    Keys keys{};
    QStringList unread;
    settings.beginGroup(group(glove));
    for (const QString &code : settings.childKeys()) {
        const int pattern = HandShapes::pattern(code);
        const QKeySequence key(settings.value(code).toString(), QKeySequence::PortableText);
        // An unknown shape code, an empty sequence, or a sequence of several chords such as
        // "Ctrl+C, V" is skipped and reported.
        if (pattern < 0 || key.count() != 1)
            unread << code;
        else
            keys[pattern] = key[0];
    }
    settings.endGroup();
    if (!unread.isEmpty())
        std::fprintf(stderr,
                     "Vantrel: the saved keys of %s in %s are not used: no shape or no key\n",
                     qPrintable(unread.join(QLatin1String(", "))), qPrintable(settings.fileName()));
    // setKeys releases any held key and remakes the keyboard if on.
    setKeys(keys);
}

void ShapeKeys::saveSettings(QSettings &settings, const QString &glove) const
{
    // The group is removed first so that cleared shapes keep no saved key.
    settings.remove(group(glove));
    for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern)
        if (m_keys[pattern] != QKeyCombination())
            settings.setValue(group(glove) + QLatin1Char('/') + HandShapes::code(pattern),
                              QKeySequence(m_keys[pattern]).toString(QKeySequence::PortableText));
}

QStringList ShapeKeys::missing(const HandReading &reading) const
{
    const bool anyKey = std::any_of(m_keys.begin(), m_keys.end(),
                                    [](QKeyCombination key) { return key != QKeyCombination(); });
    // The hint shows only when some key is set.
    if (anyKey && !reading.handShapes().recognise)
        return {QStringLiteral("Hand shapes are not recognised, so no key is pressed: tick "
                               "\"Recognise hand shapes\" above.")};
    return {};
}
