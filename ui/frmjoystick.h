#ifndef FRMJOYSTICK_H
#define FRMJOYSTICK_H

#include "joysticklayout.h"

#include <QDialog>
#include <QTimer>
#include <array>

class GloveJoystick;
class HandReading;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

// The Joystick dialog: turns the glove's joystick on and off, chooses what drives each axis
// and which hand shape presses each button, and shows what the device reports, live. The
// layout applies as it is edited; File > Save keeps it for the glove, never the check box,
// which is clear at every start.
class FrmJoystick : public QDialog
{
    Q_OBJECT

public:
    FrmJoystick(GloveJoystick &joystick, const HandReading &reading);

    // Shows the dialog, or brings it to the front.
    void begin();
    // Shows whether the joystick can be made, where it is, and what is wrong.
    void showState();

    void chkJoystick_Click();

    QCheckBox *chkJoystick = nullptr;
    QLabel *lblState = nullptr;
    std::array<QComboBox *, JoystickState::Axes> cboAxis{};
    std::array<QSpinBox *, JoystickState::Axes> spnDeadZone{};
    std::array<QCheckBox *, JoystickState::Axes> chkInvert{};
    std::array<QProgressBar *, JoystickState::Axes> barAxis{};
    std::array<QComboBox *, JoystickState::Buttons> cboButton{};
    std::array<QLabel *, JoystickState::Buttons> lblButton{};
    // What the layout needs that the glove lacks: a calibrated tilt, recognised shapes.
    QLabel *lblNeeds = nullptr;
    QPushButton *cmdDefaults = nullptr;

signals:
    void joystickRequested(bool on);
    void layoutChosen(const JoystickLayout &layout);

private:
    void showLayout();
    void applyLayout();
    void showReported();

    GloveJoystick &m_joystick;
    const HandReading &m_reading;
    // What the device reports, read while the dialog is shown.
    QTimer m_previewTimer;
};

#endif // FRMJOYSTICK_H
