#include "glovesession.h"

#include "calibrationstore.h"
#include "frmabout.h"
#include "frmcomport.h"
#include "frmdatalog.h"
#include "frmflex.h"
#include "frmgestures.h"
#include "frmjoystick.h"
#include "frmmidi.h"
#include "frmmouse.h"
#include "frmscope.h"
#include "frmusercal.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QSettings>
#include <cstdio>

namespace {

// The hand a glove is worn on, as File > Save keeps it.
QString handKey(const QString &glove)
{
    return QStringLiteral("Hands/") + glove;
}

} // namespace

GloveSession::GloveSession(const PortDevices &devices, int port, bool second)
    : m_link(devices), m_firstPort(port), m_leftHand(second)
{
    // The second glove plays on a channel of its own until its table is saved.
    if (second)
        m_midi.setDefaultChannel(2);
}

GloveSession::~GloveSession() = default;

// The road of every sample, and what the parts' state shows. The link reads a packet and says
// its sample; the reading makes the hand's pose of it and says both. They go first where they
// must not be lost (the recording and OSC), then to the outputs, the main window and a
// calibration being taken, each in turn on this thread; when all have taken the sample, the
// link lets pending window events run once. A new output is one more line in the list of
// outputs (program.h); another consumer of samples is one more connection here.
void GloveSession::road()
{
    connect(&m_link, &GloveLink::sampleRead, &m_reading, &HandReading::takeSample);
    connect(&m_reading, &HandReading::sampleTaken, &m_sinks, &SampleSinks::take);
    for (const auto &output : m_outputs)
        connect(&m_reading, &HandReading::sampleTaken, output.get(), &GloveOutput::take);
    connect(&m_reading, &HandReading::sampleTaken, m_mainWindow.get(), &FrmFlex::showReading);
    connect(&m_reading, &HandReading::sampleTaken, this, [this](const GloveReading &reading) {
        if (m_userCalibration)
            m_userCalibration->takeSample(reading.sample);
    });

    // A glove plugged in comes with what was saved for it. While it is gone no hand is held,
    // and the pointer lets go at once.
    connect(&m_link, &GloveLink::stateChanged, this, &GloveSession::applySavedGloveSettings);
    connect(&m_link, &GloveLink::stateChanged, this, [this](GloveLink::State state) {
        if (state == GloveLink::Opened)
            return;
        m_reading.forgetHandShape();
        m_mainWindow->showHandShape(QString());
        for (const auto &output : m_outputs)
            output->stop();
    });

    // What the line does, where nothing moves: said beside the version text.
    connect(&m_link, &GloveLink::lineStatusChanged, m_mainWindow.get(), &FrmFlex::showLineStatus);

    connect(&m_reading, &HandReading::filteringChanged, m_mainWindow.get(),
            &FrmFlex::showFiltering);
    connect(&m_reading, &HandReading::calibrationChanged, m_mainWindow.get(),
            &FrmFlex::showCalibrationState);
    connect(&m_sinks, &SampleSinks::loggingChanged, this,
            [this] { m_mainWindow->showLogging(m_sinks); });
    connect(&m_pointer, &GlovePointer::stateChanged, this, [this] {
        // Pausing the glove's pointer pauses its keys too.
        m_shapeKeys.setPaused(m_pointer.isPaused());
        m_mainWindow->showPointerState(m_pointer.isOn(), m_pointer.isPaused());
        if (m_mouse)
            m_mouse->showState();
    });
    connect(&m_shapeKeys, &ShapeKeys::stateChanged, this, [this] {
        if (m_gestures)
            m_gestures->showKeysState();
    });
    connect(&m_joystick, &GloveJoystick::stateChanged, this, [this] {
        if (m_joystickDialog)
            m_joystickDialog->showState();
    });
    connect(&m_midi, &MidiOutput::stateChanged, this, [this] {
        if (m_midiDialog)
            m_midiDialog->showState();
    });
    // What goes wrong with an output is said where users look.
    for (const auto &output : m_outputs) {
        connect(output.get(), &GloveOutput::stateChanged, this, [this, output = output.get()] {
            if (!output->problem().isEmpty())
                m_mainWindow->sayInStatusBar(
                    QStringLiteral("%1: %2").arg(output->name(), output->problem()));
        });
    }
}

