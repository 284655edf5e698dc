/*
 * Builds the Joystick dialog: a grid of axis rows (channel, dead zone, invert, reported value) and
 * a grid of button rows (hand shape, reported state). Every user edit runs applyLayout, which
 * reads all the widgets and emits a whole new layout through layoutChosen. showLayout copies
 * GloveJoystick's current layout into the widgets and showReported paints the device's last
 * report. A 66 ms timer repeats showReported while the dialog is visible and stops itself once it
 * is hidden. begin reloads the layout and the state and starts the timer; the check box and
 * Defaults emit their requests and then read the joystick back rather than trusting the click.
 */
#include "frmjoystick.h"

#include "glovejoystick.h"
#include "handreading.h"
#include "look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// What the device reports is read this often while the dialog is shown.
constexpr int PreviewRefreshMs = 66;

// Column headings are bold labels.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Look::boldDefaultFont());
    return label;
}

// Sets both names and returns the same pointer with its own type, so a new widget can be named
// where it is created.
template <typename Widget>
Widget *named(Widget *widget, const QString &name, const QString &accessibleName)
{
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

FrmJoystick::FrmJoystick(GloveJoystick &joystick, const HandReading &reading)
    : m_joystick(joystick), m_reading(reading)
{
    setObjectName(QStringLiteral("frmJoystick"));
    setWindowTitle(QStringLiteral("Joystick"));

    chkJoystick = new QCheckBox(QStringLiteral("&Act as a joystick"), this);
    chkJoystick->setObjectName(QStringLiteral("chkJoystick"));
    connect(chkJoystick, &QCheckBox::clicked, this, &FrmJoystick::chkJoystick_Click);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);
    lblState->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *axes = new QGroupBox(QStringLiteral("Axes"), this);
    auto *axisGrid = new QGridLayout(axes);
    const QString headings[] = {QStringLiteral("Axis"), QStringLiteral("Channel"),
                                QStringLiteral("Dead zone"), QStringLiteral("Invert"),
                                QStringLiteral("Reports")};
    for (int column = 0; column < int(std::size(headings)); ++column)
        axisGrid->addWidget(heading(headings[column], axes), 0, column);
    for (int axis = 0; axis < JoystickState::Axes; ++axis) {
        const QString name = JoystickLayout::axisName(axis);
        auto *source = named(new QComboBox(axes), QStringLiteral("cboAxis") + name,
                             QStringLiteral("Channel of axis %1").arg(name));
        // "None" carries -1 and each channel its index; showLayout finds the item by this data and
        // applyLayout reads it back with toInt.
        source->addItem(QStringLiteral("None"), -1);
        for (int channel = 0; channel < GloveChannels::Count; ++channel)
            source->addItem(GloveChannels::name(channel), channel);
        auto *deadZone = named(new QSpinBox(axes), QStringLiteral("spnDeadZone") + name,
                               QStringLiteral("Dead zone of axis %1").arg(name));
        // Percent in the box, a fraction in the layout: 15 % is stored as 0.15, and showLayout
        // rounds 0.15 × 100 back to 15.
        deadZone->setRange(0, 90);
        deadZone->setSuffix(QStringLiteral(" %"));
        deadZone->setToolTip(QStringLiteral("How much of the channel's travel from its rest "
                                            "moves nothing."));
        auto *invert = named(new QCheckBox(axes), QStringLiteral("chkInvert") + name,
                             QStringLiteral("Invert axis %1").arg(name));
        auto *bar = named(new QProgressBar(axes), QStringLiteral("barAxis") + name,
                          QStringLiteral("Axis %1 reports").arg(name));
        // The bar covers the full signed range, and "%v" shows the raw reported value.
        bar->setRange(-JoystickState::Most, JoystickState::Most);
        bar->setFormat(QStringLiteral("%v"));
        bar->setMinimumWidth(160);
        cboAxis[axis] = source;
        spnDeadZone[axis] = deadZone;
        chkInvert[axis] = invert;
        barAxis[axis] = bar;
        axisGrid->addWidget(new QLabel(name, axes), axis + 1, 0);
        axisGrid->addWidget(source, axis + 1, 1);
        axisGrid->addWidget(deadZone, axis + 1, 2);
        axisGrid->addWidget(invert, axis + 1, 3, Qt::AlignCenter);
        axisGrid->addWidget(bar, axis + 1, 4);
        // activated and clicked fire only on user action, not on setCurrentIndex or setChecked, so
        // showLayout does not emit a layout. valueChanged fires on setValue too, which is why
        // showLayout blocks the spin boxes.
        connect(source, &QComboBox::activated, this, &FrmJoystick::applyLayout);
        connect(deadZone, &QSpinBox::valueChanged, this, &FrmJoystick::applyLayout);
        connect(invert, &QCheckBox::clicked, this, &FrmJoystick::applyLayout);
    }
    axisGrid->setColumnStretch(4, 1);
    // The empty row after the last axis takes the spare height, so the rows stay packed at the
    // top.
    axisGrid->setRowStretch(JoystickState::Axes + 1, 1);

    auto *buttons = new QGroupBox(QStringLiteral("Buttons"), this);
    auto *buttonGrid = new QGridLayout(buttons);
    buttonGrid->addWidget(heading(QStringLiteral("Button"), buttons), 0, 0);
    buttonGrid->addWidget(heading(QStringLiteral("Hand shape"), buttons), 0, 1);
    buttonGrid->addWidget(heading(QStringLiteral("Reports"), buttons), 0, 2);
    for (int button = 0; button < JoystickState::Buttons; ++button) {
        const QString number = QString::number(button + 1);
        cboButton[button] = named(new QComboBox(buttons), QStringLiteral("cboButton") + number,
                                  QStringLiteral("Hand shape of button %1").arg(number));
        lblButton[button] = named(new QLabel(buttons), QStringLiteral("lblButton") + number,
                                  QStringLiteral("Button %1 reports").arg(number));
        lblButton[button]->setMinimumWidth(60);
        buttonGrid->addWidget(new QLabel(number, buttons), button + 1, 0);
        buttonGrid->addWidget(cboButton[button], button + 1, 1);
        buttonGrid->addWidget(lblButton[button], button + 1, 2);
        connect(cboButton[button], &QComboBox::activated, this, &FrmJoystick::applyLayout);
    }
    buttonGrid->setRowStretch(JoystickState::Buttons + 1, 1);

    lblNeeds = new QLabel(this);
    lblNeeds->setObjectName(QStringLiteral("lblNeeds"));
    lblNeeds->setWordWrap(true);

    cmdDefaults = new QPushButton(QStringLiteral("&Defaults"), this);
    cmdDefaults->setObjectName(QStringLiteral("cmdDefaults"));
    // After the signal, showLayout reads m_joystick.layout(), so the boxes show what the joystick
    // holds, not the defaults themselves.
    connect(cmdDefaults, &QPushButton::clicked, this, [this] {
        emit layoutChosen(JoystickLayout::defaults());
        showLayout();
    });
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdDefaults);
    bottom->addWidget(close, 1);

    auto *groups = new QHBoxLayout;
    groups->addWidget(axes, 1);
    groups->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkJoystick);
    layout->addWidget(lblState);
    layout->addLayout(groups);
    layout->addWidget(lblNeeds);
    layout->addLayout(bottom);

    m_previewTimer.setInterval(PreviewRefreshMs);
    // No hideEvent stops this timer; a tick that finds the dialog hidden stops it instead.
    connect(&m_previewTimer, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return m_previewTimer.stop();
        showReported();
    });
    // Fills the widgets once, so the dialog is never blank even before begin.
    showLayout();
}

