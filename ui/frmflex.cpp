/*
 * The main glove window, built once in a fixed twips layout: three grey panels with eight raw
 * readouts, five finger bars and a hand figure, an Exit button, a menu bar, and a toolbar and
 * status bar that ClientArea keeps at full width. showReading writes a whole sample between
 * hold(true) and hold(false) on the frame pacer; event() holds back update requests until the
 * pacer allows a frame, and paintFrame then applies the pending bar values and hand placement and
 * paints them together. Status bar labels stay hidden until they have something to say, and two
 * timers refresh the logging text each second and restore the calibration word eight seconds after
 * sayInStatusBar. User choices leave as signals, and a close request becomes Exit or
 * closeAloneRequested.
 */
#include "frmflex.h"

#include "calibrationcapture.h"
#include "elidedlabel.h"
#include "fingerbar.h"
#include "handframe.h"
#include "handreading.h"
#include "linestatuswords.h"
#include "look.h"
#include "panelframe.h"
#include "pointerdevice.h"
#include "readoutlabel.h"
#include "samplesinks.h"
#include "twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <array>
#include <cmath>

namespace {

// Sizes in twips, turned into pixels by twips() where they are used; the window is sized so that
// the client area alone is ClientWidth by ClientHeight.
constexpr int ClientWidth = 8760;
constexpr int ClientHeight = 5790;
constexpr int ToolBarHeight = 420;
constexpr int StatusBarHeight = 300;

// The client area below the menu bar. Controls are placed on it at fixed positions; the
// toolbar and status bar stay docked to its top and bottom edges across its full width.
class ClientArea : public QWidget
{
public:
    using QWidget::QWidget;

