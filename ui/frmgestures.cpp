/*
 * Builds the Set Gestures dialog: one row per finger pattern, each with a drawn hand, a name edit
 * and a key edit, laid out in columns of eight. begin fills the rows from the reading's hand
 * shapes and from the key map, but only when the dialog is not already shown. It then starts a 100
 * ms timer whose refresh highlights the row of the pattern the hand makes now and shows or hides
 * the calibration warning; hiding the dialog stops that timer. OK gathers the trimmed names and
 * the single-key sequences and emits them as two signals before accepting, while Send keys emits a
 * request and then restates what ShapeKeys reports.
 */
#include "frmgestures.h"

#include "dialogbuttons.h"
#include "handreading.h"
#include "look.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small hand, palm towards the viewer, each finger drawn long when straight and folded to a
// stub when bent. The little finger goes with the ring finger, as on the main window's bars.
class ShapePicture : public QWidget
{
public:
    // The pattern is a bit mask in which bit f set means finger f is bent. The tooltip is worked
    // out once here and never changes.
    ShapePicture(int pattern, QWidget *parent) : QWidget(parent), m_pattern(pattern)
    {
        setFixedSize(44, 44);
        setToolTip(tip(pattern));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Look::Skin);
        // Bit 0 is the thumb and bits 1 to 3 the index, middle and ring fingers. The fourth entry
        // below reads bit 3 again, so the ring and little fingers always bend together.
        const auto bent = [this](int finger) { return (m_pattern & (1 << finger)) != 0; };
        // Index, middle, ring and little finger: x, straight length.
        const struct
        {
            int finger;
            double x;
            double length;
        } fingers[] = {{1, 15, 17}, {2, 22, 19}, {3, 29, 17}, {3, 36, 13}};
        const double palmTop = 24;
        for (const auto &f : fingers) {
            // A bent finger is a 4-pixel stub. The rectangle runs from palmTop - length down to
            // palmTop + 4: a straight middle finger spans y 5 to 28, so its base lies under the
            // palm.
            const double length = bent(f.finger) ? 4 : f.length;
            painter.drawRoundedRect(QRectF(f.x - 3, palmTop - length, 6, length + 4), 3, 3);
        }
        // The thumb out to the side when straight, folded across the palm when bent.
        const QRectF thumb = bent(0) ? QRectF(11, 29, 14, 6) : QRectF(2, 25, 14, 6);
        // The palm is painted after the fingers so it covers their bases, and the thumb is painted
        // after the palm so a bent thumb lies across it.
        painter.drawRoundedRect(QRectF(11, palmTop, 29, 18), 5, 5);
        painter.drawRoundedRect(thumb, 3, 3);
    }

private:
    // Pattern 5 (bits 0 and 2) gives "Bent: thumb, middle. Straight: index, ring."; pattern 0
    // gives "All fingers straight".
    static QString tip(int pattern)
    {
        const char *const names[] = {"thumb", "index", "middle", "ring"};
        QStringList bent, straight;
        for (int f = 0; f < HandShapes::Fingers; ++f)
            (pattern & (1 << f) ? bent : straight) << QLatin1String(names[f]);
        if (bent.isEmpty())
            return QStringLiteral("All fingers straight");
        if (straight.isEmpty())
            return QStringLiteral("All fingers bent");
        return QStringLiteral("Bent: %1. Straight: %2.")
            .arg(bent.join(QLatin1String(", ")), straight.join(QLatin1String(", ")));
    }

    int m_pattern;
};

} // namespace

