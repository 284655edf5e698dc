#ifndef GLOVESESSION_H
#define GLOVESESSION_H

#include "glovejoystick.h"
#include "glovelink.h"
#include "glovepointer.h"
#include "handreading.h"
#include "midioutput.h"
#include "samplesinks.h"
#include "shapekeys.h"

#include <QObject>
#include <memory>
#include <vector>

class FrmAbout;
class FrmComPort;
class FrmDataLog;
class FrmFlex;
class FrmGestures;
class FrmJoystick;
class FrmMidi;
class FrmMouse;
class FrmScope;
class FrmUserCal;

// One glove: makes its link, its reading, where its samples go and its outputs, then, once it
// is known to start, its main window and port settings, and connects them all (see road()).
// The dialogs are made when first asked for. The program (Program) makes one, or two for both
// hands, and ends them.
class GloveSession : public QObject
{
    Q_OBJECT

public:
    // Ports 1 and 2 stand for these devices; it opens `port` as it starts. The second glove
    // is the left hand and plays MIDI channel 2 until saved otherwise.
    GloveSession(const PortDevices &devices, int port, bool second = false);
    ~GloveSession() override;

    // Records every sample to a new file, forwards it to HOST:PORT, either or both (an empty
    // one is not asked for): the target first, so that a file is made only once all else is
    // known good. False, with why, when either cannot start; then neither runs.
    bool startLogging(const QString &path, const QString &target, QString *error);

    // Makes the windows and connects the parts, runs the main window's load step and shows
    // the window.
    void startUp();

    // What Data Logging was asked for, kept for the next time; a problem said there; stops
    // recording and forwarding.
    void rememberLoggingChoices(const QString &path, const QString &target);
    void showLoggingProblem(const QString &problem);
    void stopLogging();
    // Its recordings, stopped, for the program to complete at its end: this glove is going.
    std::vector<std::unique_ptr<Recording>> takeRecordings() { return m_sinks.takeRecordings(); }
    // The recording now running, or none: another glove's is put on its clock.
    Recording *runningRecording() { return m_sinks.runningRecording(); }
    // Its part of the Exit sequence: its outputs end, its port closes. Then finishRecording()
    // completes its recordings: false when one could not be.
    void end();
    bool finishRecording();

    // File > Save for this glove: its calibration, filter and outputs' settings, and what is
    // common to all; with both gloves read, its hand shapes for it alone too.
    void save(bool bothGloves);
    // The port it reads now, 1 or 2; 0 while closed.
    int port() const;
    // The other glove, whose port this one refuses; none alone.
    void setOtherGlove(const GloveSession *other) { m_other = other; }
    // The hand it is worn on, kept for the glove by File > Save: by default the right for the
    // first glove, the left for the second.
    bool isLeftHand() const { return m_leftHand; }
    // "the left hand's glove", for what is said of it in the other glove's windows.
    QString handName() const;
    void setLeftHand(bool left);
    // With both gloves read, its window's title and what receives its outputs (OSC, the
    // joystick) name its hand; alone, nothing does, as with a single glove always.
    void nameByHand(bool both);

    // Its parts, for tests and benchmarks that drive them.
    GloveLink &link() { return m_link; }
    HandReading &reading() { return m_reading; }
    const std::vector<std::unique_ptr<GloveOutput>> &outputs() const { return m_outputs; }
    GlovePointer &pointer() { return m_pointer; }
    MidiOutput &midi() { return m_midi; }
    ShapeKeys &shapeKeys() { return m_shapeKeys; }
    GloveJoystick &joystick() { return m_joystick; }
    FrmFlex *mainWindow() { return m_mainWindow.get(); }
    FrmComPort *portSettings() { return m_portSettings.get(); }
    FrmAbout *aboutBox();
    FrmMouse *mouse();
    FrmScope *scope();
    FrmMidi *midiDialog();
    FrmGestures *gestures();
    FrmJoystick *joystickDialog();

signals:
    // The user asked for the Exit sequence, File > Save, or for a second glove or none.
    void exitRequested();
    void saveRequested();
    void bothGlovesRequested(bool both);
    void leftHandRequested(bool left);
    // Data Logging's Start and Stop.
    void loggingRequested(const QString &path, const QString &target);
    void loggingStopRequested();
    // The hand it is worn on changed: the saved one of a glove that came.
    void handChanged();
    // Its window closed, where that ends this glove alone.
    void closeRequested();

private:
    template <class Output, class... Arguments> Output &addOutput(Arguments &&...arguments)
    {
        auto output = std::make_unique<Output>(std::forward<Arguments>(arguments)...);
        Output &made = *output;
        m_outputs.push_back(std::move(output));
        return made;
    }
    void road();
    void answerMainWindow();
    void Form_Load();
    FrmUserCal *userCalibration();
    FrmDataLog *dataLogging();
    void choosePort(int port);
    void applySavedGloveSettings();
    void loadCommonSettings();

    GloveLink m_link;
    HandReading m_reading;
    SampleSinks m_sinks;
    // The glove's outputs, in the order each takes a sample: each made here in one line, and
    // all treated alike on each sample, when the glove is gone, at Exit and on File > Save.
    std::vector<std::unique_ptr<GloveOutput>> m_outputs;
    GlovePointer &m_pointer = addOutput<GlovePointer>(PointerDevice::open);
    MidiOutput &m_midi = addOutput<MidiOutput>(MidiPort::open);
    ShapeKeys &m_shapeKeys = addOutput<ShapeKeys>(PointerDevice::open, m_reading);
    GloveJoystick &m_joystick = addOutput<GloveJoystick>();
    // Made once the program is known to start: a start that fails makes no window.
    std::unique_ptr<FrmFlex> m_mainWindow;
    std::unique_ptr<FrmComPort> m_portSettings;
    std::unique_ptr<FrmAbout> m_about;
    std::unique_ptr<FrmUserCal> m_userCalibration;
    std::unique_ptr<FrmMouse> m_mouse;
    std::unique_ptr<FrmGestures> m_gestures;
    std::unique_ptr<FrmDataLog> m_dataLogging;
    std::unique_ptr<FrmScope> m_scope;
    std::unique_ptr<FrmMidi> m_midiDialog;
    std::unique_ptr<FrmJoystick> m_joystickDialog;
    // The port opened as it starts.
    int m_firstPort = 1;
    const GloveSession *m_other = nullptr;
    bool m_leftHand = false;
    // The glove whose saved settings are in effect, and how a person knows it.
    QString m_glove;
    QString m_gloveLabel;
};

#endif // GLOVESESSION_H
