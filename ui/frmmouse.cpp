/*
 * Builds the Mouse dialog over a GlovePointer that it reads but does not change itself. The check
 * box, slider and combo box only emit pointerRequested and settingsChosen, and showState then
 * reads the pointer again, so the dialog shows what the pointer really does. The constructor and
 * begin both fill the controls from the pointer's settings. The calibration check asks the pointer
 * what the current HandReading still lacks.
 */
#include "frmmouse.h"

#include "glovepointer.h"
#include "handreading.h"
#include "look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The click choices, in the order listed.
const struct
{
    // Each finger is a HandPose value or GlovePointer::NoClick and becomes the item's data, so
    // showSettings finds a setting's row with findData and applySettings reads it back with
    // currentData.
    const char *text;
    int finger;
} ClickChoices[] = {
    {"Index finger", HandPose::Index},   {"Thumb", HandPose::Thumb},
    {"Middle finger", HandPose::Middle}, {"Ring finger", HandPose::Ring},
    {"None", GlovePointer::NoClick},
};

// showState indexes this by the click finger's HandPose value, so its order follows that
// numbering: thumb, then index, middle and ring.
const char *const FingerNames[] = {"thumb", "index finger", "middle finger", "ring finger"};

} // namespace

FrmMouse::FrmMouse(GlovePointer &pointer, const HandReading &reading)
    : m_pointer(pointer), m_reading(reading)
{
    setObjectName(QStringLiteral("frmMouse"));
    setWindowTitle(QStringLiteral("Mouse"));

    chkMove = new QCheckBox(QStringLiteral("&Move the pointer with the glove"), this);
    chkMove->setObjectName(QStringLiteral("chkMove"));
    // Connected to clicked rather than toggled, so the setChecked in showState does not send
    // another request.
    connect(chkMove, &QCheckBox::clicked, this, &FrmMouse::chkMove_Click);

    auto *explain = new QLabel(
        QStringLiteral("Tilt your hand from its neutral pose to move the pointer that way; the "
                       "farther the tilt, the faster it goes. Bend the clicking finger to press "
                       "the left button and straighten it to let go, so a drag works."),
        this);
    explain->setWordWrap(true);

    sldSpeed = new QSlider(Qt::Horizontal, this);
    sldSpeed->setObjectName(QStringLiteral("sldSpeed"));
    sldSpeed->setRange(GlovePointer::MinSpeed, GlovePointer::MaxSpeed);
    sldSpeed->setPageStep(1);
    sldSpeed->setTickPosition(QSlider::TicksBelow);
    sldSpeed->setAccessibleName(QStringLiteral("Speed"));
    cboClick = new QComboBox(this);
    cboClick->setObjectName(QStringLiteral("cboClick"));
    for (const auto &choice : ClickChoices)
        cboClick->addItem(QLatin1String(choice.text), choice.finger);
    cboClick->setAccessibleName(QStringLiteral("Clicks"));
    auto *form = new QFormLayout;
    auto *speed = new QHBoxLayout;
    speed->addWidget(new QLabel(QStringLiteral("Slow"), this));
    speed->addWidget(sldSpeed);
    speed->addWidget(new QLabel(QStringLiteral("Fast"), this));
    auto *speedLabel = new QLabel(QStringLiteral("&Speed:"), this);
    speedLabel->setBuddy(sldSpeed);
    form->addRow(speedLabel, speed);
    form->addRow(QStringLiteral("&Clicks:"), cboClick);
    // Both signals also fire on programmatic changes, so the showSettings calls below and in begin
    // also emit settingsChosen with the values just read.
    connect(sldSpeed, &QSlider::valueChanged, this, &FrmMouse::applySettings);
    connect(cboClick, &QComboBox::currentIndexChanged, this, &FrmMouse::applySettings);

    lblPause = new QLabel(this);
    lblPause->setObjectName(QStringLiteral("lblPause"));
    lblPause->setWordWrap(true);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);
    lblState->setFont(Look::boldDefaultFont());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkMove);
    layout->addWidget(explain);
    layout->addLayout(form);
    layout->addWidget(lblPause);
    layout->addWidget(lblState);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(420);

    showSettings(m_pointer.settings());
}