    QToolBar *toolBar = nullptr;
    QStatusBar *statusBar = nullptr;

protected:
    // Dereferences both bar pointers, so they must be set before the area is laid out; the
    // constructor sets them right after it creates the bars.
    void resizeEvent(QResizeEvent *) override
    {
        toolBar->setGeometry(0, 0, width(), twips(ToolBarHeight));
        // The status bar's top is the area's height less 300 twips in pixels, so the bar keeps its
        // height and its bottom edge whatever the window's size.
        statusBar->setGeometry(0, height() - twips(StatusBarHeight), width(),
                               twips(StatusBarHeight));
    }
};

// The hand figure's travel inside the "Pitch/Roll" panel, in twips. Raw readings move it 12
// and 10 twips a step; a calibrated tilt spans the panel, the neutral pose at its centre.
constexpr double RawRollStep = 12;
constexpr double RawPitchStep = 10;
// A calibrated roll of 1.0 moves the figure 3615 - 675 = 2940 twips. Uncalibrated, showReading
// multiplies by 256 * 12 = 3072 instead, so a roll of 0.5 places it 1536 twips.
constexpr double CalibratedRollSpan = 3615 - 675;
constexpr double CalibratedPitchSpan = 3135 - 600;

// Rounds to the nearest step: a share of 0.5 gives 128, a raw byte of 255 (share 255/256) gives
// 255, and a share of 1.0 gives the bars' top, 256.
int barValue(double share)
{
    // The bars' range is 0 to 256: an uncalibrated share is the raw value / 256.
    return int(std::lround(256 * share));
}

// A byte's value in decimal. The texts are made once, so that a readout is set without
// formatting or allocating, and setting an unchanged one compares a few characters.
const QString &decimal(std::uint8_t value)
{
    // A function static: the language builds it once, on the first call and safely across threads,
    // and it lives for the rest of the program, so the returned reference never dangles.
    static const auto texts = [] {
        std::array<QString, 256> made;
        for (int v = 0; v < 256; ++v)
            made[v] = QString::number(v);
        return made;
    }();
    // A std::uint8_t cannot exceed 255, so the index always falls inside the table.
    return texts[value];
}

// The geometry goes to setGeometry unchanged, so callers pass it as twipsRect returns it. The
// parent owns the frame.
QGroupBox *newFrame(const char *name, const QString &caption, QRect twipsGeometry, QWidget *parent)
{
    auto *frame = new PanelFrame(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFont(Look::frameCaptionFont());
    Look::setBackground(frame, Look::Grey);
    frame->setGeometry(twipsGeometry);
    return frame;
}

} // namespace

FrmFlex::FrmFlex()
{
    setObjectName(QStringLiteral("frmFlex"));
    setWindowTitle(QStringLiteral("Vantrel Software"));

    // Grey like the panels; setCentralWidget hands it to the window, which then owns it.
    auto *client = new ClientArea(this);
    client->setObjectName(QStringLiteral("client"));
    Look::setBackground(client, Look::Grey);
    setCentralWidget(client);

    // Children of the client area, not the main window's own toolbar and status bar slots, so
    // ClientArea's resizeEvent is what places them.
    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The bars keep the platform's face colour on the grey client area.
    Look::setBackground(ToolBar1, QApplication::palette().color(QPalette::Button));
    Look::setBackground(StatusBar1, QApplication::palette().color(QPalette::Button));
    auto *statusText = new QLabel(QStringLiteral("Vantrel Version 0.1"), StatusBar1);
    statusText->setObjectName(QStringLiteral("StatusBar1Text"));
    StatusBar1->addWidget(statusText, 1);
    StatusBar1Line = new ElidedLabel(StatusBar1);
    StatusBar1Line->setObjectName(QStringLiteral("StatusBar1Line"));
    // Right after the version text: the version text keeps only what it needs.
    StatusBar1->addWidget(StatusBar1Line, 1000);
    // Hidden until showLineStatus has a text for it; the other status labels below likewise wait
    // for their own show methods.
    StatusBar1Line->hide();
    StatusBar1Logging = new QLabel(StatusBar1);
    StatusBar1Logging->setObjectName(QStringLiteral("StatusBar1Logging"));
    StatusBar1->addPermanentWidget(StatusBar1Logging);
    StatusBar1Logging->hide();
    // Each change repaints the window: once a second is enough for a count.
    m_loggingRefresh.setInterval(1000);
    // refreshLogging starts and stops this timer itself, so it ticks only while something is
    // changing.
    connect(&m_loggingRefresh, &QTimer::timeout, this, &FrmFlex::refreshLogging);
    StatusBar1Gesture = new QLabel(StatusBar1);
    StatusBar1Gesture->setObjectName(QStringLiteral("StatusBar1Gesture"));
    StatusBar1Gesture->setToolTip(
        QStringLiteral("The hand shape held (Recognition > Set Gestures)"));
    StatusBar1->addPermanentWidget(StatusBar1Gesture);
    StatusBar1Gesture->hide();
    StatusBar1Pointer = new QLabel(StatusBar1);
    StatusBar1Pointer->setObjectName(QStringLiteral("StatusBar1Pointer"));
    StatusBar1->addPermanentWidget(StatusBar1Pointer);
    StatusBar1Pointer->hide();
    StatusBar1Calibration = new QLabel(StatusBar1);
    StatusBar1Calibration->setObjectName(QStringLiteral("StatusBar1Calibration"));
    StatusBar1->addPermanentWidget(StatusBar1Calibration);
    StatusBar1Calibration->hide();
    // Started by sayInStatusBar. On timeout, showCalibration puts the calibration's word back and
    // stops the timer, so a new calibration state also cancels a pending message.
    m_statusMessageTime.setSingleShot(true);
    m_statusMessageTime.setInterval(8000);
    connect(&m_statusMessageTime, &QTimer::timeout, this, &FrmFlex::showCalibration);
    // Set before the window is first shown and resized, because ClientArea's resizeEvent uses
    // them.
    client->toolBar = ToolBar1;
    client->statusBar = StatusBar1;

    // The two 3615 by 3135 panels sit side by side, and Raw Data spans below them from 4095 twips
    // down.
    fraFlex = newFrame("fraFlex", QStringLiteral("Flex Sensors"), twipsRect(315, 630, 3615, 3135),
                       client);
    fraAccel = newFrame("fraAccel", QStringLiteral("Pitch/Roll"), twipsRect(4725, 630, 3615, 3135),
                        client);
    fraRawData = newFrame("fraRawData", QStringLiteral("Raw Data"),
                          twipsRect(315, 4095, 6000, 1170), client);
    // Inside the Pitch/Roll panel. A pending placement only asks the pacer for a frame; paintFrame
    // applies it.
    fraHand = new HandFrame(fraAccel);
    connect(fraHand, &HandFrame::placementPending, this, [this] { m_framePacer.requestFrame(); });

    cmdExit = new QPushButton(QStringLiteral("Exit"), client);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(twipsRect(6720, 4725, 1455, 495));
    // A copy of the button's palette with only the face colour changed, so the platform's other
    // colours stay.
    QPalette yellowFace = cmdExit->palette();
    yellowFace.setColor(QPalette::Button, Look::Yellow);
    cmdExit->setPalette(yellowFace);
    connect(cmdExit, &QPushButton::clicked, this, &FrmFlex::cmdExit_Click);

    createFingerBars();
    createReadouts();
    createMenus();

    // The client area is the given size; the menu bar comes on top of it.
    const int menuHeight = menuBar()->sizeHint().height();
    // For example, with a 20-pixel menu bar the window is the client size plus 20 pixels in
    // height.
    resize(twips(ClientWidth), twips(ClientHeight) + menuHeight);
    // Moved up by the menu's height, so the client area's top lands at 2055 twips.
    move(twips(3525), twips(2055) - menuHeight);
}

void FrmFlex::createFingerBars()
{
    // Bars of different heights, like the fingers of a hand, all standing on one line.
    constexpr int Bottom = 2655;
    struct Bar
    {
        FingerBar **bar;
        const char *name;
        const char *finger; // what assistive technology calls it
        int left;
        int top;
    };
    // Heights are Bottom less top: the thumb is 2655 - 1320 = 1335 twips, the middle finger the
    // tallest at 2655 - 360 = 2295.
    const Bar bars[] = {
        {&prgThumb, "prgThumb", "Thumb", 600, 1320},
        {&prgIndex, "prgIndex", "Index finger", 1080, 840},
        {&prgMiddle, "prgMiddle", "Middle finger", 1560, 360},
        {&prgRing, "prgRing", "Ring finger", 2040, 720},
        {&prgPinky, "prgPinky", "Little finger", 2520, 1080},
    };
    for (const Bar &b : bars) {
        auto *bar = new FingerBar(fraFlex);
        bar->setObjectName(QLatin1String(b.name));
        bar->setAccessibleName(QLatin1String(b.finger));
        // 256, not 255, is the top, so that every byte value fits below it.
        bar->setRange(0, 256);
        bar->setValue(0);
        bar->setGeometry(twipsRect(b.left, b.top, 375, Bottom - b.top));
        *b.bar = bar;
    }
}

void FrmFlex::createReadouts()
{
    struct Column
    {
        const char *captionName;
        const char *caption;
        int captionWidth;
        ReadoutLabel **readout;
        const char *readoutName;
    };
    const Column columns[] = {
        {"Label1", "Thumb", 540, &lblRawDataThumb, "lblRawDataThumb"},
        {"Label2", "Index", 435, &lblRawDataIndex, "lblRawDataIndex"},
        {"label3", "Middle", 540, &lblRawDataMiddle, "lblRawDataMiddle"},
        {"Label4", "Ring", 435, &lblRawDataRing, "lblRawDataRing"},
        {"Label5", "Roll", 435, &lblRawDataRoll, "lblRawDataRoll"},
        {"Label6", "Pitch", 540, &lblRawDataPitch, "lblRawDataPitch"},
        {"Label7", "Input 1", 540, &lblRawDataInput1, "lblRawDataInput1"},
        {"Label8", "Input 2", 540, &lblRawDataInput2, "lblRawDataInput2"},
    };
    int left = 105;
    for (const Column &c : columns) {
        auto *caption = new QLabel(QLatin1String(c.caption), fraRawData);
        caption->setObjectName(QLatin1String(c.captionName));
        caption->setFont(Look::defaultFont());
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(twipsRect(left, 315, c.captionWidth, 225));

        auto *readout = new ReadoutLabel(caption->text(), fraRawData);
        readout->setObjectName(QLatin1String(c.readoutName));
        readout->setFont(Look::defaultFont());
        Look::setBackground(readout, Qt::white);
        readout->setGeometry(twipsRect(left, 630, 540, 330));
        // A fixed size: a new text then asks no layout of the frame, which would wake the
        // event loop once more for every packet.
        readout->setFixedSize(readout->size());
        *c.readout = readout;
        // The columns are 735 twips apart whatever the caption's width: Thumb at 105, Index at
        // 840, up to Input 2 at 105 + 7 * 735 = 5250, whose readout ends at 5790 inside the
        // 6000-twip panel.
        left += 735;
    }
}

void FrmFlex::createMenus()
{
    auto addMenu = [this](const char *name, const QString &title) {
        QMenu *menu = menuBar()->addMenu(title);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    auto addEntry = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };

    // Entries with no action can be chosen and do nothing.
    mnuFile = addMenu("mnuFile", QStringLiteral("File"));
    mnuFileSave = addEntry(mnuFile, "mnuFileSave", QStringLiteral("S&ave"));
    // Ctrl+X exits, not cuts, because the window has no editing.
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(mnuFileSave, &QAction::triggered, this, &FrmFlex::mnuFileSave_Click);
    mnuFileExit = addEntry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));
    mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(mnuFileExit, &QAction::triggered, this, &FrmFlex::mnuFileExit_Click);

    mnuCalibration = addMenu("mnuCalibration", QStringLiteral("Calibration"));
    mnuCalibrationUser = addEntry(mnuCalibration, "mnuCalibrationUser", QStringLiteral("User Cal"));
    connect(mnuCalibrationUser, &QAction::triggered, this, &FrmFlex::mnuCalibrationUser_Click);
    mnuCalibrationMouse = addEntry(mnuCalibration, "mnuCalibrationMouse", QStringLiteral("&Mouse"));
    connect(mnuCalibrationMouse, &QAction::triggered, this, &FrmFlex::mnuCalibrationMouse_Click);
    mnuCalibrationJoystick =
        addEntry(mnuCalibration, "mnuCalibrationJoystick", QStringLiteral("J&oystick"));
    connect(mnuCalibrationJoystick, &QAction::triggered, this,
            &FrmFlex::mnuCalibrationJoystick_Click);

    mnuRecognition = addMenu("mnuRecognition", QStringLiteral("Recognition"));
    mnuRecognitionGestures =
        addEntry(mnuRecognition, "mnuRecognitionGestures", QStringLiteral("Set Gestures"));
    connect(mnuRecognitionGestures, &QAction::triggered, this,
            &FrmFlex::mnuRecognitionGestures_Click);
    mnuRecognitionDataLog =
        addEntry(mnuRecognition, "mnuRecognitionDataLog", QStringLiteral("Data Logging"));
    connect(mnuRecognitionDataLog, &QAction::triggered, this,
            &FrmFlex::mnuRecognitionDataLog_Click);
    mnuRecognitionScope = addEntry(mnuRecognition, "mnuRecognitionScope", QStringLiteral("S&cope"));
    connect(mnuRecognitionScope, &QAction::triggered, this, &FrmFlex::mnuRecognitionScope_Click);

    mnuOptions = addMenu("mnuOptions", QStringLiteral("Options"));
    mnuOptionsFFeedback =
        addEntry(mnuOptions, "mnuOptionsFFeedback", QStringLiteral("Force &Feedback"));
    // Disabled and never connected, so it cannot be chosen.
    mnuOptionsFFeedback->setEnabled(false);
    mnuOptionsComPort = addEntry(mnuOptions, "mnuOptionsComPort", QStringLiteral("Com &Port"));
    connect(mnuOptionsComPort, &QAction::triggered, this, &FrmFlex::mnuOptionsComPort_Click);
    // Choosing it turns the filter on the bars and the hand on or off; its check mark shows
    // which.
    mnuOptionsFilter = addEntry(mnuOptions, "mnuOptionsFilter", QStringLiteral("Filter On/Off"));
    mnuOptionsFilter->setCheckable(true);
    connect(mnuOptionsFilter, &QAction::triggered, this, [this] {
        // Qt turns a checkable entry's mark over before it reports the choice; put it back,
        // so that the handler alone toggles it, once per choice.
        mnuOptionsFilter->setChecked(!mnuOptionsFilter->isChecked());
        mnuOptionsFilter_Click();
    });
    mnuOptionsMidi = addEntry(mnuOptions, "mnuOptionsMidi", QStringLiteral("&MIDI..."));
    connect(mnuOptionsMidi, &QAction::triggered, this, &FrmFlex::mnuOptionsMidi_Click);
    mnuOptionsBothGloves =
        addEntry(mnuOptions, "mnuOptionsBothGloves", QStringLiteral("&Both Gloves"));
    mnuOptionsBothGloves->setCheckable(true);
    // Unlike Filter, these pass on the mark as Qt has already turned it over, as the requested
    // state; showBothGloves and showLeftHand later set it from what the program decided.
    connect(mnuOptionsBothGloves, &QAction::triggered, this, &FrmFlex::bothGlovesRequested);
    mnuOptionsLeftHand = addEntry(mnuOptions, "mnuOptionsLeftHand", QStringLiteral("&Left Hand"));
    mnuOptionsLeftHand->setCheckable(true);
    connect(mnuOptionsLeftHand, &QAction::triggered, this, &FrmFlex::leftHandRequested);

    mnuAbout = addMenu("mnuAbout", QStringLiteral("About"));
    mnuAboutVantrel = addEntry(mnuAbout, "mnuAboutVantrel", QStringLiteral("About &Vantrel"));
    connect(mnuAboutVantrel, &QAction::triggered, this, &FrmFlex::mnuAboutVantrel_Click);
}

