/*
 * Reads and writes a glove's calibration, its filter switch and the hand-shape names in QSettings.
 * Each glove lives under Gloves/ plus its key, the shared names under HandShapes, and a glove's
 * own names under GloveHandShapes/ plus its key. Values are plain text (space-separated readings,
 * true or false) so a person can edit the file. Loading checks every value and, if any one is bad,
 * gives back nothing and a problem sentence, so a half-read entry never takes effect. Saving
 * removes a group before writing only what differs from the defaults, then syncs and reports the
 * file's status.
 */
#include "calibrationstore.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

const char *const FingerKeys[4] = {"Thumb", "Index", "Middle", "Ring"};
const char *const TiltKeys[2] = {"Roll", "Pitch"};

const QString HandShapesGroup = QStringLiteral("HandShapes");

QString group(const QString &glove)
{
    return QStringLiteral("Gloves/") + glove;
}

// "12.5 140": so many raw readings from 0 to 255, or nothing.
std::optional<QList<double>> readings(const QVariant &value, int count)
{
    const QStringList parts = value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only a string value counts, even where toString could turn another type into text; with
    // count 2, "12.5 140" gives {12.5, 140}, while "12.5" or "12.5 140 3" gives nothing.
    if (value.typeId() != QMetaType::QString || parts.size() != count)
        return std::nullopt;
    QList<double> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const double number = part.toDouble(&ok);
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // as well.
        if (!ok || !(number >= 0 && number <= 255))
            return std::nullopt;
        numbers << number;
    }
    return numbers;
}

// "true" or "false", as a person editing the file would write them.
void readSwitch(QSettings &settings, const QString &key, bool *on, QString *why)
{
    const QString text = settings.value(key).toString();
    // Any other text, an absent key included, sets why; *on is still set to false, but callers
    // drop the whole entry once why is not empty.
    if (text != QLatin1String("true") && text != QLatin1String("false"))
        *why = QStringLiteral("%1 is neither true nor false").arg(key);
    *on = text == QLatin1String("true");
}

QString switchText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

bool readable(const QSettings &settings, QString *problem)
{
    // Only a file that cannot be parsed stops the read; an access error lets the caller go on and
    // simply find no keys.
    if (settings.status() != QSettings::FormatError)
        return true;
    *problem = QStringLiteral("the saved settings in %1 are not used: it is not a settings file")
                   .arg(settings.fileName());
    return false;
}

QString readingsText(std::initializer_list<double> values)
{
    QStringList parts;
    for (double value : values)
        parts << QString::number(value, 'g', 5);
    return parts.join(QLatin1Char(' '));
}

} // namespace

namespace CalibrationStore {

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
}

std::unique_ptr<QSettings> savedUserSettings()
{
    // Returns null instead of opening the store when nothing was saved, so a read alone never
    // creates it.
    return userSettingsSaved() ? userSettings() : nullptr;
}

QString gloveKey(const QString &identity)
{
    // Lowercases, then turns each run of other characters into one dash: "USB 0403:6001" gives
    // "usb-0403-6001".
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]+"));
    return identity.toLower().replace(other, QStringLiteral("-"));
}

std::optional<GloveSettings> load(QSettings &settings, const QString &glove, QString *problem)
{
    if (!readable(settings, problem))
        return std::nullopt;
    settings.beginGroup(group(glove));
    const QStringList keys = settings.childKeys();
    GloveSettings saved;
    QString why;
    // Both loops stop at the first bad key, so problem names only the first fault found.
    for (int f = 0; f < 4 && why.isEmpty(); ++f) {
        const QString key = QLatin1String(FingerKeys[f]);
        // A finger not in the file keeps Calibration's default, so an entry may hold some fingers
        // only.
        if (!keys.contains(key))
            continue;
        const auto values = readings(settings.value(key), 2);
        // When parsing fails, the default-built range only gives the expression a value; !values
        // is tested first and gives the message.
        const FingerRange range = values ? FingerRange{(*values)[0], (*values)[1]} : FingerRange{};
        if (!values || !Calibration::usable(range))
            why = QStringLiteral("%1 is not two readings an open and a bent finger apart").arg(key);
        else
            saved.calibration.fingers[f] = range;
    }
    for (int axis = 0; axis < 2 && why.isEmpty(); ++axis) {
        const QString key = QLatin1String(TiltKeys[axis]);
        if (!keys.contains(key))
            continue;
        const auto values = readings(settings.value(key), 3);
        const TiltRange range =
            values ? TiltRange{(*values)[0], (*values)[1], (*values)[2]} : TiltRange{};
        if (!values || !Calibration::usable(range))
            why = QStringLiteral("%1 is not a low, neutral and high reading in order").arg(key);
        else
            (axis == 0 ? saved.calibration.roll : saved.calibration.pitch) = range;
    }
    // Filter is read only when everything before it was sound and the key exists; otherwise it
    // stays false.
    if (why.isEmpty() && keys.contains(QLatin1String("Filter")))
        readSwitch(settings, QStringLiteral("Filter"), &saved.filter, &why);
    // endGroup comes before every return so the caller's QSettings is left at its top level
    // whatever the outcome.
    settings.endGroup();
    if (!why.isEmpty()) {
        *problem = QStringLiteral("the saved settings of the glove %1 in %2 are not used: %3")
                       .arg(glove, settings.fileName(), why);
        return std::nullopt;
    }
    // No keys, or keys that only restate the defaults (a lone Glove label, or Filter=false alone),
    // count as nothing saved.
    if (keys.isEmpty() || saved.isDefault())
        return std::nullopt;
    return saved;
}

