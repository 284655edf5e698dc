/*
 * Builds the MIDI dialog around a table with one row per MidiRow mapping: check items for On and
 * Invert, a read-only Sent cell, and cell widgets for the other columns. showRows rebuilds the
 * table from MidiOutput's rows with table signals blocked. Any later edit runs applyRows, which
 * reads every row back through rowAt, brings controller numbers within range, and emits the whole
 * list, or nothing if a row fails isValid. Add, Remove and Defaults emit an edited copy of the
 * output's rows and then show what the output holds. A 66 ms timer, running only while the dialog
 * is visible, updates the Sent column and every fifteenth tick rebuilds the output list if the
 * destinations changed.
 */
#include "frmmidi.h"

#include "handreading.h"
#include "look.h"
#include "midioutput.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexed by FrmMidi's column constants, so the titles must stay in the same order as those
// constants.
const char *const ColumnTitles[FrmMidi::Columns] = {
    "On", "Source", "Message", "Channel", "Number", "Velocity", "From", "To", "Invert", "Sent",
};
// A message's position here is its MidiRow::Message value: setRow selects the index equal to the
// message and rowAt turns the index back into one.
const char *const MessageNames[MidiRow::Messages] = {
    "Control change", "Control change, 14-bit", "Pitch bend", "Note", "Program change",
};
// The values sent are read this often while the dialog is shown.
constexpr int SentRefreshMs = 66;
// Fifteen ticks of 66 ms check the destinations about once a second.
constexpr int DestinationRefreshTicks = 15;

// The cell shows only a check box; its text cannot be edited.
QTableWidgetItem *checkItem(bool checked)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Frameless so it fits the table cell; it has no parent until setCellWidget places it in the
// table.
QSpinBox *spinBox(int lowest, int highest, int value, const QString &name)
{
    auto *box = new QSpinBox;
    box->setRange(lowest, highest);
    box->setValue(value);
    box->setAccessibleName(name);
    box->setFrame(false);
    return box;
}

// A share from 0 to 1 in steps of 0.05, shown with two decimals.
QDoubleSpinBox *shareBox(double value, const QString &name)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(0, 1);
    box->setSingleStep(0.05);
    box->setDecimals(2);
    box->setValue(value);
    box->setAccessibleName(name);
    box->setFrame(false);
    return box;
}

} // namespace