void FrmFlex::mnuFileExit_Click()
{
    cmdExit_Click();
}

void FrmFlex::mnuOptionsFilter_Click()
{
    // With the mark put back before this runs, an unchecked entry asks for the filter on (true);
    // the mark changes only when showFiltering reports the outcome.
    emit filterRequested(!mnuOptionsFilter->isChecked());
}

void FrmFlex::showReading(const GloveReading &reading)
{
    // Counted before anything is drawn, including samples whose frame the pacer merges with the
    // next; paintFrame reports the count.
    ++m_samplesShown;
    const GloveSample &sample = reading.sample;
    // No frame shows a sample half written; the controls reach the screen together.
    m_framePacer.hold(true);
    lblRawDataThumb->setText(decimal(sample.Thumb));
    lblRawDataIndex->setText(decimal(sample.Index));
    lblRawDataMiddle->setText(decimal(sample.Middle));
    lblRawDataRing->setText(decimal(sample.Ring));
    lblRawDataRoll->setText(decimal(sample.Roll));
    lblRawDataPitch->setText(decimal(sample.Pitch));
    lblRawDataInput1->setText(decimal(sample.Input1));
    lblRawDataInput2->setText(decimal(sample.Input2));

    const HandPose &pose = reading.pose;
    // Each bar takes the pose's bend for its finger, which the calibration and the filter have
    // already shaped.
    prgThumb->setValue(barValue(pose.bend(HandPose::Thumb)));
    prgIndex->setValue(barValue(pose.bend(HandPose::Index)));
    prgMiddle->setValue(barValue(pose.bend(HandPose::Middle)));
    const int ring = barValue(pose.bend(HandPose::Ring));
    prgRing->setValue(ring);
    prgPinky->setValue(ring); // the glove reports no little finger

    // The placement is the pose's share times the panel's travel: a calibrated pitch of 0.5 gives
    // 0.5 * 2535 = 1267.5 twips, a raw one 0.5 * 2560 = 1280.
    fraHand->setTopTwips(pose.pitch() * (pose.calibrated[HandPose::Pitch] ? CalibratedPitchSpan
                                                                          : 256 * RawPitchStep));
    fraHand->setLeftTwips(
        pose.roll() * (pose.calibrated[HandPose::Roll] ? CalibratedRollSpan : 256 * RawRollStep));
    // Only when the shape changed, so a held shape does not rewrite the label on each sample.
    if (pose.shapeChanged)
        showHandShape(pose.shape);
    // Releases the hold, so the pacer may paint this complete sample.
    m_framePacer.hold(false);
}