// What the user asks of the main window and the port settings window.
void GloveSession::answerMainWindow()
{
    connect(m_mainWindow.get(), &FrmFlex::cmdExit_Click, this, &GloveSession::exitRequested);
    connect(m_mainWindow.get(), &FrmFlex::mnuFileSave_Click, this, &GloveSession::saveRequested);
    connect(m_mainWindow.get(), &FrmFlex::bothGlovesRequested, this,
            &GloveSession::bothGlovesRequested);
    connect(m_mainWindow.get(), &FrmFlex::closeAloneRequested, this, &GloveSession::closeRequested);
    connect(m_mainWindow.get(), &FrmFlex::leftHandRequested, this,
            &GloveSession::leftHandRequested);
    connect(m_mainWindow.get(), &FrmFlex::filterRequested, &m_reading, &HandReading::setFiltering);
    connect(m_mainWindow.get(), &FrmFlex::mnuOptionsComPort_Click, this, [this] {
        m_portSettings->show();
        m_portSettings->raise();
        m_portSettings->activateWindow();
    });
    connect(m_mainWindow.get(), &FrmFlex::mnuAboutVantrel_Click, this,
            [this] { aboutBox()->exec(); });
    connect(m_mainWindow.get(), &FrmFlex::mnuCalibrationUser_Click, this,
            [this] { userCalibration()->begin(); });
    connect(m_mainWindow.get(), &FrmFlex::mnuCalibrationMouse_Click, this,
            [this] { mouse()->begin(); });
    connect(m_mainWindow.get(), &FrmFlex::mnuCalibrationJoystick_Click, this,
            [this] { joystickDialog()->begin(); });
    connect(m_mainWindow.get(), &FrmFlex::mnuRecognitionGestures_Click, this,
            [this] { gestures()->begin(); });
    connect(m_mainWindow.get(), &FrmFlex::mnuRecognitionDataLog_Click, this,
            [this] { dataLogging()->begin(); });
    connect(m_mainWindow.get(), &FrmFlex::mnuRecognitionScope_Click, this,
            [this] { scope()->begin(); });
    connect(m_mainWindow.get(), &FrmFlex::mnuOptionsMidi_Click, this,
            [this] { midiDialog()->begin(); });

    connect(m_portSettings.get(), &FrmComPort::portChosen, this, &GloveSession::choosePort);
    connect(m_portSettings.get(), &FrmComPort::dismissed, m_mainWindow.get(),
            &FrmFlex::showInFront);
}

bool GloveSession::startLogging(const QString &path, const QString &target, QString *error)
{
    if (!target.isEmpty() && !m_sinks.startForwarding(target, error))
        return false;
    if (!path.isEmpty() && !m_sinks.startRecording(path, error)) {
        m_sinks.stop();
        return false;
    }
    return true;
}

void GloveSession::startUp()
{
    m_mainWindow = std::make_unique<FrmFlex>();
    m_portSettings = std::make_unique<FrmComPort>(m_link);
    road();
    answerMainWindow();
    m_mainWindow->showLeftHand(m_leftHand);
    Form_Load();
    m_mainWindow->show();
    m_mainWindow->showLogging(m_sinks);
}

// The main window's load step: its port (ComPort 1 for the first glove) selected on the port
// settings window, which opens the link there; then what was saved is put in effect.
void GloveSession::Form_Load()
{
    (m_firstPort == 2 ? m_portSettings->optComm2 : m_portSettings->optComm1)->setChecked(true);
    loadCommonSettings();
    applySavedGloveSettings();
}

void GloveSession::end()
{
    // The pointer lets go; no note is left sounding, no key held, no device left behind.
    for (const auto &output : m_outputs)
        output->end();
    m_link.close();
}

bool GloveSession::finishRecording()
{
    return m_sinks.finish();
}

void GloveSession::rememberLoggingChoices(const QString &path, const QString &target)
{
    m_sinks.rememberChoices(path.isEmpty() ? QString() : QFileInfo(path).absolutePath(), target);
}

void GloveSession::showLoggingProblem(const QString &problem)
{
    dataLogging()->showProblem(problem);
}

void GloveSession::stopLogging()
{
    m_sinks.stop();
}

int GloveSession::port() const
{
    return m_link.state() == GloveLink::Closed ? 0 : m_link.comm().CommPort();
}

QString GloveSession::handName() const
{
    return m_leftHand ? QStringLiteral("the left hand's glove")
                      : QStringLiteral("the right hand's glove");
}

void GloveSession::setLeftHand(bool left)
{
    m_leftHand = left;
    m_mainWindow->showLeftHand(left);
}

