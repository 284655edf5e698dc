#ifndef FRMMOUSE_H
#define FRMMOUSE_H

#include "glovepointer.h"

#include <QDialog>

class HandReading;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// The Mouse dialog: turns the glove's control of the pointer on and off, and sets its speed
// and which finger clicks. The settings apply as they are changed; File > Save keeps them,
// never the check box, which is clear at every start. Shows the pointer and the calibration
// it is given, and asks for what the user chose.
class FrmMouse : public QDialog
{
    Q_OBJECT

public:
    FrmMouse(GlovePointer &pointer, const HandReading &reading);

    // Shows the dialog, or brings it to the front.
    void begin();

    void chkMove_Click();
    // Shows whether the pointer can be moved and, when it moves, whether it is paused.
    void showState();

    QCheckBox *chkMove = nullptr;
    QSlider *sldSpeed = nullptr;
    QComboBox *cboClick = nullptr;
    QLabel *lblPause = nullptr;
    QLabel *lblState = nullptr;

    void showSettings(const GlovePointer::Settings &settings);

signals:
    // The pointer on or off; on only where it can be and the tilt is calibrated.
    void pointerRequested(bool on);
    void settingsChosen(const GlovePointer::Settings &settings);

private:
    void applySettings();
    QString missingCalibration() const;

    // Asked whether it can move the pointer, and what it does now.
    GlovePointer &m_pointer;
    const HandReading &m_reading;
};

#endif // FRMMOUSE_H