void FrmFlex::showFiltering(bool on)
{
    mnuOptionsFilter->setChecked(on);
}

void FrmFlex::showLogging(const SampleSinks &sinks)
{
    // Kept by pointer and read again on each timer tick, so the sinks must outlive the window or
    // be replaced by another call first.
    m_logging = &sinks;
    refreshLogging();
}

void FrmFlex::refreshLogging()
{
    const SampleSinks &sinks = *m_logging;
    const Recording *recording = sinks.recording();
    QStringList parts;
    QString tip;
    // A recording shows while it runs or after it failed; a recording that stopped cleanly drops
    // out of the text.
    if (recording && (sinks.isRecording() || recording->failed())) {
        const QString name = QFileInfo(recording->path()).fileName();
        // Grouped by the user's locale, for example 12,345 in an English locale.
        const QString rows = QLocale().toString(qulonglong(recording->rowsWritten()));
        parts << (recording->failed()
                      ? QStringLiteral("Recording %1 failed: %2 samples kept").arg(name, rows)
                      : QStringLiteral("Recording %1: %2 samples").arg(name, rows));
        tip = recording->failed()
                  ? QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(recording->path()),
                                                 recording->failure())
                  : QDir::toNativeSeparators(recording->path());
    }
    if (!sinks.forwardingTarget().isEmpty()) {
        parts << QStringLiteral("OSC to %1").arg(sinks.forwardingTarget());
        // The count of unsent samples appears only when it is nonzero, as in "OSC to HOST:PORT (3
        // not sent)".
        if (const quint64 unsent = sinks.forwardingUnsent())
            parts.back() += QStringLiteral(" (%1 not sent)").arg(QLocale().toString(unsent));
    }
    // With both running it reads "Recording a.csv: 12 samples · OSC to HOST:PORT"; with neither,
    // the label is empty and hidden.
    StatusBar1Logging->setText(parts.join(QStringLiteral(" · ")));
    StatusBar1Logging->setToolTip(tip);
    StatusBar1Logging->setVisible(!parts.isEmpty());
    // Up to date while logging runs and while a stopped recording's writer completes its file.
    const bool changing = sinks.isLogging() || (recording && recording->isWriting());
    // start() on a running timer would restart its second, so repeated showLogging calls would
    // keep postponing the tick; it is started only when idle.
    if (changing && !m_loggingRefresh.isActive())
        m_loggingRefresh.start();
    else if (!changing)
        m_loggingRefresh.stop();
}

