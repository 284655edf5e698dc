/*
 * Builds the port window: two exclusive options inside an invisible group, an OK button, and a
 * label for the line's state. Selecting an option, by a click or from code, emits portChosen at
 * once. OK and a close through the frame only hide the window and emit dismissed. Tooltips and the
 * line-state label are refreshed from the GloveLink on show, on its state and line-status signals
 * while visible, and whenever an option's tooltip is about to appear.
 */
#include "frmcomport.h"

#include "linestatuswords.h"
#include "look.h"
#include "twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

FrmComPort::FrmComPort(GloveLink &link) : m_link(link)
{
    setObjectName(QStringLiteral("frmComPort"));
    setWindowTitle(QStringLiteral("Com Port Settings"));
    setWindowFlag(Qt::Window);
    // Taller than the options and OK need, for the line's state under them.
    resize(twips(3720), twips(2655));
    move(twips(5505), twips(3615));

    Label1 = new QLabel(QStringLiteral("Choose your appropriate Com Port Setting."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Look::boldDefaultFont());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(twipsRect(630, 105, 2430, 540));

    // Created in tab order.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdOK->setGeometry(twipsRect(1365, 1470, 855, 435));

    // An invisible group that makes the two options exclusive.
    fraComPort = new QWidget(this);
    fraComPort->setObjectName(QStringLiteral("fraComPort"));
    fraComPort->setGeometry(twipsRect(105, 735, 3480, 645));
    optComm1 = new QRadioButton(QStringLiteral("ComPort 1"), fraComPort);
    optComm1->setObjectName(QStringLiteral("optComm1"));
    optComm1->setGeometry(twipsRect(315, 210, 1275, 330));
    optComm2 = new QRadioButton(QStringLiteral("ComPort 2"), fraComPort);
    optComm2->setObjectName(QStringLiteral("optComm2"));
    optComm2->setGeometry(twipsRect(1890, 210, 1275, 330));

    lblLineState = new QLabel(this);
    lblLineState->setObjectName(QStringLiteral("lblLineState"));
    lblLineState->setWordWrap(true);
    lblLineState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblLineState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblLineState->setGeometry(twipsRect(105, 1995, 3510, 600));

    // An option's click handler runs when it becomes selected, by the user or by the program.
    connect(optComm1, &QRadioButton::toggled, this, [this](bool selected) {
        // Only the option turning on reacts; the one turning off also fires toggled(false).
        if (selected)
            optComm1_Click();
    });
    connect(optComm2, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected)
            optComm2_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, &FrmComPort::cmdOK_Click);
    connect(&m_link, &GloveLink::stateChanged, this, [this] {
        // While hidden, the window skips updates; showEvent catches up when it appears.
        if (isVisible())
            updatePortTips();
    });
    connect(&m_link, &GloveLink::lineStatusChanged, this, [this](const LineStatus &status) {
        if (isVisible())
            showLineStatus(status);
    });
    // The filter sees each option's ToolTip event before the option shows its tip.
    optComm1->installEventFilter(this);
    optComm2->installEventFilter(this);
}

// If the chosen port is open, its target's label is shown. If the chosen port is waiting for its
// device, that target is described. In every other case, including the unchosen option, the device
// list describes the bare port number.
QString FrmComPort::portTip(int port) const
{
    const MSComm &comm = m_link.comm();
    const std::optional<PortTarget> target = comm.target();
    const bool chosen = port == comm.CommPort() && target;
    if (chosen && comm.PortOpen())
        return target->label();
    if (chosen && comm.isWaitingForDevice())
        return comm.portDevices().describe(*target);
    return comm.portDevices().describe(port);
}

void FrmComPort::updatePortTips()
{
    optComm1->setToolTip(portTip(1));
    optComm2->setToolTip(portTip(2));
}

void FrmComPort::showLineStatus(const LineStatus &status)
{
    // The short report goes in the text and the full detail in the tooltip.
    lblLineState->setText(lineStatusReport(status));
    lblLineState->setToolTip(lineStatusDetail(status));
}

void FrmComPort::showEvent(QShowEvent *event)
{
    updatePortTips();
    showLineStatus(m_link.lineStatus());
    QWidget::showEvent(event);
}

bool FrmComPort::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        updatePortTips();
    // The event is not consumed here, so the tooltip still shows, now with fresh text.
    return QWidget::eventFilter(watched, event);
}

void FrmComPort::optComm1_Click()
{
    emit portChosen(1);
}

void FrmComPort::optComm2_Click()
{
    emit portChosen(2);
}

void FrmComPort::cmdOK_Click()
{
    hide();
    emit dismissed();
}

void FrmComPort::closeEvent(QCloseEvent *event)
{
    // Ignored so the widget is not closed; cmdOK_Click hides it instead.
    event->ignore();
    cmdOK_Click();
}