FrmMidi::FrmMidi(MidiOutput &output, const HandReading &reading)
    : m_output(output), m_reading(reading)
{
    setObjectName(QStringLiteral("frmMidi"));
    setWindowTitle(QStringLiteral("MIDI"));

    chkSend = new QCheckBox(QStringLiteral("&Send MIDI"), this);
    chkSend->setObjectName(QStringLiteral("chkSend"));
    connect(chkSend, &QCheckBox::clicked, this, &FrmMidi::chkSend_Click);

    cboOutput = new QComboBox(this);
    cboOutput->setObjectName(QStringLiteral("cboOutput"));
    cboOutput->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on a user choice, so showDestinations rebuilding the list emits
    // nothing. The first item's empty data means no extra destination.
    connect(cboOutput, &QComboBox::activated, this,
            [this] { emit destinationChosen(cboOutput->currentData().toString()); });
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Output:"), cboOutput);
    lblPort = new QLabel(this);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    lblPort->setWordWrap(true);
    lblPort->setTextInteractionFlags(Qt::TextSelectableByMouse);

    tblRows = new QTableWidget(0, Columns, this);
    tblRows->setObjectName(QStringLiteral("tblRows"));
    tblRows->setAccessibleName(QStringLiteral("Mappings"));
    for (int column = 0; column < Columns; ++column)
        tblRows->setHorizontalHeaderItem(column,
                                         new QTableWidgetItem(QLatin1String(ColumnTitles[column])));
    tblRows->verticalHeader()->hide();
    tblRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblRows->setSelectionMode(QAbstractItemView::SingleSelection);
    tblRows->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblRows->horizontalHeader()->setStretchLastSection(true);
    // itemChanged fires when an On or Invert box is toggled. showRows and showSent block the
    // table's signals so that their own changes do not trigger applyRows.
    connect(tblRows, &QTableWidget::itemChanged, this, &FrmMidi::applyRows);
    // Changing the selection in solo mode sends the newly selected row.
    connect(tblRows, &QTableWidget::itemSelectionChanged, this, &FrmMidi::applySolo);

    cmdAdd = new QPushButton(QStringLiteral("&Add row"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(QStringLiteral("&Remove row"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdDefaults = new QPushButton(QStringLiteral("&Defaults"), this);
    cmdDefaults->setObjectName(QStringLiteral("cmdDefaults"));
    chkSolo = new QCheckBox(QStringLiteral("Send o&nly the selected row (for MIDI learn)"), this);
    chkSolo->setObjectName(QStringLiteral("chkSolo"));
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        QList<MidiRow> rows = m_output.rows();
        MidiRow added;
        // A new row differs from MidiRow's defaults only in its number.
        added.number = 20;
        rows.append(added);
        emit rowsChosen(rows);
        // The table shows the output's rows after the signal, and the last of them is selected.
        showRows(m_output.rows());
        tblRows->selectRow(tblRows->rowCount() - 1);
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        const int row = tblRows->currentRow();
        QList<MidiRow> rows = m_output.rows();
        // With no current row, currentRow is -1 and nothing is removed.
        if (row < 0 || row >= rows.size())
            return;
        rows.removeAt(row);
        emit rowsChosen(rows);
        showRows(m_output.rows());
    });
    connect(cmdDefaults, &QPushButton::clicked, this, [this] {
        emit rowsChosen(MidiMapping::defaults());
        showRows(m_output.rows());
    });
    connect(chkSolo, &QCheckBox::toggled, this, &FrmMidi::applySolo);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(cmdAdd);
    rowButtons->addWidget(cmdRemove);
    rowButtons->addWidget(cmdDefaults);
    rowButtons->addStretch();
    rowButtons->addWidget(chkSolo);

    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);
    lblState->setFont(Look::boldDefaultFont());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkSend);
    layout->addLayout(form);
    layout->addWidget(lblPort);
    layout->addWidget(tblRows, 1);
    layout->addLayout(rowButtons);
    layout->addWidget(lblState);
    layout->addWidget(buttons);
    resize(760, 440);

    m_sentTimer.setInterval(SentRefreshMs);
    connect(&m_sentTimer, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return m_sentTimer.stop();
        showSent();
        // Destinations come and go (a synth plugged in, a program started): the list follows,
        // though not while it is open.
        if (++m_ticks % DestinationRefreshTicks == 0 && !cboOutput->view()->isVisible()) {
            // Item 0 is the "None" or own-port entry, which has no destination, so the comparison
            // starts at item 1.
            QList<QString> shown;
            for (int i = 1; i < cboOutput->count(); ++i)
                shown << cboOutput->itemData(i).toString();
            if (shown != m_output.destinations())
                showDestinations();
        }
    });
    showRows(m_output.rows());
}

void FrmMidi::begin()
{
    showRows(m_output.rows());
    showState();
    m_sentTimer.start();
    show();
    raise();
    activateWindow();
}

void FrmMidi::chkSend_Click()
{
    // The check box is set again from the output in showState, not from the click.
    emit midiRequested(chkSend->isChecked());
    showState();
}

void FrmMidi::showState()
{
    QString unavailable;
    const bool available = m_output.available(&unavailable);
    chkSend->setEnabled(available);
    chkSend->setChecked(m_output.isOn());
    showDestinations();
    // Three cases: no text when MIDI is unavailable, the client and port names when the program
    // has its own port, otherwise a note about a loopback driver.
    if (!available)
        lblPort->setText(QString());
    else if (m_output.hasOwnPort())
        lblPort->setText(
            QStringLiteral(
                "Other programs see this one as the MIDI client \"%1\", port \"%2\": choose it "
                "as an input in your DAW or synth, or connect it with aconnect. The output above "
                "connects it to one more destination.")
                .arg(QLatin1String(MidiPort::ClientName), QLatin1String(MidiPort::PortName)));
    else
        lblPort->setText(QStringLiteral(
            "Windows has no MIDI port that other programs see. To reach a DAW on this PC, "
            "install a virtual MIDI loopback driver and choose its device above."));

    // The problem or "Sending MIDI." comes first and what the mappings need follows. Trimming
    // removes the space left by an empty first part: "" and ["A"] join to " A" and become "A".
    QString state = available ? m_output.problem() : unavailable;
    if (state.isEmpty())
        state = m_output.isOn() ? QStringLiteral("Sending MIDI.") : QString();
    if (available)
        state = (QStringList{state} + m_output.missing(m_reading)).join(QLatin1Char(' ')).trimmed();
    lblState->setText(state);
}

