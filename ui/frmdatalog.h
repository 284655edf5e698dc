#ifndef FRMDATALOG_H
#define FRMDATALOG_H

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SampleSinks;

// The Data Logging dialog: records every sample shown to a new file and forwards it over OSC,
// either or both, from OK until Stop; the same logging --record and --osc start. Shows what
// the sinks it is given do, and asks for what the user chose.
class FrmDataLog : public QDialog
{
    Q_OBJECT

public:
    explicit FrmDataLog(const SampleSinks &sinks);

    // Shows what runs now, or what may be started, and brings the dialog to the front.
    void begin();

    void cmdOK_Click();
    void cmdStop_Click();
    void cmdBrowse_Click();

    QCheckBox *chkRecord = nullptr;
    QLineEdit *txtFile = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QCheckBox *chkOsc = nullptr;
    QLineEdit *txtOsc = nullptr;
    QLabel *lblState = nullptr;
    QPushButton *cmdStop = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Why what OK asked for could not start; the dialog stays open.
    void showProblem(const QString &problem);

signals:
    // Record to the file, forward to HOST:PORT, or both; an empty one is not asked for.
    void loggingRequested(const QString &path, const QString &target);
    void stopRequested();

private:
    void showState();
    QString newFileName() const;

    const SampleSinks &m_sinks;
    // Whether what OK asked for was refused.
    bool m_refused = false;
};

#endif // FRMDATALOG_H