// Why the glove cannot move the pointer yet, or nothing.
QString FrmMouse::missingCalibration() const
{
    // An empty list joins to an empty string, which callers take as fully calibrated.
    return m_pointer.missing(m_reading).join(QLatin1Char(' '));
}

void FrmMouse::showSettings(const GlovePointer::Settings &settings)
{
    sldSpeed->setValue(settings.speed);
    cboClick->setCurrentIndex(cboClick->findData(settings.clickFinger));
}

void FrmMouse::begin()
{
    showSettings(m_pointer.settings());
    showState();
    show();
    raise();
    activateWindow();
}

void FrmMouse::chkMove_Click()
{
    // Turning on is asked for only when nothing is missing, and clearing the box always asks for
    // off. showState then sets the box from isOn, so it shows what the pointer does rather than
    // the click.
    emit pointerRequested(chkMove->isChecked() && missingCalibration().isEmpty());
    showState();
}

void FrmMouse::applySettings()
{
    GlovePointer::Settings settings;
    settings.speed = sldSpeed->value();
    settings.clickFinger = cboClick->currentData().toInt();
    emit settingsChosen(settings);
    showState();
}

void FrmMouse::showState()
{
    GlovePointer &pointer = m_pointer;
    QString unavailable;
    const bool available = pointer.available(&unavailable);
    const QString uncalibrated = missingCalibration();
    // The box stays usable while the pointer is on, so it can always be turned off, but it can be
    // turned on only once calibrated. For example, when the pointer is available and off but the
    // tilt is uncalibrated, the box is disabled.
    chkMove->setEnabled(available && (pointer.isOn() || uncalibrated.isEmpty()));
    chkMove->setChecked(pointer.isOn());

    const int click = pointer.settings().clickFinger;
    // For NoClick or the index finger the pause shape is pointing; otherwise the clicking finger
    // is the straight one, so a thumb click gives "straighten the thumb and bend the other
    // fingers".
    const QString pauseShape =
        click == GlovePointer::NoClick || click == HandPose::Index
            ? QStringLiteral("point (the index straight, the other fingers bent)")
            : QStringLiteral("straighten the %1 and bend the other fingers")
                  .arg(QLatin1String(FingerNames[click]));
    QString keyboard = QStringLiteral("with the keyboard, press %1 (in any program)")
                           .arg(QLatin1String(PointerDevice::PauseKey));
    // When the pause key cannot be used, the keyboard advice becomes clearing the check box, with
    // the reason in brackets.
    if (!pointer.pauseKeyProblem().isEmpty())
        keyboard = QStringLiteral("with the keyboard, clear the check box here (%1)")
                       .arg(pointer.pauseKeyProblem());
    lblPause->setText(
        QStringLiteral("To pause or resume: with the glove, %1 and hold it for a second; %2. "
                       "The pointer also stops, letting go of the button, when the glove is "
                       "unplugged or goes quiet.")
            .arg(pauseShape, keyboard));

    QString state;
    // The first matching case wins: why the pointer is unavailable, then, while it is off, what
    // calibration is missing (empty when nothing is), then paused or moving.
    if (!available)
        state = unavailable;
    else if (!pointer.isOn())
        state = uncalibrated;
    else
        state = pointer.isPaused() ? QStringLiteral("Paused.")
                                   : QStringLiteral("The glove moves the pointer.");
    // Which way in, where there is more than one.
    if (available && !pointer.reach().isEmpty()) {
        const QString way = QStringLiteral("moves the pointer %1.").arg(pointer.reach());
        // While the pointer moves, the reach replaces the state; otherwise it is added as another
        // sentence. For example, off and calibrated gives just "It moves the pointer ..." with no
        // leading space.
        if (pointer.isOn() && !pointer.isPaused())
            state = QStringLiteral("The glove ") + way;
        else
            state += (state.isEmpty() ? QStringLiteral("It ") : QStringLiteral(" It ")) + way;
    }
    lblState->setText(state);
}
