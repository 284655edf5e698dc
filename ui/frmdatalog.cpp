/*
 * Starts logging through SampleSinks and shows what runs: recording samples to a new CSV file, and
 * forwarding them over OSC to a host:port. It only reads the sinks; starting and stopping go out
 * as the loggingRequested and stopRequested signals. While logging runs, the fields are disabled
 * and OK reads Close. If showProblem is called during the loggingRequested emit, the dialog stays
 * open.
 */
#include "frmdatalog.h"

#include "dialogbuttons.h"
#include "look.h"
#include "samplesinks.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

// A new, dated name in the folder; never an existing file.
QString FrmDataLog::newFileName() const
{
    const QDir in(m_sinks.recordingFolder());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = in.filePath(QStringLiteral("glove-%1.csv").arg(stamp));
    // For a stamp S the names tried are glove-S.csv, then glove-S-2.csv, glove-S-3.csv and so on,
    // until one is free.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = in.filePath(QStringLiteral("glove-%1-%2.csv").arg(stamp).arg(n));
    // Shown with the platform's separators; cmdOK_Click converts them back.
    return QDir::toNativeSeparators(name);
}

FrmDataLog::FrmDataLog(const SampleSinks &sinks) : m_sinks(sinks)
{
    setObjectName(QStringLiteral("frmDataLog"));
    setWindowTitle(QStringLiteral("Data Logging"));

    chkRecord = new QCheckBox(QStringLiteral("&Record to file"), this);
    chkRecord->setObjectName(QStringLiteral("chkRecord"));
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setAccessibleName(QStringLiteral("File"));
    txtFile->setMinimumWidth(360);
    cmdBrowse = new QPushButton(QStringLiteral("&Browse…"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);
    chkOsc = new QCheckBox(QStringLiteral("Se&nd over OSC"), this);
    chkOsc->setObjectName(QStringLiteral("chkOsc"));
    txtOsc = new QLineEdit(this);
    txtOsc->setObjectName(QStringLiteral("txtOsc"));
    txtOsc->setAccessibleName(QStringLiteral("OSC target"));
    txtOsc->setPlaceholderText(QStringLiteral("host:port"));
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmDataLog::cmdBrowse_Click);

    auto *grid = new QGridLayout;
    grid->addWidget(chkRecord, 0, 0, 1, 2);
    grid->addWidget(txtFile, 1, 0);
    grid->addWidget(cmdBrowse, 1, 1);
    grid->addWidget(chkOsc, 2, 0, 1, 2);
    grid->addWidget(txtOsc, 3, 0);
    auto *about = new QLabel(
        QStringLiteral("Every sample shown is written as a row of a new CSV file, and sent as "
                       "/vantrel/glove and /vantrel/hand messages over UDP, from OK until Stop."),
        this);
    about->setWordWrap(true);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);
    lblState->setFont(Look::boldDefaultFont());

    // okAndCancel supplies the box with OK and Cancel; Stop joins it as an action-role button.
    const DialogButtons buttons = okAndCancel(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    cmdStop = buttons.box->addButton(QStringLiteral("&Stop"), QDialogButtonBox::ActionRole);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setAutoDefault(false);
    connect(cmdStop, &QPushButton::clicked, this, &FrmDataLog::cmdStop_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmDataLog::cmdOK_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(about);
    layout->addWidget(lblState);
    layout->addStretch();
    layout->addWidget(buttons.box);
}

void FrmDataLog::begin()
{
    // Fields are reset only when the dialog opens anew with nothing logging; an already open
    // dialog keeps what was typed.
    if (!isVisible()) {
        if (!m_sinks.isLogging()) {
            chkRecord->setChecked(true);
            txtFile->setText(newFileName());
            chkOsc->setChecked(false);
            // The OSC field is filled with the sinks' offered target, but OSC is left unchecked.
            txtOsc->setText(m_sinks.offeredTarget());
        }
        showState();
        // Ready to start: the name is the likeliest thing to change.
        (m_sinks.isLogging() ? static_cast<QWidget *>(cmdOK) : txtFile)->setFocus();
    }
    // Shown, raised and activated in every case, so a second call brings the open dialog forward.
    show();
    raise();
    activateWindow();
}

void FrmDataLog::showState()
{
    const SampleSinks &sinks = m_sinks;
    const bool logging = sinks.isLogging();
    // Only while logging are the fields overwritten from the sinks; otherwise the user's entries
    // stay.
    if (logging) {
        chkRecord->setChecked(sinks.isRecording());
        if (sinks.isRecording())
            txtFile->setText(QDir::toNativeSeparators(sinks.recording()->path()));
        chkOsc->setChecked(!sinks.forwardingTarget().isEmpty());
        if (chkOsc->isChecked())
            txtOsc->setText(sinks.forwardingTarget());
    }
    // What runs is shown, not changed: Stop first.
    for (QWidget *field :
         std::initializer_list<QWidget *>{chkRecord, txtFile, cmdBrowse, chkOsc, txtOsc})
        field->setEnabled(!logging);
    cmdStop->setEnabled(logging);
    // While logging, Cancel is hidden and OK, relabelled Close, only closes the dialog.
    cmdCancel->setVisible(!logging);
    cmdOK->setText(logging ? QStringLiteral("Close") : QStringLiteral("OK"));
    const QString file =
        sinks.isRecording() ? QFileInfo(sinks.recording()->path()).fileName() : QString();
    const QString target = sinks.forwardingTarget();
    QString running;
    // When neither a file nor a target runs, the text starts empty, which clears any problem shown
    // earlier.
    if (!file.isEmpty() && !target.isEmpty())
        running =
            QStringLiteral("Recording to %1 and sending to %2. Stop ends both.").arg(file, target);
    else if (!file.isEmpty())
        running = QStringLiteral("Recording to %1. Stop ends it.").arg(file);
    else if (!target.isEmpty())
        running = QStringLiteral("Sending to %1. Stop ends it.").arg(target);
    // The unsent count is appended only when it is nonzero, grouped as the locale writes numbers.
    if (const quint64 unsent = sinks.forwardingUnsent())
        running += QStringLiteral(" %1 OSC messages could not be sent: the network was busy or "
                                  "nobody listened.")
                       .arg(QLocale().toString(unsent));
    lblState->setText(running);
}

void FrmDataLog::cmdBrowse_Click()
{
    // Vantrel refuses an existing file itself, and says so, rather than offer to overwrite it.
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Record to file"), txtFile->text(),
                                     QStringLiteral("CSV files (*.csv);;All files (*)"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    // A cancelled file dialog returns an empty string and leaves the field as it was.
    if (!chosen.isEmpty())
        txtFile->setText(QDir::toNativeSeparators(chosen));
}

void FrmDataLog::cmdOK_Click()
{
    // While logging, OK is Close and just accepts.
    if (m_sinks.isLogging()) {
        accept();
        return;
    }
    const QString path = QDir::fromNativeSeparators(txtFile->text().trimmed());
    // An existing file is refused first; an empty path never exists, so it falls to the next
    // check. Each refusal returns with the dialog still open.
    if (chkRecord->isChecked() && QFileInfo::exists(path))
        return showProblem(
            QStringLiteral("%1 exists already: choose another name.").arg(txtFile->text()));
    if (chkRecord->isChecked() && path.isEmpty())
        return showProblem(QStringLiteral("Name the file to record to."));
    // Missing folders on the path are created before logging is asked for.
    if (chkRecord->isChecked())
        QDir().mkpath(QFileInfo(path).absolutePath());
    // Cleared before the emit; a showProblem call made during the emit sets it again and keeps the
    // dialog open.
    m_refused = false;
    // A sink that is unchecked goes out as an empty string.
    emit loggingRequested(chkRecord->isChecked() ? path : QString(),
                          chkOsc->isChecked() ? txtOsc->text().trimmed() : QString());
    if (!m_refused)
        accept();
}

void FrmDataLog::showProblem(const QString &problem)
{
    m_refused = true;
    QString said = problem;
    // Any "--osc" in the message is shown to the user as "OSC".
    lblState->setText(said.replace(QLatin1String("--osc"), QLatin1String("OSC")));
}

void FrmDataLog::cmdStop_Click()
{
    emit stopRequested();
    // A fresh name is offered after Stop, since the old name may now exist.
    txtFile->setText(newFileName());
    showState();
    txtFile->setFocus();
}