void FrmMidi::showDestinations()
{
    // Blocked so that rebuilding the list does not change the selection through a signal.
    const QSignalBlocker blocker(cboOutput);
    cboOutput->clear();
    cboOutput->addItem(m_output.hasOwnPort() ? QStringLiteral("Only the port other programs see")
                                             : QStringLiteral("None"),
                       QString());
    QList<QString> names = m_output.destinations();
    // A chosen destination that is no longer listed stays as an item, so the choice is still
    // shown.
    if (!m_output.destination().isEmpty() && !names.contains(m_output.destination()))
        names << m_output.destination();
    for (const QString &name : names)
        cboOutput->addItem(name, name);
    // An empty destination selects the first item.
    cboOutput->setCurrentIndex(cboOutput->findData(m_output.destination()));
    // With only the first item there is nothing to choose.
    cboOutput->setEnabled(cboOutput->count() > 1);
}

void FrmMidi::showRows(const QList<MidiRow> &rows)
{
    const QSignalBlocker blocker(tblRows);
    // The row count follows the list, and setRow then replaces every item and cell widget of each
    // row.
    tblRows->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        setRow(row, rows[row]);
    showSent();
}

void FrmMidi::setRow(int row, const MidiRow &midiRow)
{
    tblRows->setItem(row, On, checkItem(midiRow.on));
    tblRows->setItem(row, Invert, checkItem(midiRow.invert));
    auto *sent = new QTableWidgetItem;
    sent->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    tblRows->setItem(row, Sent, sent);

    // Channel items carry an int and shape items a QString; rowAt tells the two kinds of source
    // apart by that type.
    auto *source = new QComboBox;
    source->setAccessibleName(QStringLiteral("Source"));
    for (int channel = 0; channel < MidiRow::Channels; ++channel)
        source->addItem(GloveChannels::name(channel), channel);
    QStringList shapes;
    for (const QString &name : m_reading.handShapes().names)
        if (!name.isEmpty() && !shapes.contains(name))
            shapes << name;
    // A shape source that is no longer named is kept, so the row does not lose it.
    if (midiRow.source == MidiRow::Shape && !shapes.contains(midiRow.shape))
        shapes << midiRow.shape;
    for (const QString &name : shapes)
        source->addItem(QStringLiteral("Shape: %1").arg(name), name);
    // Channel items come first, in order 0 to Channels - 1, so a channel source's index is the
    // channel itself.
    source->setCurrentIndex(midiRow.source == MidiRow::Shape ? source->findData(midiRow.shape)
                                                             : midiRow.source);
    auto *message = new QComboBox;
    message->setAccessibleName(QStringLiteral("Message"));
    for (const char *name : MessageNames)
        message->addItem(QLatin1String(name));
    message->setCurrentIndex(midiRow.message);
    auto *velocity = spinBox(0, 127, midiRow.velocity, QStringLiteral("Velocity"));
    // At 0 the box reads "speed" instead of a number.
    velocity->setSpecialValueText(QStringLiteral("speed"));

    tblRows->setCellWidget(row, Source, source);
    tblRows->setCellWidget(row, Message, message);
    tblRows->setCellWidget(row, Channel,
                           spinBox(1, 16, midiRow.channel, QStringLiteral("Channel")));
    tblRows->setCellWidget(row, Number, spinBox(0, 127, midiRow.number, QStringLiteral("Number")));
    tblRows->setCellWidget(row, Velocity, velocity);
    tblRows->setCellWidget(row, From, shareBox(midiRow.low, QStringLiteral("From")));
    tblRows->setCellWidget(row, To, shareBox(midiRow.high, QStringLiteral("To")));
    showWhatApplies(row);
    // Connected only after the values are set, so building a row does not call applyRows.
    for (auto *combo : {source, message})
        connect(combo, &QComboBox::currentIndexChanged, this, &FrmMidi::applyRows);
    for (int column : {Channel, Number, Velocity})
        connect(static_cast<QSpinBox *>(tblRows->cellWidget(row, column)), &QSpinBox::valueChanged,
                this, &FrmMidi::applyRows);
    for (int column : {From, To})
        connect(static_cast<QDoubleSpinBox *>(tblRows->cellWidget(row, column)),
                &QDoubleSpinBox::valueChanged, this, &FrmMidi::applyRows);
}