void FrmFlex::showHandShape(const QString &name)
{
    StatusBar1Gesture->setText(name);
    // An empty name hides the label rather than leaving an empty box in the status bar.
    StatusBar1Gesture->setVisible(!name.isEmpty());
}

void FrmFlex::showPointerState(bool on, bool paused)
{
    StatusBar1Pointer->setText(paused ? QStringLiteral("Pointer paused")
                                      : QStringLiteral("Pointer on"));
    StatusBar1Pointer->setToolTip(
        QStringLiteral("The glove moves the pointer (Calibration > Mouse); %1 pauses and resumes")
            .arg(QLatin1String(PointerDevice::PauseKey)));
    // The text is set either way; it shows only while the pointer is on.
    StatusBar1Pointer->setVisible(on);
}

void FrmFlex::showCalibrationState(const Calibration &calibration)
{
    m_calibration = calibration;
    showCalibration();
}

void FrmFlex::showCalibration()
{
    // A message from sayInStatusBar gives way at once to the calibration's word.
    m_statusMessageTime.stop();
    const Calibration &calibration = m_calibration;
    QStringList raw;
    // Indices 0 to 3 are the four sensed fingers; each channel still uncalibrated is listed for
    // the tooltip, after them roll and pitch.
    for (int f = 0; f < 4; ++f)
        if (!calibration.fingers[f])
            raw << channelName(f);
    if (!calibration.roll)
        raw << channelName(HandPose::Roll);
    if (!calibration.pitch)
        raw << channelName(HandPose::Pitch);
    // An empty calibration leaves no text, tooltip or label; a full one shows "Calibrated" with no
    // tooltip.
    StatusBar1Calibration->setText(calibration.isEmpty() ? QString()
                                                         : QStringLiteral("Calibrated"));
    StatusBar1Calibration->setToolTip(
        raw.isEmpty() || calibration.isEmpty()
            ? QString()
            : QStringLiteral("Shown raw: %1").arg(raw.join(QLatin1String(", "))));
    StatusBar1Calibration->setVisible(!calibration.isEmpty());
}