// Each call restarts the timer, including on a dialog that is already shown.
void FrmJoystick::begin()
{
    showLayout();
    showState();
    m_previewTimer.start();
    show();
    raise();
    activateWindow();
}

void FrmJoystick::chkJoystick_Click()
{
    emit joystickRequested(chkJoystick->isChecked());
    showState();
}

// The text is the reason it is unavailable, else the current problem, else a line that depends on
// whether the joystick is on. The node is added only when it is known: device "Glove" with node N
// reads "Every program sees the joystick "Glove" at N.".
void FrmJoystick::showState()
{
    QString why;
    const bool available = m_joystick.available(&why);
    chkJoystick->setEnabled(available);
    chkJoystick->setChecked(m_joystick.isOn());
    QString state = available ? m_joystick.problem() : why;
    if (state.isEmpty() && m_joystick.isOn()) {
        const QString node = m_joystick.node();
        state = QStringLiteral("Every program sees the joystick \"%1\"%2.")
                    .arg(m_joystick.deviceName(),
                         node.isEmpty() ? QString() : QStringLiteral(" at %1").arg(node));
    } else if (state.isEmpty()) {
        state = QStringLiteral("Check the box to make the joystick \"%1\"; it is gone again "
                               "when the box is cleared or the program ends.")
                    .arg(m_joystick.deviceName());
    }
    lblState->setText(state);

    // The needs label is hidden when nothing is missing.
    const QStringList needs = m_joystick.missing(m_reading);
    lblNeeds->setText(needs.join(QLatin1Char(' ')));
    lblNeeds->setVisible(!needs.isEmpty());
    // Bold marks the cases where something stands in the way: unavailable, or a problem reported.
    lblState->setFont(available && m_joystick.problem().isEmpty() ? Look::defaultFont()
                                                                  : Look::boldDefaultFont());
    showReported();
}