// The reading and the key map are held by reference, so both must outlive the dialog.
FrmGestures::FrmGestures(const HandReading &reading, ShapeKeys &keys)
    : m_reading(reading), m_keys(keys)
{
    setObjectName(QStringLiteral("frmGestures"));
    setWindowTitle(QStringLiteral("Set Gestures"));

    chkRecognise = new QCheckBox(QStringLiteral("&Recognise hand shapes"), this);
    chkRecognise->setObjectName(QStringLiteral("chkRecognise"));
    auto *about = new QLabel(
        QStringLiteral("A named shape held for a tenth of a second shows in the status bar and "
                       "goes out over OSC. A finger counts as bent past 60 % of its bend and "
                       "as straight below 40 %. A shape with no name is not reported."),
        this);
    about->setWordWrap(true);
    lblCalibration = new QLabel(
        QStringLiteral("The fingers are not calibrated, so no shape can be told: fit the glove "
                       "first with Calibration > User Cal."),
        this);
    lblCalibration->setObjectName(QStringLiteral("lblCalibration"));
    lblCalibration->setWordWrap(true);
    lblCalibration->setFont(Look::boldDefaultFont());

    auto *grid = new QGridLayout;
    // Grid row is pattern % 8 and column is pattern / 8, so pattern 11 sits in row 3 of column 1.
    for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern) {
        auto *row = new QWidget(this);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(2, 2, 2, 2);
        rowLayout->addWidget(new ShapePicture(pattern, row));
        auto *name = new QLineEdit(row);
        // HandShapes::code(pattern) makes each object name unique, as in txtShape_xoxx.
        name->setObjectName(QStringLiteral("txtShape_") + HandShapes::code(pattern));
        name->setMaxLength(HandShapes::MaxNameLength);
        name->setPlaceholderText(QStringLiteral("not reported"));
        // The row holds only the one ShapePicture, so its tooltip gives the name edit an
        // accessible name that says which fingers are bent.
        name->setAccessibleName(row->findChild<ShapePicture *>()->toolTip());
        rowLayout->addWidget(name);
        auto *key = new QKeySequenceEdit(row);
        key->setObjectName(QStringLiteral("keyShape_") + HandShapes::code(pattern));
        key->setAccessibleName(QStringLiteral("Key"));
        key->setToolTip(QStringLiteral("The key pressed while the shape is held: click, then "
                                       "press it (Space, Right, Ctrl+Z); Backspace clears it."));
        key->setClearButtonEnabled(true);
        // One key or combination; the next replaces it.
        connect(key, &QKeySequenceEdit::keySequenceChanged, key,
                [key](const QKeySequence &sequence) {
                    // Only the last combination recorded is kept, so "Ctrl+Z, Space" becomes
                    // "Space" and each new press replaces the previous one. Backspace on its own
                    // empties the edit, and OK then stores no key for that pattern.
                    if (sequence.count() > 1)
                        key->setKeySequence(QKeySequence(sequence[sequence.count() - 1]));
                    else if (sequence.count() == 1 && sequence[0].key() == Qt::Key_Backspace)
                        key->clear();
                });
        rowLayout->addWidget(key);
        keyShape[pattern] = key;
        // Without auto-fill, the Window colour that refresh sets in the row's palette would not be
        // painted.
        row->setAutoFillBackground(true);
        grid->addWidget(row, pattern % 8, pattern / 8);
        txtShape[pattern] = name;
        m_rows[pattern] = row;
    }

    const DialogButtons buttons = okAndCancel(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    // With autoDefault off, focusing Defaults does not make it the button that Enter presses.
    cmdDefaults = buttons.box->addButton(QStringLiteral("&Defaults"), QDialogButtonBox::ResetRole);
    cmdDefaults->setObjectName(QStringLiteral("cmdDefaults"));
    cmdDefaults->setAutoDefault(false);
    connect(cmdDefaults, &QPushButton::clicked, this, &FrmGestures::cmdDefaults_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmGestures::cmdOK_Click);

    chkSendKeys = new QCheckBox(QStringLiteral("Send &keys"), this);
    chkSendKeys->setObjectName(QStringLiteral("chkSendKeys"));
    connect(chkSendKeys, &QCheckBox::clicked, this, &FrmGestures::chkSendKeys_Click);
    lblKeys = new QLabel(this);
    lblKeys->setObjectName(QStringLiteral("lblKeys"));
    lblKeys->setWordWrap(true);
    lblKeys->setFont(Look::boldDefaultFont());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkRecognise);
    layout->addWidget(about);
    layout->addWidget(lblCalibration);
    layout->addLayout(grid);
    layout->addWidget(chkSendKeys);
    layout->addWidget(lblKeys);
    layout->addWidget(new QLabel(QStringLiteral("File > Save keeps them for the next run."), this));
    layout->addWidget(buttons.box);

    // The timer starts in begin and stops in hideEvent, so it runs only while the dialog is shown.
    m_refresh.setInterval(100);
    connect(&m_refresh, &QTimer::timeout, this, &FrmGestures::refresh);
}

