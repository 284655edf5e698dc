#ifndef FRMFLEX_H
#define FRMFLEX_H

#include "calibration.h"
#include "fingerbar.h"
#include "framepacer.h"
#include "readoutlabel.h"

#include <QMainWindow>
#include <QTimer>

struct GloveReading;
struct LineStatus;
class HandFrame;
class SampleSinks;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;

// The main window: eight readouts, five finger bars and the hand figure, under a menu bar.
// Every control sits where the twips layout puts it; only the toolbar and status bar follow
// the window's width. It shows what it is given and says what the user chose.
class FrmFlex : public QMainWindow
{
    Q_OBJECT

public:
    FrmFlex();

    // Runs cmdExit_Click.
    void mnuFileExit_Click();
    // Asks for the filter the other way from what its check mark shows.
    void mnuOptionsFilter_Click();

    // Shows one sample: the eight raw readouts, then the hand's pose as the calibration and
    // the filter make it: the five finger bars (the little finger follows the ring finger)
    // and the hand's position; and the hand shape, when it changed.
    void showReading(const GloveReading &reading);
    // The filter's check mark.
    void showFiltering(bool on);
    // The status bar's word on the calibration in effect.
    void showCalibrationState(const Calibration &calibration);
    // The status bar's word on the hand shape held, and on the glove's pointer.
    void showHandShape(const QString &name);
    void showPointerState(bool on, bool paused);
    // Shows what is logged, and keeps it up to date once a second while it runs.
    void showLogging(const SampleSinks &sinks);
    // Why nothing moves, while anything is wrong with the glove's line; nothing while it
    // streams.
    void showLineStatus(const LineStatus &status);
    // A word in the status bar for a few seconds (what Save did), then the calibration's.
    // Which glove it shows, after the title, when there are two ("ComPort 2"); none, alone.
    void showGloveName(const QString &name);
    // Whether a second glove is read, as Options > Both Gloves shows it, and whether this one
    // is worn on the left hand, as Options > Left Hand does.
    void showBothGloves(bool both);
    void showLeftHand(bool left);
    // Closing the window ends this glove alone, not the program: a second glove's window.
    void setClosesAlone(bool alone) { m_closesAlone = alone; }
    void sayInStatusBar(const QString &text, const QString &tip = QString());

    // Shows the window modeless; as it is already shown, it comes to the front.
    void showInFront();

    // How many samples it has been given.
    unsigned long long samplesShown() const { return m_samplesShown; }

    // The controls the sample presentation writes, in packet order.
    ReadoutLabel *lblRawDataThumb = nullptr;
    ReadoutLabel *lblRawDataIndex = nullptr;
    ReadoutLabel *lblRawDataMiddle = nullptr;
    ReadoutLabel *lblRawDataRing = nullptr;
    ReadoutLabel *lblRawDataRoll = nullptr;
    ReadoutLabel *lblRawDataPitch = nullptr;
    ReadoutLabel *lblRawDataInput1 = nullptr;
    ReadoutLabel *lblRawDataInput2 = nullptr;
    FingerBar *prgThumb = nullptr;
    FingerBar *prgIndex = nullptr;
    FingerBar *prgMiddle = nullptr;
    FingerBar *prgRing = nullptr;
    FingerBar *prgPinky = nullptr;
    HandFrame *fraHand = nullptr;

    QToolBar *ToolBar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    // Beside the version text, while the glove's line has something wrong: what, and what to
    // do; the tooltip gives the detail.
    QLabel *StatusBar1Line = nullptr;
    // Beside the version text: whether a calibration is in effect, and what Save did.
    QLabel *StatusBar1Calibration = nullptr;
    QLabel *StatusBar1Gesture = nullptr;
    QLabel *StatusBar1Pointer = nullptr;
    // While logging: the file, the samples written and the OSC target; a failed recording.
    QLabel *StatusBar1Logging = nullptr;
    QGroupBox *fraFlex = nullptr;
    QGroupBox *fraAccel = nullptr;
    QGroupBox *fraRawData = nullptr;
    QPushButton *cmdExit = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuCalibration = nullptr;
    QAction *mnuCalibrationUser = nullptr;
    QAction *mnuCalibrationMouse = nullptr;
    QAction *mnuCalibrationJoystick = nullptr;
    QMenu *mnuRecognition = nullptr;
    QAction *mnuRecognitionGestures = nullptr;
    QAction *mnuRecognitionDataLog = nullptr;
    QAction *mnuRecognitionScope = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuOptionsFFeedback = nullptr;
    QAction *mnuOptionsComPort = nullptr;
    QAction *mnuOptionsFilter = nullptr;
    QAction *mnuOptionsMidi = nullptr;
    QAction *mnuOptionsBothGloves = nullptr;
    QAction *mnuOptionsLeftHand = nullptr;
    QMenu *mnuAbout = nullptr;
    QAction *mnuAboutVantrel = nullptr;

    // Paints at most one frame per refresh of the screen (see FramePacer).
    FramePacer &framePacer() { return m_framePacer; }

protected:
    bool event(QEvent *event) override;
    // A request to close the window runs the Exit sequence; the window is not closed otherwise.
    void closeEvent(QCloseEvent *event) override;

signals:
    // What the user asks for, by the handlers of the controls that ask; the program answers.
    // The Exit sequence: the Exit button, File > Exit, Ctrl+X and a request to close the window.
    void cmdExit_Click();
    void mnuOptionsComPort_Click();
    void mnuAboutVantrel_Click();
    void mnuFileSave_Click();
    void mnuCalibrationUser_Click();
    void mnuCalibrationMouse_Click();
    void mnuCalibrationJoystick_Click();
    void mnuRecognitionGestures_Click();
    void mnuRecognitionDataLog_Click();
    void mnuRecognitionScope_Click();
    void mnuOptionsMidi_Click();
    void filterRequested(bool on);
    // Options > Both Gloves: a second glove in a window of its own, or no more.
    void bothGlovesRequested(bool both);
    // Options > Left Hand: this glove is worn on the left hand, or on the right.
    void leftHandRequested(bool left);
    // The window of a second glove closed: that glove alone ends.
    void closeAloneRequested();

private:
    // Paints and flushes what changed since the last frame.
    bool paintFrame(QEvent *request);
    void createMenus();
    void createFingerBars();
    void createReadouts();
    void showCalibration();
    void refreshLogging();

    FramePacer m_framePacer{this};
    bool m_closesAlone = false;
    bool m_paintingFrame = false;
    unsigned long long m_samplesShown = 0;
    Calibration m_calibration;
    const SampleSinks *m_logging = nullptr;
    QTimer m_statusMessageTime;
    QTimer m_loggingRefresh;
};

#endif // FRMFLEX_H
