/*
 * Runs the three-step User Cal dialog over a CalibrationCapture. begin starts over with an empty
 * capture and a 100 ms timer; takeSample adds samples only while capturing; refresh redraws the
 * table of values and the problems, and enables Next only when the capture can advance.
 * cmdNext_Click advances and, once the capture reaches Done, emits calibrationChosen with its
 * result; Reset emits a default Calibration instead. hideEvent stops the timer and the capture,
 * however the dialog closes.
 */
#include "frmusercal.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The words shown for one step of the capture.
struct StepText
{
    const char *title;
    const char *instruction;
};

// Indexed by the capture's step: open hand, fist, tilt.
const StepText Steps[] = {
    {"Step 1 of 3: the open hand",
     "Hold your hand open and flat, fingers straight, palm level. Keep it still and press "
     "Enter."},
    {"Step 2 of 3: the fist",
     "Make a fist, as tight as is comfortable. Keep it still and press Enter."},
    {"Step 3 of 3: the tilt",
     "Tilt your hand as far as it goes each way: left and right, then forward and back. Then "
     "press Enter to finish."},
};

// Whole values without decimals, others with one: 12.0 gives "12", 12.34 gives "12.3".
QString number(double value)
{
    return QString::number(value, 'f', value == std::floor(value) ? 0 : 1);
}

} // namespace

FrmUserCal::FrmUserCal()
{
    setObjectName(QStringLiteral("frmUserCal"));
    setWindowTitle(QStringLiteral("User Calibration"));

    lblStep = new QLabel(this);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    QFont bold = lblStep->font();
    bold.setBold(true);
    lblStep->setFont(bold);
    lblInstruction = new QLabel(this);
    lblInstruction->setObjectName(QStringLiteral("lblInstruction"));
    lblInstruction->setWordWrap(true);

    auto *table = new QGridLayout;
    const char *const headings[] = {"Now", "Open", "Fist", "Tilt range"};
    // Column 0 holds the channel names, so the headings start at column 1.
    for (int column = 0; column < 4; ++column) {
        auto *heading = new QLabel(QLatin1String(headings[column]), this);
        heading->setFont(bold);
        table->addWidget(heading, 0, column + 1, Qt::AlignRight);
    }
    const char *const channels[HandPose::Channels] = {"Thumb", "Index", "Middle",
                                                      "Ring",  "Roll",  "Pitch"};
    for (int c = 0; c < HandPose::Channels; ++c) {
        table->addWidget(new QLabel(QLatin1String(channels[c]), this), c + 1, 0);
        for (int column = 0; column < 4; ++column) {
            auto *cell = new QLabel(this);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The tilt range column is as wide as "000.0 to 000.0"; the single-value columns half
            // of that.
            cell->setMinimumWidth(
                cell->fontMetrics().horizontalAdvance(QStringLiteral("000.0 to 000.0")) /
                (column == 3 ? 1 : 2));
            table->addWidget(cell, c + 1, column + 1);
            m_cells[c][column] = cell;
        }
    }

    lblProblems = new QLabel(this);
    lblProblems->setObjectName(QStringLiteral("lblProblems"));
    lblProblems->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    cmdReset = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdReset->setToolTip(QStringLiteral("Removes the calibration: the bars and the hand show the "
                                        "raw readings. File > Save keeps that for the next run."));
    cmdCancel = buttons->addButton(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdNext = buttons->addButton(QStringLiteral("&Next"), QDialogButtonBox::AcceptRole);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    // Enter goes on to the next step, whichever button has the focus.
    cmdReset->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdNext->setDefault(true);
    connect(cmdReset, &QPushButton::clicked, this, &FrmUserCal::cmdReset_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNext, &QPushButton::clicked, this, &FrmUserCal::cmdNext_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStep);
    layout->addWidget(lblInstruction);
    layout->addLayout(table);
    layout->addWidget(lblProblems);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(440);

    // Ten redraws a second, however fast the samples come.
    m_refresh.setInterval(100);
    connect(&m_refresh, &QTimer::timeout, this, &FrmUserCal::refresh);
}

void FrmUserCal::begin()
{
    // Only a hidden dialog starts over; one already shown keeps what it has captured and is just
    // brought to the front.
    if (!isVisible()) {
        m_capture = CalibrationCapture();
        m_capturing = true;
        m_refresh.start();
        showStep();
    }
    show();
    raise();
    activateWindow();
}

void FrmUserCal::showStep()
{
    // The index is held to the last of the three entries, so a step past Tilt still finds text.
    const StepText &text = Steps[std::min(int(m_capture.step()), 2)];
    lblStep->setText(QLatin1String(text.title));
    lblInstruction->setText(QLatin1String(text.instruction));
    // The last step's button finishes rather than moves on.
    cmdNext->setText(m_capture.step() == CalibrationCapture::Tilt ? QStringLiteral("&Finish")
                                                                  : QStringLiteral("&Next"));
    refresh();
}

void FrmUserCal::refresh()
{
    const auto latest = m_capture.latest();
    const auto open = m_capture.open();
    const auto fist = m_capture.fist();
    const std::optional<TiltRange> tilts[2] = {m_capture.rollRange(), m_capture.pitchRange()};
    for (int c = 0; c < HandPose::Channels; ++c) {
        auto &row = m_cells[c];
        // Channels from Roll on are tilts: they have no fist value, and only they have a range.
        const bool isTilt = c >= HandPose::Roll;
        // A dash until the first reading arrives, so an empty row is not taken for zero.
        row[0]->setText(latest ? number(rawChannels(*latest)[c]) : QStringLiteral("–"));
        row[1]->setText(open ? number((*open)[c]) : QString());
        row[2]->setText(fist && !isTilt ? number((*fist)[c]) : QString());
        // Roll takes the first range and Pitch, the channel after it, the second.
        const auto &tilt = isTilt ? tilts[c - HandPose::Roll] : std::nullopt;
        row[3]->setText(tilt ? QStringLiteral("%1 to %2").arg(number(tilt->low), number(tilt->high))
                             : QString());
    }
    // A missing glove is said first, before whatever the capture finds wrong.
    QStringList said;
    if (!latest)
        said << QStringLiteral("No readings from the glove yet: is it plugged in and on?");
    said << m_capture.problems();
    lblProblems->setText(said.join(QLatin1Char('\n')));
    // Next and Enter do nothing until the current step has what it needs.
    cmdNext->setEnabled(m_capture.canAdvance());
}

void FrmUserCal::cmdNext_Click()
{
    // Checked again because the method is public and may be called with Next still disabled.
    if (!m_capture.canAdvance())
        return;
    m_capture.advance();
    // Before Done, the next step's text is shown and the dialog stays open.
    if (m_capture.step() != CalibrationCapture::Done) {
        showStep();
        return;
    }
    // accept hides the dialog, and hideEvent then stops the capture.
    emit calibrationChosen(m_capture.result());
    accept();
}

void FrmUserCal::cmdReset_Click()
{
    // A default Calibration stands for none, so the raw readings are shown.
    emit calibrationChosen(Calibration());
    accept();
}

void FrmUserCal::takeSample(const GloveSample &sample)
{
    // Samples that arrive after the dialog closed, or before begin, are dropped.
    if (m_capturing)
        m_capture.add(sample);
}

void FrmUserCal::hideEvent(QHideEvent *event)
{
    // However it closes, the samples stop coming here.
    m_refresh.stop();
    m_capturing = false;
    QDialog::hideEvent(event);
}