void FrmFlex::showLineStatus(const LineStatus &status)
{
    // Said once a second while the glove streams, and then there is nothing to show.
    const QString text = lineStatusText(status);
    // While the glove streams, the once-a-second call returns here and leaves the hidden label
    // alone.
    if (text.isEmpty() && StatusBar1Line->isHidden())
        return;
    StatusBar1Line->setText(text);
    StatusBar1Line->setToolTip(lineStatusDetail(status));
    StatusBar1Line->setVisible(!text.isEmpty());
}

void FrmFlex::sayInStatusBar(const QString &text, const QString &tip)
{
    // Borrows the calibration label; showCalibration takes it back when the 8-second timer fires.
    StatusBar1Calibration->setText(text);
    StatusBar1Calibration->setToolTip(tip);
    StatusBar1Calibration->show();
    m_statusMessageTime.start();
}

void FrmFlex::showInFront()
{
    show();
    raise();
    activateWindow();
}

bool FrmFlex::event(QEvent *event)
{
    // Only update requests are paced; every other event goes to the window as usual.
    if (event->type() != QEvent::UpdateRequest)
        return QMainWindow::event(event);
    // A frame being painted takes up what is asked for while it is made ready.
    if (m_paintingFrame || !m_framePacer.mayPaintNow())
        return true; // painted with the next frame
    return paintFrame(event);
}

