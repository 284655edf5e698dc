#ifndef SHAPEKEYS_H
#define SHAPEKEYS_H

#include "gloveoutput.h"
#include "glovepointer.h"
#include "handreading.h"
#include "handshapes.h"
#include "silencewatch.h"

#include <array>

class QSettings;

// Hand shapes as keys: a named shape with a key presses it when the shape begins and lets go
// when it ends, as a finger on a keyboard would. Off until turned on in this run. The key is
// let go when it is turned off or paused (the pointer's pause), the glove's line is gone, no
// sample has come for Silence, and when the program ends.
class ShapeKeys : public GloveOutput
{
    Q_OBJECT

public:
    using Clock = HandReading::Clock;
    // One key or none (an empty combination) for each pattern of the fingers.
    using Keys = std::array<QKeyCombination, HandShapes::Patterns>;
    static constexpr std::chrono::milliseconds Silence = GlovePointer::Silence;

    ShapeKeys(GlovePointer::DeviceOpener openDevice, const HandReading &reading,
              QObject *parent = nullptr);
    ~ShapeKeys() override;

    QString name() const override { return QStringLiteral("Keys"); }

    // Whether this session takes keys from a program; when not, `why` says so.
    bool available(QString *why) override;
    // Which way it reaches other programs, once available; nothing where there is one way.
    QString reach() const { return m_device ? m_device->reach() : QString(); }
    bool isOn() const override { return m_on; }
    void setOn(bool on) override;
    void setPaused(bool paused);
    // Keys that this keyboard lacks, said once it was to be pressed or made; or nothing.
    QString problem() const override { return m_problem; }
    QStringList missing(const HandReading &reading) const override;

    const Keys &keys() const { return m_keys; }
    void setKeys(const Keys &keys);

    // Presses and lets go with the shapes the reading reports, while on.
    void take(const GloveReading &reading) override;
    // Lets go at once: the glove's line is gone, or the glove is quiet. The shape held when it
    // speaks again presses its key again.
    void stop() override;

    // The keys as File > Save keeps them for a glove, by pattern ("xxxx=Space"); never
    // whether it is on. Keys that cannot be read are left out, with one line on stderr.
    void loadSettings(QSettings &settings, const QString &glove) override;
    void saveSettings(QSettings &settings, const QString &glove) const override;

private:
    void press(QKeyCombination key);
    // Makes the keyboard of the keys chosen while on, and none while off.
    void makeKeyboard();
    void release();

    GlovePointer::DeviceOpener m_openDevice;
    const HandReading &m_reading;
    std::unique_ptr<PointerDevice> m_device;
    bool m_opened = false;
    QString m_unavailable;
    QString m_problem;
    Keys m_keys{};
    bool m_on = false;
    bool m_paused = false;
    QKeyCombination m_pressed;
    bool m_takeUp = false;
    // Only while on: a glove gone quiet must not leave a key held.
    SilenceWatch m_silence{[this] { stop(); }};
};

#endif // SHAPEKEYS_H