void FrmGestures::begin()
{
    // Reloading while the dialog is open would throw away names and keys typed but not yet
    // confirmed, so an open dialog is only brought to the front. refresh runs at once so the mark
    // and the warning are right before the first tick.
    if (!isVisible()) {
        showShapes(m_reading.handShapes());
        // Each stored key becomes a one-key sequence in its row's edit.
        for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern)
            keyShape[pattern]->setKeySequence(QKeySequence(m_keys.keys()[pattern]));
        showKeysState();
        m_refresh.start();
        refresh();
    }
    show();
    raise();
    activateWindow();
}

void FrmGestures::showShapes(const HandShapes &shapes)
{
    chkRecognise->setChecked(shapes.recognise);
    for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern)
        txtShape[pattern]->setText(shapes.names[pattern]);
}

void FrmGestures::refresh()
{
    // Checked on every tick, so the warning goes away as soon as calibration finishes while the
    // dialog is open.
    lblCalibration->setVisible(!fingersCalibrated());
    const int now = m_reading.currentPattern();
    // m_marked starts at -1. Only the rows that change are repainted: with 3 marked and 7 now, row
    // 3 gets the plain palette back and row 7 the highlight. A negative pattern is skipped, so
    // when no pattern is read only the old mark is cleared.
    if (now == m_marked)
        return;
    for (int pattern : {m_marked, now}) {
        if (pattern < 0)
            continue;
        // Each row starts from a copy of the dialog's palette, and the marked row's Window colour
        // becomes the dialog's Highlight colour.
        QPalette colours = palette();
        if (pattern == now)
            colours.setColor(QPalette::Window, palette().color(QPalette::Highlight));
        m_rows[pattern]->setPalette(colours);
    }
    m_marked = now;
}

// Trimming turns a name of only spaces into an empty one, which is not reported.
void FrmGestures::cmdOK_Click()
{
    HandShapes shapes;
    shapes.recognise = chkRecognise->isChecked();
    for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern)
        shapes.names[pattern] = txtShape[pattern]->text().trimmed();
    emit handShapesChosen(shapes);
    // Value-initialised, so a pattern whose edit holds no single combination keeps an empty entry.
    ShapeKeys::Keys keys{};
    for (int pattern = 0; pattern < HandShapes::Patterns; ++pattern)
        if (keyShape[pattern]->keySequence().count() == 1)
            keys[pattern] = keyShape[pattern]->keySequence()[0];
    emit keysChosen(keys);
    accept();
}

void FrmGestures::chkSendKeys_Click()
{
    // The check box is then set again from m_keys.isOn(), not from the click itself.
    emit keysRequested(chkSendKeys->isChecked());
    showKeysState();
}

void FrmGestures::showKeysState()
{
    // The text is built in order: the reason keys are unavailable, else the current problem, else,
    // while on, what is missing, else the explanation. The reach is added last, with a space only
    // when there is text before it.
    QString unavailable;
    const bool available = m_keys.available(&unavailable);
    chkSendKeys->setEnabled(available);
    chkSendKeys->setChecked(m_keys.isOn());
    QString state = available ? m_keys.problem() : unavailable;
    if (state.isEmpty() && m_keys.isOn())
        state = m_keys.missing(m_reading).join(QLatin1Char(' '));
    if (state.isEmpty() && m_keys.isOn())
        state = QStringLiteral("A named shape held presses its key in the program the keyboard's "
                               "focus is in; it is let go when the shape ends.");
    if (available && !m_keys.reach().isEmpty())
        state += QStringLiteral("%1Keys go %2.")
                     .arg(state.isEmpty() ? QString() : QStringLiteral(" "), m_keys.reach());
    lblKeys->setText(state);
}

void FrmGestures::cmdDefaults_Click()
{
    HandShapes defaults = HandShapes::defaults();
    // Only the names are reset; the current recognise choice and all keys stay. Nothing is emitted
    // until OK.
    defaults.recognise = chkRecognise->isChecked();
    showShapes(defaults);
}

// Every finger's calibration must test true, and one false finger is enough to return false.
bool FrmGestures::fingersCalibrated() const
{
    for (const auto &finger : m_reading.calibration().fingers)
        if (!finger)
            return false;
    return true;
}

void FrmGestures::hideEvent(QHideEvent *event)
{
    // Stops the refresh ticks once the dialog is gone; begin starts them again.
    m_refresh.stop();
    QDialog::hideEvent(event);
}