void FrmJoystick::showLayout()
{
    const JoystickLayout &layout = m_joystick.layout();
    for (int axis = 0; axis < JoystickState::Axes; ++axis) {
        // Only the spin box needs blocking, since its valueChanged would otherwise call
        // applyLayout while the layout is being shown.
        const QSignalBlocker blocker(spnDeadZone[axis]);
        // findData(-1) picks "None"; a source with no item gives index -1 and leaves the box
        // blank.
        cboAxis[axis]->setCurrentIndex(cboAxis[axis]->findData(layout.axes[axis].source));
        spnDeadZone[axis]->setValue(int(std::lround(layout.axes[axis].deadZone * 100)));
        chkInvert[axis]->setChecked(layout.axes[axis].invert);
    }
    // The shapes named now, and any the layout holds that no longer is.
    QStringList shapes;
    // Empty names are skipped and a name given to several patterns is offered once.
    for (const QString &name : m_reading.handShapes().names)
        if (!name.isEmpty() && !shapes.contains(name))
            shapes << name;
    for (int button = 0; button < JoystickState::Buttons; ++button) {
        QComboBox *box = cboButton[button];
        // Each button box is rebuilt from the names in effect now. The layout's own shape is added
        // back if it is no longer named, so showing the layout never drops it.
        box->clear();
        box->addItem(QStringLiteral("None"), QString());
        QStringList offered = shapes;
        if (!layout.buttons[button].isEmpty() && !offered.contains(layout.buttons[button]))
            offered << layout.buttons[button];
        for (const QString &name : offered)
            box->addItem(name, name);
        // An empty shape matches the data of "None".
        box->setCurrentIndex(box->findData(layout.buttons[button]));
    }
    showReported();
}

void FrmJoystick::applyLayout()
{
    // The layout is built fresh from every widget, so each edit sends all axes and buttons, not
    // only the one changed.
    JoystickLayout layout;
    for (int axis = 0; axis < JoystickState::Axes; ++axis) {
        layout.axes[axis].source = cboAxis[axis]->currentData().toInt();
        layout.axes[axis].deadZone = spnDeadZone[axis]->value() / 100.0;
        layout.axes[axis].invert = chkInvert[axis]->isChecked();
    }
    for (int button = 0; button < JoystickState::Buttons; ++button)
        layout.buttons[button] = cboButton[button]->currentData().toString();
    emit layoutChosen(layout);
    showReported();
}

void FrmJoystick::showReported()
{
    // Bars and labels are greyed out while the joystick is off but still show the last report.
    const JoystickState &state = m_joystick.reported();
    const bool on = m_joystick.isOn();
    for (int axis = 0; axis < JoystickState::Axes; ++axis) {
        barAxis[axis]->setEnabled(on);
        barAxis[axis]->setValue(state.axes[axis]);
    }
    for (int button = 0; button < JoystickState::Buttons; ++button) {
        const QString text =
            state.buttons[button] ? QStringLiteral("<b>Pressed</b>") : QStringLiteral("–");
        // The label is set only when its text differs, so it is not set again on every tick.
        if (lblButton[button]->text() != text)
            lblButton[button]->setText(text);
        lblButton[button]->setEnabled(on);
    }
}
