#ifndef FRMCOMPORT_H
#define FRMCOMPORT_H

#include "glovelink.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

// The port settings window: shows the glove link's port and says which one the user chooses,
// at once; OK only hides it. Most of the time it is hidden. Its last line says what the chosen
// port's line does, live.
class FrmComPort : public QWidget
{
    Q_OBJECT

public:
    explicit FrmComPort(GloveLink &link);

    // The link's serial control.
    MSComm &comm() { return m_link.comm(); }

    void optComm1_Click();
    void optComm2_Click();
    void cmdOK_Click();

    QLabel *Label1 = nullptr;
    QWidget *fraComPort = nullptr;
    QRadioButton *optComm1 = nullptr;
    QRadioButton *optComm2 = nullptr;
    QPushButton *cmdOK = nullptr;
    // Under the options: the chosen port's device and what its line does.
    QLabel *lblLineState = nullptr;

    // What an option's port stands for now: its device, or what it waits for.
    QString portTip(int port) const;

signals:
    // The user chose port 1 or 2 (or the program did, selecting its option).
    void portChosen(int port);
    // OK hid the window.
    void dismissed();

protected:
    // A close request through the window frame hides the window as OK does.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The options' tooltips are brought up to date whenever one is about to show.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePortTips();
    void showLineStatus(const LineStatus &status);

    GloveLink &m_link;
};

#endif // FRMCOMPORT_H