bool FrmFlex::paintFrame(QEvent *request)
{
    // Applying placements and bar values schedules more updates; while this flag is set, event()
    // swallows them, so this frame paints them instead of a later one.
    m_paintingFrame = true;
    fraHand->applyPlacement();
    for (FingerBar *bar : {prgThumb, prgIndex, prgMiddle, prgRing, prgPinky})
        bar->showValue();
    // The base class handles the request, which paints everything that changed in one pass.
    const bool handled = QMainWindow::event(request);
    m_paintingFrame = false;
    // Readouts announce only after the frame is painted and the flag is cleared.
    for (ReadoutLabel *readout :
         {lblRawDataThumb, lblRawDataIndex, lblRawDataMiddle, lblRawDataRing, lblRawDataRoll,
          lblRawDataPitch, lblRawDataInput1, lblRawDataInput2})
        readout->announceValue();
    // Requests posted before this frame have nothing left to paint.
    QCoreApplication::removePostedEvents(this, QEvent::UpdateRequest);
    // For example "samples=42 input1=0 input2=255 second" from the second glove's window.
    m_framePacer.framePainted([this] {
        // The second glove's window says so, for a benchmark to tell the windows apart.
        return QStringLiteral("samples=%1 input1=%2 input2=%3%4")
            .arg(m_samplesShown)
            .arg(lblRawDataInput1->text(), lblRawDataInput2->text(),
                 m_closesAlone ? QStringLiteral(" second") : QString());
    });
    return handled;
}

void FrmFlex::closeEvent(QCloseEvent *event)
{
    // The window never closes on its own; the Exit sequence or the glove's owner decides what
    // ends.
    event->ignore();
    if (m_closesAlone)
        emit closeAloneRequested();
    else
        cmdExit_Click();
}

void FrmFlex::showGloveName(const QString &name)
{
    // For example "Vantrel Software - ComPort 2" with two gloves, the plain title for one.
    setWindowTitle(name.isEmpty() ? QStringLiteral("Vantrel Software")
                                  : QStringLiteral("Vantrel Software - %1").arg(name));
}

void FrmFlex::showBothGloves(bool both)
{
    mnuOptionsBothGloves->setChecked(both);
}

void FrmFlex::showLeftHand(bool left)
{
    mnuOptionsLeftHand->setChecked(left);
    // The figure in the Pitch/Roll panel is told too, not only the menu's mark.
    fraHand->setLeftHand(left);
}