void GloveSession::nameByHand(bool both)
{
    const QString hand = m_leftHand ? QStringLiteral("left") : QStringLiteral("right");
    const QString Hand = m_leftHand ? QStringLiteral("Left") : QStringLiteral("Right");
    m_sinks.setHand(both ? hand : QString());
    m_midi.setPortName(both ? QStringLiteral("%1 Hand").arg(Hand) : QString());
    m_joystick.setDeviceName(
        both ? QStringLiteral("%1 %2 Hand").arg(QLatin1String(JoystickDevice::Name), Hand)
             : QString::fromLatin1(JoystickDevice::Name));
    if (m_mainWindow)
        m_mainWindow->showGloveName(
            both
                ? QStringLiteral("%1 hand, ComPort %2").arg(Hand).arg(port() ? port() : m_firstPort)
                : QString());
}

// A port the other glove reads is refused in words, and the port settings show this glove's
// own again.
void GloveSession::choosePort(int port)
{
    if (!m_other || m_other->port() != port)
        return m_link.open(port);
    m_mainWindow->sayInStatusBar(
        QStringLiteral("ComPort %1 is read by the other glove's window").arg(port),
        QStringLiteral("Choose another port here, or close that window first"));
    QRadioButton *own = this->port() == 2 ? m_portSettings->optComm2 : m_portSettings->optComm1;
    const QSignalBlocker blocker(own);
    if (this->port() == 0) {
        m_portSettings->optComm1->setAutoExclusive(false);
        m_portSettings->optComm2->setAutoExclusive(false);
        m_portSettings->optComm1->setChecked(false);
        m_portSettings->optComm2->setChecked(false);
        m_portSettings->optComm1->setAutoExclusive(true);
        m_portSettings->optComm2->setAutoExclusive(true);
    } else {
        own->setChecked(true);
    }
}

FrmAbout *GloveSession::aboutBox()
{
    if (!m_about) {
        m_about = std::make_unique<FrmAbout>();
        connect(m_about.get(), &FrmAbout::dismissed, m_mainWindow.get(), &FrmFlex::showInFront);
    }
    return m_about.get();
}

FrmUserCal *GloveSession::userCalibration()
{
    if (!m_userCalibration) {
        m_userCalibration = std::make_unique<FrmUserCal>();
        connect(m_userCalibration.get(), &FrmUserCal::calibrationChosen, &m_reading,
                &HandReading::setCalibration);
    }
    return m_userCalibration.get();
}

FrmMouse *GloveSession::mouse()
{
    if (!m_mouse) {
        m_mouse = std::make_unique<FrmMouse>(m_pointer, m_reading);
        connect(m_mouse.get(), &FrmMouse::pointerRequested, this, [this](bool on) {
            // At most once per frame of the screen.
            m_pointer.setMoveInterval(
                std::chrono::nanoseconds(m_mainWindow->framePacer().intervalNs()));
            m_pointer.setOn(on);
        });
        connect(m_mouse.get(), &FrmMouse::settingsChosen, &m_pointer, &GlovePointer::setSettings);
    }
    return m_mouse.get();
}

FrmGestures *GloveSession::gestures()
{
    if (!m_gestures) {
        m_gestures = std::make_unique<FrmGestures>(m_reading, m_shapeKeys);
        connect(m_gestures.get(), &FrmGestures::handShapesChosen, &m_reading,
                &HandReading::setHandShapes);
        connect(m_gestures.get(), &FrmGestures::keysChosen, &m_shapeKeys, &ShapeKeys::setKeys);
        connect(m_gestures.get(), &FrmGestures::keysRequested, &m_shapeKeys, &ShapeKeys::setOn);
    }
    return m_gestures.get();
}

// Made when first asked for: until then the scope takes no sample.
FrmScope *GloveSession::scope()
{
    if (!m_scope) {
        m_scope = std::make_unique<FrmScope>(m_reading);
        if (const auto settings = CalibrationStore::savedUserSettings())
            m_scope->loadSettings(*settings);
        connect(&m_reading, &HandReading::sampleTaken, m_scope.get(), &FrmScope::takeReading);
    }
    return m_scope.get();
}

FrmJoystick *GloveSession::joystickDialog()
{
    if (!m_joystickDialog) {
        m_joystickDialog = std::make_unique<FrmJoystick>(m_joystick, m_reading);
        connect(m_joystickDialog.get(), &FrmJoystick::joystickRequested, &m_joystick,
                &GloveJoystick::setOn);
        connect(m_joystickDialog.get(), &FrmJoystick::layoutChosen, &m_joystick,
                &GloveJoystick::setLayout);
    }
    return m_joystickDialog.get();
}