MidiRow FrmMidi::rowAt(int row) const
{
    MidiRow midiRow;
    midiRow.on = tblRows->item(row, On)->checkState() == Qt::Checked;
    midiRow.invert = tblRows->item(row, Invert)->checkState() == Qt::Checked;
    const auto *source = static_cast<QComboBox *>(tblRows->cellWidget(row, Source));
    // A QString payload can only come from a shape item.
    if (source->currentData().typeId() == QMetaType::QString) {
        midiRow.source = MidiRow::Shape;
        midiRow.shape = source->currentData().toString();
    } else {
        midiRow.source = source->currentData().toInt();
    }
    midiRow.message = MidiRow::Message(
        static_cast<QComboBox *>(tblRows->cellWidget(row, Message))->currentIndex());
    auto spin = [&](int column) {
        return static_cast<QSpinBox *>(tblRows->cellWidget(row, column))->value();
    };
    auto share = [&](int column) {
        return static_cast<QDoubleSpinBox *>(tblRows->cellWidget(row, column))->value();
    };
    midiRow.channel = spin(Channel);
    midiRow.number = spin(Number);
    midiRow.velocity = spin(Velocity);
    midiRow.low = share(From);
    midiRow.high = share(To);
    return midiRow;
}

// A velocity is a note's only, and pitch bend has no number.
void FrmMidi::showWhatApplies(int row)
{
    // A disabled box still holds its value, and rowAt reads it all the same.
    const auto message =
        static_cast<QComboBox *>(tblRows->cellWidget(row, Message))->currentIndex();
    tblRows->cellWidget(row, Velocity)->setEnabled(message == MidiRow::Note);
    tblRows->cellWidget(row, Number)->setEnabled(message != MidiRow::PitchBend);
}

void FrmMidi::applyRows()
{
    QList<MidiRow> rows;
    for (int row = 0; row < tblRows->rowCount(); ++row) {
        // Done first so that a change of message updates which boxes are enabled.
        showWhatApplies(row);
        MidiRow midiRow = rowAt(row);
        // A controller number past what the message carries is brought within it.
        if (midiRow.message == MidiRow::ControlChange14)
            midiRow.number = std::min(midiRow.number, 31);
        else if (midiRow.message == MidiRow::ControlChange)
            midiRow.number = std::min(midiRow.number, 119);
        // The first row that fails stops everything and no list is emitted. showState is not
        // called, so the message stays: the row at index 2 is named "Row 3".
        if (!midiRow.isValid()) {
            lblState->setText(QStringLiteral("Row %1 is not sent: its \"From\" must be below "
                                             "its \"To\".")
                                  .arg(row + 1));
            return;
        }
        rows << midiRow;
    }
    emit rowsChosen(rows);
    showState();
}

void FrmMidi::applySolo()
{
    // -1 means solo is off; with no row selected, currentRow is also -1.
    emit soloChosen(chkSolo->isChecked() ? tblRows->currentRow() : -1);
}

void FrmMidi::showSent()
{
    // Blocked so that setting a Sent cell's text does not reach applyRows through itemChanged.
    const QSignalBlocker blocker(tblRows);
    // Bounded by both counts, since the table and the output's rows can differ in length for a
    // moment.
    for (int row = 0; row < tblRows->rowCount() && row < m_output.rows().size(); ++row) {
        const int sent = m_output.lastSent(row);
        // A negative value means nothing has been sent for that row yet, and the cell shows a
        // dash.
        const QString text = sent < 0 ? QStringLiteral("–") : QString::number(sent);
        if (tblRows->item(row, Sent)->text() != text)
            tblRows->item(row, Sent)->setText(text);
    }
}
