#ifndef FRMGESTURES_H
#define FRMGESTURES_H

#include "handshapes.h"
#include "shapekeys.h"

#include <QDialog>
#include <QTimer>
#include <array>

class HandReading;
class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The Set Gestures dialog: the 16 shapes of the four fingers the glove reads, each drawn and
// with a name to report it by and a key to press while it is held, the shape the hand makes
// now marked. OK asks for the names and keys to be put in effect; File > Save keeps them.
// "Send keys" turns the keys on and off at once, and is clear at every start.
class FrmGestures : public QDialog
{
    Q_OBJECT

public:
    FrmGestures(const HandReading &reading, ShapeKeys &keys);

    // Shows the names in effect, or brings the dialog to the front.
    void begin();

    void cmdOK_Click();
    void cmdDefaults_Click();
    void chkSendKeys_Click();
    // Shows whether keys can be sent, and what is wrong.
    void showKeysState();

    QCheckBox *chkRecognise = nullptr;
    QLabel *lblCalibration = nullptr;
    // One per pattern; the name of the one for "xoxx" is txtShape_xoxx.
    std::array<QLineEdit *, HandShapes::Patterns> txtShape{};
    // The key of each; keyShape_xoxx.
    std::array<QKeySequenceEdit *, HandShapes::Patterns> keyShape{};
    QCheckBox *chkSendKeys = nullptr;
    QLabel *lblKeys = nullptr;
    QPushButton *cmdDefaults = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

signals:
    void handShapesChosen(const HandShapes &shapes);
    void keysChosen(const ShapeKeys::Keys &keys);
    void keysRequested(bool on);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showShapes(const HandShapes &shapes);
    void refresh();
    bool fingersCalibrated() const;

    const HandReading &m_reading;
    ShapeKeys &m_keys;
    std::array<QWidget *, HandShapes::Patterns> m_rows{};
    int m_marked = -1;
    // The shape the hand makes now is marked, a few times a second.
    QTimer m_refresh;
};

#endif // FRMGESTURES_H