FrmMidi *GloveSession::midiDialog()
{
    if (!m_midiDialog) {
        m_midiDialog = std::make_unique<FrmMidi>(m_midi, m_reading);
        connect(m_midiDialog.get(), &FrmMidi::midiRequested, &m_midi, &MidiOutput::setOn);
        connect(m_midiDialog.get(), &FrmMidi::destinationChosen, &m_midi,
                &MidiOutput::setDestination);
        connect(m_midiDialog.get(), &FrmMidi::rowsChosen, &m_midi, &MidiOutput::setRows);
        connect(m_midiDialog.get(), &FrmMidi::soloChosen, &m_midi, &MidiOutput::setSoloRow);
    }
    return m_midiDialog.get();
}

FrmDataLog *GloveSession::dataLogging()
{
    if (!m_dataLogging) {
        m_dataLogging = std::make_unique<FrmDataLog>(m_sinks);
        // The program starts and stops every glove's logging together.
        connect(m_dataLogging.get(), &FrmDataLog::loggingRequested, this,
                &GloveSession::loggingRequested);
        connect(m_dataLogging.get(), &FrmDataLog::stopRequested, this,
                &GloveSession::loggingStopRequested);
    }
    return m_dataLogging.get();
}

// File > Save: the calibration in effect, the filter's state and each output's settings for the
// glove on the line (the pointer's are the same for every glove); the hand shapes, where logging
// goes and the scope's settings for all.
void GloveSession::save(bool bothGloves)
{
    const GloveSettings saving{m_reading.calibration(), m_reading.filtering()};
    const auto settings = CalibrationStore::userSettings();
    m_sinks.saveSettings(*settings);
    if (bothGloves)
        CalibrationStore::saveGloveHandShapes(*settings, m_glove, m_reading.handShapes());
    else
        CalibrationStore::removeGloveHandShapes(*settings, m_glove);
    settings->setValue(handKey(m_glove), m_leftHand ? "left" : "right");
    for (const auto &output : m_outputs)
        output->saveSettings(*settings, m_glove);
    if (m_scope)
        m_scope->saveSettings(*settings);
    QString error;
    if (!CalibrationStore::save(*settings, m_glove, m_gloveLabel, saving, m_reading.handShapes(),
                                &error)) {
        m_mainWindow->sayInStatusBar(QStringLiteral("Not saved: %1").arg(error));
        return;
    }
    m_mainWindow->sayInStatusBar(
        saving.isDefault()
            ? QStringLiteral("Saved: no calibration, no filter for %1").arg(m_gloveLabel)
            : QStringLiteral("Saved for %1").arg(m_gloveLabel),
        QStringLiteral("In %1").arg(settings->fileName()));
}

// Puts in effect what was saved for the glove on the line, when that glove changes.
void GloveSession::applySavedGloveSettings()
{
    const GloveLink::Glove glove = m_link.glove();
    const QString key = CalibrationStore::gloveKey(glove.identity);
    m_gloveLabel = glove.label;
    if (key == m_glove)
        return;
    const bool first = m_glove.isEmpty();
    m_glove = key;
    const auto settings = CalibrationStore::savedUserSettings();
    QString problem;
    const std::optional<GloveSettings> saved =
        settings ? CalibrationStore::load(*settings, key, &problem) : std::nullopt;
    if (!problem.isEmpty())
        std::fprintf(stderr, "Vantrel: %s\n", qPrintable(problem));
    // Another glove's calibration would be wrong for this one.
    if (saved || !first)
        m_reading.setCalibration(saved ? saved->calibration : Calibration());
    if (saved)
        m_reading.setFiltering(saved->filter);
    if (settings) {
        // Its own hand shapes, where it was saved as one of two.
        QString unread;
        if (const auto shapes = CalibrationStore::loadGloveHandShapes(*settings, key, &unread))
            m_reading.setHandShapes(*shapes);
        if (!unread.isEmpty())
            std::fprintf(stderr, "Vantrel: %s\n", qPrintable(unread));
        for (const auto &output : m_outputs)
            output->loadSettings(*settings, key);
        const QString hand = settings->value(handKey(key)).toString();
        if (hand == QLatin1String("left") || hand == QLatin1String("right")) {
            setLeftHand(hand == QLatin1String("left"));
            emit handChanged();
        }
    }
    m_mainWindow->showCalibrationState(m_reading.calibration());
}

// The hand shapes and where logging goes: the same for every glove.
void GloveSession::loadCommonSettings()
{
    const auto settings = CalibrationStore::savedUserSettings();
    if (!settings)
        return;
    QString problem;
    if (const auto shapes = CalibrationStore::loadHandShapes(*settings, &problem))
        m_reading.setHandShapes(*shapes);
    if (!problem.isEmpty())
        std::fprintf(stderr, "Vantrel: %s\n", qPrintable(problem));
    m_sinks.loadSettings(*settings);
}
