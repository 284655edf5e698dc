#ifndef FRMMIDI_H
#define FRMMIDI_H

#include "midimapping.h"

#include <QDialog>
#include <QTimer>

class HandReading;
class MidiOutput;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The MIDI dialog: turns the hand's MIDI on and off, chooses where it goes and edits the
// table of what each source sends. The table applies as it is edited; File > Save keeps it
// for the glove, never the check box, which is clear at every start. Shows the output it is
// given, with each row's last value sent, and asks for what the user chose.
class FrmMidi : public QDialog
{
    Q_OBJECT

public:
    enum Column { On, Source, Message, Channel, Number, Velocity, From, To, Invert, Sent, Columns };

    FrmMidi(MidiOutput &output, const HandReading &reading);

    // Shows the dialog, or brings it to the front.
    void begin();
    // Shows whether MIDI can go out, where, and what is wrong.
    void showState();

    void chkSend_Click();

    QCheckBox *chkSend = nullptr;
    QComboBox *cboOutput = nullptr;
    QLabel *lblPort = nullptr;
    QTableWidget *tblRows = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdDefaults = nullptr;
    QCheckBox *chkSolo = nullptr;
    QLabel *lblState = nullptr;

signals:
    void midiRequested(bool on);
    void destinationChosen(const QString &name);
    void rowsChosen(const QList<MidiRow> &rows);
    // Only this row sends, or every row with -1.
    void soloChosen(int row);

private:
    void showRows(const QList<MidiRow> &rows);
    void setRow(int row, const MidiRow &midiRow);
    void showWhatApplies(int row);
    MidiRow rowAt(int row) const;
    void applyRows();
    void applySolo();
    void showDestinations();
    void showSent();

    MidiOutput &m_output;
    const HandReading &m_reading;
    // The values sent, read while the dialog is shown.
    QTimer m_sentTimer;
    int m_ticks = 0;
};

#endif // FRMMIDI_H
