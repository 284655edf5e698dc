#ifndef FRMSCOPE_H
#define FRMSCOPE_H

#include "framepacer.h"
#include "readinghistory.h"
#include "recordingloader.h"
#include "scopeplot.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

class HandReading;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSettings;
class QSpinBox;

// The scope: every channel of the glove over the last seconds, live; held still on Pause to
// be explored; or a whole recording opened in it. What it shows can be saved as a picture and
// its samples as a recording. It keeps the newest minute or so of readings while it is shown,
// and takes nothing while it is not.
class FrmScope : public QWidget
{
    Q_OBJECT

public:
    explicit FrmScope(const HandReading &reading);

    // Shows the window, or brings it to the front.
    void begin();
    // Takes a reading of the live glove; nothing while the window is hidden.
    void takeReading(const GloveReading &reading);

    // Starts reading a recording, to be shown instead of the live glove once read, or the
    // reason it cannot be read shown; read beside the glove, with a progress bar and Cancel
    // when it takes more than a moment. Live again with cmdPause.
    void openRecording(const QString &path);
    bool isOpeningRecording() const { return m_loader.isLoading(); }
    // The samples shown, as a recording; the picture, as PNG.
    bool saveSamples(const QString &path);
    bool savePicture(const QString &path);

    void cmdPause_Click();
    bool isPaused() const { return m_paused; }

    // Window length, units, channels shown and the window's place, under "Scope".
    void saveSettings(QSettings &settings) const;
    void loadSettings(const QSettings &settings);

    QPushButton *cmdPause = nullptr;
    QSpinBox *spnSeconds = nullptr;
    QComboBox *cboUnits = nullptr;
    QCheckBox *chkUnfiltered = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdSavePicture = nullptr;
    QPushButton *cmdSaveSamples = nullptr;
    std::array<QCheckBox *, ScopePlot::Channels> chkChannel{};
    ScopePlot *picScope = nullptr;
    QLabel *lblCursor = nullptr;
    QLabel *lblState = nullptr;
    QProgressBar *prgOpening = nullptr;
    QPushButton *cmdCancelOpening = nullptr;

signals:
    // A recording asked for is shown, or could not be (why is in lblState).
    void recordingOpened(bool opened);

public:
    // The live glove's newest readings, a little more than the longest window.
    static constexpr std::size_t LiveCapacity = 16384;

protected:
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void cmdOpen_Click();
    void cmdCancelOpening_Click();
    void showRecording(const QString &path, std::shared_ptr<const ReadingHistory> recording);
    void showOpeningFailed(const QString &why);
    void showOpeningProgress();
    void endOpening();
    void cmdSavePicture_Click();
    void cmdSaveSamples_Click();
    void showUnits();
    void followLive();
    void showState();
    void showPointedAt(double seconds);
    QString suggestedPath(const QString &suffix) const;

    const HandReading &m_reading;
    ReadingHistory m_live{LiveCapacity};
    // Held still on Pause, or a recording opened.
    std::shared_ptr<const ReadingHistory> m_held;
    RecordingLoader m_loader;
    // While a recording is read: its progress, shown once it takes more than a moment.
    QTimer m_openingProgress;
    int m_openingTicks = 0;
    QString m_recording;
    bool m_paused = false;
    QString m_folder;
    // Live, every frame moves the whole plot along in the X server, which is most of what the
    // scope costs: frames come as the picture moves by the same whole number of columns, as
    // few as keep to at most 20 a second (4 columns at the usual 10 s over 750 pixels), so
    // that it scrolls evenly. Paused, panning and zooming take up to 30.
    static constexpr double MostLiveFramesPerSecond = 20;
    static constexpr double MostFramesPerSecond = 30;
    FramePacer m_framePacer{this, int(MostFramesPerSecond)};
};

#endif // FRMSCOPE_H