namespace {

QString gloveHandShapesGroup(const QString &glove)
{
    return QStringLiteral("GloveHandShapes/") + glove;
}

std::optional<HandShapes> loadHandShapesIn(QSettings &settings, const QString &group,
                                           QString *problem)
{
    if (!readable(settings, problem))
        return std::nullopt;
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    // Starting from the defaults means patterns not in the file keep their default names; keys
    // that are neither Recognise nor a pattern are ignored.
    HandShapes saved = HandShapes::defaults();
    QString why;
    for (const QString &key : keys) {
        if (key == QLatin1String("Recognise")) {
            readSwitch(settings, key, &saved.recognise, &why);
        } else if (const int pattern = HandShapes::pattern(key); pattern >= 0) {
            const QVariant name = settings.value(key);
            // The length is checked before trimming, so leading and trailing spaces count toward
            // MaxNameLength.
            if (name.typeId() != QMetaType::QString ||
                name.toString().size() > HandShapes::MaxNameLength)
                why = QStringLiteral("the name of %1 is not text of at most %2 characters")
                          .arg(key)
                          .arg(HandShapes::MaxNameLength);
            else
                saved.names[pattern] = name.toString().trimmed();
        }
        if (!why.isEmpty())
            break;
    }
    settings.endGroup();
    if (!why.isEmpty()) {
        *problem = QStringLiteral("the saved hand shapes in %1 are not used: %2")
                       .arg(settings.fileName(), why);
        return std::nullopt;
    }
    // An empty group means nothing saved; a group holding only ignored keys still counts as saved
    // and yields the defaults.
    if (keys.isEmpty())
        return std::nullopt;
    return saved;
}

void writeHandShapes(QSettings &settings, const QString &group, const HandShapes &shapes)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("Recognise"), switchText(shapes.recognise));
    // Every pattern is written, empty names included, so reading the group back gives the shapes
    // in full.
    for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern)
        settings.setValue(HandShapes::code(pattern), shapes.names[pattern]);
    settings.endGroup();
}

} // namespace

std::optional<HandShapes> loadHandShapes(QSettings &settings, QString *problem)
{
    return loadHandShapesIn(settings, HandShapesGroup, problem);
}

std::optional<HandShapes> loadGloveHandShapes(QSettings &settings, const QString &glove,
                                              QString *problem)
{
    return loadHandShapesIn(settings, gloveHandShapesGroup(glove), problem);
}

void saveGloveHandShapes(QSettings &settings, const QString &glove, const HandShapes &shapes)
{
    // Clearing first means keys already in the group that this write does not set are gone.
    settings.remove(gloveHandShapesGroup(glove));
    writeHandShapes(settings, gloveHandShapesGroup(glove), shapes);
}

void removeGloveHandShapes(QSettings &settings, const QString &glove)
{
    settings.remove(gloveHandShapesGroup(glove));
}

bool save(QSettings &settings, const QString &glove, const QString &label,
          const GloveSettings &saved, const HandShapes &shapes, QString *error)
{
    // The shared group is removed in all cases and rewritten only when the shapes differ from the
    // defaults, since loading an absent group gives nothing.
    settings.remove(HandShapesGroup);
    if (!(shapes == HandShapes::defaults()))
        writeHandShapes(settings, HandShapesGroup, shapes);
    settings.remove(group(glove));
    if (!saved.isDefault()) {
        settings.beginGroup(group(glove));
        // Glove is only for a person reading the file; load never reads its value, though its
        // presence keeps the group's key list non-empty.
        settings.setValue(QStringLiteral("Glove"), label);
        settings.setValue(QStringLiteral("Filter"), switchText(saved.filter));
        for (int f = 0; f < 4; ++f)
            if (const auto &range = saved.calibration.fingers[f])
                settings.setValue(QLatin1String(FingerKeys[f]),
                                  readingsText({range->open, range->bent}));
        for (int axis = 0; axis < 2; ++axis)
            if (const auto &range = axis == 0 ? saved.calibration.roll : saved.calibration.pitch)
                settings.setValue(QLatin1String(TiltKeys[axis]),
                                  readingsText({range->low, range->neutral, range->high}));
        settings.endGroup();
    }
    // Flushing here makes the status below describe this write, not only the earlier read.
    settings.sync();
    switch (settings.status()) {
    case QSettings::NoError:
        return true;
    case QSettings::AccessError:
        *error = QStringLiteral("%1 cannot be written").arg(settings.fileName());
        return false;
    case QSettings::FormatError:
        *error = QStringLiteral("%1 is not a settings file").arg(settings.fileName());
        return false;
    }
    // Reached only for a status outside the three the switch names.
    return false;
}

} // namespace CalibrationStore
