#ifndef GLOVEOUTPUT_H
#define GLOVEOUTPUT_H

#include <QObject>
#include <QStringList>

class HandReading;
class QSettings;
struct GloveReading;

// What every output of a glove's readings has, so that the program makes a glove's outputs as
// a list and treats them alike on each sample, on silence and unplugging, at Exit and on
// File > Save: a name; on or off; whether it can be had here, and why not; what it needs of
// the glove's reading that is missing; take a reading; let go; end; its settings kept for a
// glove. Each output is off until turned on in a run.
class GloveOutput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // As the status bar names it ("MIDI").
    virtual QString name() const = 0;
    // Whether it can be had here; when not, `why` says so in words a user can act on.
    virtual bool available(QString *why) = 0;
    virtual bool isOn() const = 0;
    virtual void setOn(bool on) = 0;
    // What went wrong while on, said in the status bar; nothing when all is well.
    virtual QString problem() const { return {}; }
    // What it needs of the reading that the reading lacks (a calibration, hand shapes
    // recognised), each with what to do about it; nothing when it lacks nothing.
    virtual QStringList missing(const HandReading &reading) const
    {
        Q_UNUSED(reading);
        return {};
    }

    // Takes the reading of a sample, while on.
    virtual void take(const GloveReading &reading) = 0;
    // Lets go of whatever it holds at once: the glove's line is gone.
    virtual void stop() = 0;
    // The program ends: no key or note is left held, no device left behind.
    virtual void end() { setOn(false); }

    // Its settings as File > Save keeps them for a glove; those that cannot be read leave the
    // ones in effect, with one line on stderr.
    virtual void loadSettings(QSettings &settings, const QString &glove) = 0;
    virtual void saveSettings(QSettings &settings, const QString &glove) const = 0;

signals:
    // Turned on or off, or its state or problem changed.
    void stateChanged();
};

#endif // GLOVEOUTPUT_H
