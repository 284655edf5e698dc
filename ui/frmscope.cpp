/*
 * Shows glove readings as a scrolling plot and lets the user pause, explore, open and save them.
 * The plot draws either m_live, which takeReading fills only while the dialog is visible, or
 * m_held, which is a copy of m_live taken on pause or a recording that m_loader reads and hands to
 * showRecording. m_paused says which one is shown: cmdPause_Click switches between them, and a
 * recording always arrives paused. event rations repaints through m_framePacer, whose live rate
 * followLive sets from the plot width and the seconds shown.
 */
#include "frmscope.h"

#include "handreading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A small square of the channel's colour, for its check box.
QIcon swatch(const QColor &colour)
{
    // The outline runs along the outermost pixels of the 12 by 12 fill, drawn with the painter's
    // default pen. The temporary painter ends with the statement, before the pixmap becomes an
    // icon.
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    QPainter(&pixmap).drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

QPushButton *newButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // The space bar pauses, whichever button was pressed last.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FrmScope::FrmScope(const HandReading &reading) : m_reading(reading)
{
    setObjectName(QStringLiteral("frmScope"));
    setWindowTitle(QStringLiteral("Scope"));
    setAcceptDrops(true);

    cmdPause = newButton("cmdPause", QStringLiteral("&Pause"), this);
    cmdPause->setToolTip(QStringLiteral("Hold the picture still (Space); samples keep flowing to "
                                        "everything else"));
    spnSeconds = new QSpinBox(this);
    spnSeconds->setObjectName(QStringLiteral("spnSeconds"));
    // followLive divides by this value, so the range starts at one second.
    spnSeconds->setRange(1, 60);
    spnSeconds->setValue(10);
    spnSeconds->setSuffix(QStringLiteral(" s"));
    spnSeconds->setAccessibleName(QStringLiteral("Seconds shown"));
    auto *lblSeconds = new QLabel(QStringLiteral("&Show the last"), this);
    lblSeconds->setBuddy(spnSeconds);
    cboUnits = new QComboBox(this);
    cboUnits->setObjectName(QStringLiteral("cboUnits"));
    // The order matters: showUnits, saveSettings and loadSettings all take index 1 as hand units
    // and any other index as raw.
    cboUnits->addItem(QStringLiteral("Raw (0–255)"));
    cboUnits->addItem(QStringLiteral("Hand (0–1)"));
    cboUnits->setToolTip(QStringLiteral("Raw: the bytes as they came.\nHand: what the bars and "
                                        "the hand show: calibrated where calibrated, filtered "
                                        "while the filter is on."));
    auto *lblUnits = new QLabel(QStringLiteral("&Units"), this);
    lblUnits->setBuddy(cboUnits);
    chkUnfiltered = new QCheckBox(QStringLiteral("U&nfiltered too"), this);
    chkUnfiltered->setObjectName(QStringLiteral("chkUnfiltered"));
    chkUnfiltered->setToolTip(QStringLiteral("Each hand channel also as it was before the "
                                             "filter, fainter"));
    cmdOpen = newButton("cmdOpen", QStringLiteral("&Open recording..."), this);
    cmdSavePicture = newButton("cmdSavePicture", QStringLiteral("Save p&icture..."), this);
    cmdSaveSamples = newButton("cmdSaveSamples", QStringLiteral("Save s&amples..."), this);
    cmdSaveSamples->setToolTip(QStringLiteral("The samples shown, as a recording"));

    auto *controls = new QHBoxLayout;
    controls->addWidget(cmdPause);
    controls->addSpacing(8);
    controls->addWidget(lblSeconds);
    controls->addWidget(spnSeconds);
    controls->addSpacing(8);
    controls->addWidget(lblUnits);
    controls->addWidget(cboUnits);
    controls->addWidget(chkUnfiltered);
    controls->addStretch(1);
    controls->addWidget(cmdOpen);
    controls->addWidget(cmdSavePicture);
    controls->addWidget(cmdSaveSamples);

    picScope = new ScopePlot(this);
    auto *legend = new QHBoxLayout;
    // One box per channel, kept in chkChannel by channel number; the settings refer to the
    // channels by channelName, not by position.
    for (int channel = 0; channel < ScopePlot::Channels; ++channel) {
        auto *box = new QCheckBox(ScopePlot::channelName(channel), this);
        box->setObjectName(QStringLiteral("chkChannel%1").arg(channel));
        box->setIcon(swatch(ScopePlot::channelColour(channel)));
        box->setChecked(true);
        box->setFocusPolicy(Qt::NoFocus);
        connect(box, &QCheckBox::toggled, this,
                [this, channel](bool on) { picScope->setChannelShown(channel, on); });
        legend->addWidget(box);
        chkChannel[std::size_t(channel)] = box;
    }
    legend->addStretch(1);

    lblCursor = new QLabel(this);
    lblCursor->setObjectName(QStringLiteral("lblCursor"));
    lblCursor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);

    prgOpening = new QProgressBar(this);
    prgOpening->setObjectName(QStringLiteral("prgOpening"));
    // The range is a thousand steps so that showOpeningProgress can show the loader's fraction in
    // steps of a tenth of a percent.
    prgOpening->setRange(0, 1000);
    prgOpening->setTextVisible(false);
    prgOpening->setAccessibleName(QStringLiteral("Recording read"));
    cmdCancelOpening = newButton("cmdCancelOpening", QStringLiteral("Cancel"), this);
    auto *state = new QHBoxLayout;
    state->addWidget(lblState, 1);
    state->addWidget(prgOpening);
    state->addWidget(cmdCancelOpening);
    prgOpening->hide();
    cmdCancelOpening->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(legend);
    layout->addWidget(picScope, 1);
    layout->addWidget(lblCursor);
    layout->addLayout(state);

    connect(cmdPause, &QPushButton::clicked, this, &FrmScope::cmdPause_Click);
    connect(new QShortcut(Qt::Key_Space, this), &QShortcut::activated, this,
            &FrmScope::cmdPause_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &FrmScope::cmdOpen_Click);
    connect(cmdCancelOpening, &QPushButton::clicked, this, &FrmScope::cmdCancelOpening_Click);
    connect(&m_loader, &RecordingLoader::loaded, this, &FrmScope::showRecording);
    // The failure's first argument is not used; only the reason reaches showOpeningFailed.
    connect(&m_loader, &RecordingLoader::failed, this,
            [this](const QString &, const QString &why) { showOpeningFailed(why); });
    // With a tick every 100 ms, the bar appears after about 300 ms of opening.
    m_openingProgress.setInterval(100);
    connect(&m_openingProgress, &QTimer::timeout, this, &FrmScope::showOpeningProgress);
    connect(cmdSavePicture, &QPushButton::clicked, this, &FrmScope::cmdSavePicture_Click);
    connect(cmdSaveSamples, &QPushButton::clicked, this, &FrmScope::cmdSaveSamples_Click);
    // A new span changes the pacing and the view only while live; followLive returns at once while
    // paused.
    connect(spnSeconds, &QSpinBox::valueChanged, this, &FrmScope::followLive);
    connect(cboUnits, &QComboBox::currentIndexChanged, this, &FrmScope::showUnits);
    connect(chkUnfiltered, &QCheckBox::toggled, picScope, &ScopePlot::setUnfilteredShown);
    // Dragging or zooming a live picture pauses it first, so exploring works on a held copy that
    // no longer scrolls.
    connect(picScope, &ScopePlot::exploreRequested, this, [this] {
        if (!m_paused)
            cmdPause_Click();
    });
    connect(picScope, &ScopePlot::pointedAt, this, &FrmScope::showPointedAt);
    connect(picScope, &ScopePlot::viewChanged, this, &FrmScope::showState);

    picScope->setHistory(&m_live);
    showUnits();
    followLive();
    // NaN means nothing is pointed at, so the label starts with its prompt.
    showPointedAt(qQNaN());
}

void FrmScope::begin()
{
    // Readings are dropped while the dialog is hidden, so a live history kept from an earlier
    // showing would jump over that gap; it restarts empty instead.
    if (!isVisible())
        m_live.clear();
    show();
    raise();
    activateWindow();
    // The plot takes focus so that its arrow and zoom keys work at once.
    picScope->setFocus();
}

void FrmScope::takeReading(const GloveReading &reading)
{
    if (!isVisible())
        return;
    // Readings are still taken while paused; the paused picture draws m_held, a separate copy, so
    // it does not change.
    m_live.take(reading);
    if (!m_paused)
        followLive();
}

void FrmScope::followLive()
{
    if (m_paused)
        return;
    const double seconds = spnSeconds->value();
    // The rate is chosen so that each frame scrolls by a whole number of columns. For example, 600
    // columns and 10 s make 60 columns a second; with a cap of, say, 25 frames, each frame moves
    // ceil(60 / 25) = 3 columns, so at most 20 frames a second are painted. Rounding up keeps the
    // rate at or below the cap.
    const double columnsPerSecond = picScope->plotWidth() / seconds;
    const double columnsPerFrame = std::ceil(columnsPerSecond / MostLiveFramesPerSecond);
    m_framePacer.setMostPerSecond(columnsPerSecond / columnsPerFrame);
    picScope->followNewest(seconds);
}

void FrmScope::cmdPause_Click()
{
    if (m_paused) {
        // Live again, from a pause or a recording.
        m_paused = false;
        // Dropping m_held lets go of the copy or recording, and clearing the name stops showState
        // reporting a recording.
        m_held.reset();
        m_recording.clear();
        picScope->setHistory(&m_live);
        picScope->setExplorable(false);
        followLive();
    } else {
        m_paused = true;
        m_framePacer.setMostPerSecond(MostFramesPerSecond);
        // make_shared copies m_live into a const history, so readings added to m_live later leave
        // the paused picture as it was.
        m_held = std::make_shared<const ReadingHistory>(m_live);
        picScope->setHistory(m_held.get());
        picScope->setExplorable(true);
    }
    // The button names what it will do: Live while paused, Pause while live.
    cmdPause->setText(m_paused ? QStringLiteral("&Live") : QStringLiteral("&Pause"));
    showState();
}

void FrmScope::openRecording(const QString &path)
{
    // Read on a thread of its own: a long recording takes seconds, and the glove is read here.
    m_loader.load(path, m_reading.calibration(), m_reading.filtering(), m_reading.handShapes());
    // Only the status line changes now; the picture and the paused state stay as they are until
    // showRecording or showOpeningFailed runs.
    lblState->setText(QStringLiteral("Opening %1...").arg(QFileInfo(path).fileName()));
    m_openingTicks = 0;
    m_openingProgress.start();
}

void FrmScope::showOpeningProgress()
{
    // Shown only when it takes more than a moment, so that a short one does not flicker.
    if (++m_openingTicks >= 3) {
        // The loader's fraction is scaled to the bar's range, so 0.4567 becomes 457.
        prgOpening->setValue(int(std::lround(m_loader.progress() * 1000)));
        prgOpening->show();
        cmdCancelOpening->show();
    }
}

void FrmScope::cmdCancelOpening_Click()
{
    m_loader.cancel();
    // An empty reason makes showOpeningFailed restore the usual status instead of showing an
    // error.
    showOpeningFailed(QString());
}

void FrmScope::endOpening()
{
    // Success, failure and cancel all pass through here, so the bar and the Cancel button are
    // hidden on every outcome.
    m_openingProgress.stop();
    prgOpening->hide();
    cmdCancelOpening->hide();
}

void FrmScope::showOpeningFailed(const QString &why)
{
    endOpening();
    if (why.isEmpty())
        showState();
    else
        lblState->setText(QStringLiteral("Cannot open %1").arg(QDir::toNativeSeparators(why)));
    // Emitted on failure and on cancel alike; the picture shown before the open is kept.
    emit recordingOpened(false);
}

void FrmScope::showRecording(const QString &path, std::shared_ptr<const ReadingHistory> recording)
{
    endOpening();
    // This folder becomes the starting place for later Open and Save dialogs.
    m_folder = QFileInfo(path).absolutePath();
    m_paused = true;
    m_framePacer.setMostPerSecond(MostFramesPerSecond);
    // The recording replaces any paused copy; pressing Live later drops it and returns to m_live.
    m_held = std::move(recording);
    m_recording = QFileInfo(path).fileName();
    cmdPause->setText(QStringLiteral("&Live"));
    picScope->setHistory(m_held.get());
    picScope->setExplorable(true);
    picScope->showAll();
    showState();
    emit recordingOpened(true);
}

void FrmScope::showState()
{
    const ReadingHistory *shown = picScope->history();
    // Counts the samples inside the view, both ends included: first is the first sample at or
    // after the view's start, last the last at or before its end, so 10 and 14 give 5. A view
    // falling between two samples leaves last below first, and the count is 0; no last also gives
    // 0.
    const auto shownCount = [&] {
        const std::size_t first = shown->firstAtOrAfter(picScope->viewFrom());
        const auto last = shown->lastAtOrBefore(picScope->viewTo());
        return last && *last >= first ? *last - first + 1 : 0;
    };
    QString text;
    // A recording takes precedence over the pause text. Its length is the time of its last sample
    // to one decimal, or 0.0 when it is empty. While live, the text stays empty and the line is
    // cleared.
    if (!m_recording.isEmpty())
        text = QStringLiteral("%1: %2 samples, %3 s; %4 shown")
                   .arg(m_recording)
                   .arg(shown->size())
                   .arg(shown->isEmpty() ? 0.0 : shown->secondsAt(shown->size() - 1), 0, 'f', 1)
                   .arg(shownCount());
    else if (m_paused)
        text = QStringLiteral("Paused: %1 samples shown. Drag or use the arrow keys to move, the "
                              "wheel or + and - to zoom, Home for all; Space for live")
                   .arg(shownCount());
    lblState->setText(text);
}

void FrmScope::showPointedAt(double seconds)
{
    // NaN, or a time with nothing to read, leaves the prompt.
    const QString reading = std::isnan(seconds) ? QString() : picScope->readingAt(seconds);
    lblCursor->setText(reading.isEmpty() ? QStringLiteral("Point at the picture to read it")
                                         : reading);
    // Mirrors the text so that screen readers get the current reading.
    lblCursor->setAccessibleDescription(lblCursor->text());
}

void FrmScope::showUnits()
{
    const bool hand = cboUnits->currentIndex() == 1;
    picScope->setUnits(hand ? ScopePlot::Units::Hand : ScopePlot::Units::Raw);
    // The unfiltered traces are offered only in hand units; in raw units the box is disabled but
    // keeps its tick.
    chkUnfiltered->setEnabled(hand);
}

QString FrmScope::suggestedPath(const QString &suffix) const
{
    // The last folder used, or Documents before any; the name is "scope-", then the current date
    // and time as yyyyMMdd-HHmmss, then the suffix.
    const QString folder = m_folder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : m_folder;
    return QDir(folder).filePath(
        QStringLiteral("scope-%1.%2")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")), suffix));
}

void FrmScope::cmdOpen_Click()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open a recording"),
        m_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                           : m_folder,
        QStringLiteral("Recordings (*.csv);;All files (*)"));
    // An empty path means the dialog was cancelled; m_folder changes only once the recording has
    // loaded.
    if (!path.isEmpty())
        openRecording(path);
}

bool FrmScope::saveSamples(const QString &path)
{
    const ReadingHistory *shown = picScope->history();
    // Uses the same inclusive range that showState counts, so the file holds exactly the samples
    // in view.
    const std::size_t first = shown->firstAtOrAfter(picScope->viewFrom());
    const auto last = shown->lastAtOrBefore(picScope->viewTo());
    QString error;
    if (!last || *last < first) {
        lblState->setText(QStringLiteral("Not saved: no samples are shown"));
        return false;
    }
    if (!shown->saveRecording(path, first, *last, &error)) {
        lblState->setText(QStringLiteral("Not saved: %1").arg(QDir::toNativeSeparators(error)));
        return false;
    }
    lblState->setText(QStringLiteral("Saved %1 samples to %2")
                          .arg(*last - first + 1)
                          .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool FrmScope::savePicture(const QString &path)
{
    // grab renders the plot widget as it is now, and the file is written as PNG whatever its
    // extension.
    if (!picScope->grab().save(path, "PNG")) {
        lblState->setText(
            QStringLiteral("Not saved: cannot write %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    lblState->setText(
        QStringLiteral("Saved the picture to %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void FrmScope::cmdSaveSamples_Click()
{
    // What is shown is what is saved: a live picture holds still first.
    if (!m_paused)
        cmdPause_Click();
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save the samples shown"), suggestedPath(QStringLiteral("csv")),
        QStringLiteral("Recordings (*.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    // The folder is remembered even if the save then fails.
    m_folder = QFileInfo(path).absolutePath();
    saveSamples(path);
}

void FrmScope::cmdSavePicture_Click()
{
    // Pausing first, as for the samples, keeps the picture from scrolling before it is grabbed.
    if (!m_paused)
        cmdPause_Click();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the picture"),
                                                      suggestedPath(QStringLiteral("png")),
                                                      QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    m_folder = QFileInfo(path).absolutePath();
    savePicture(path);
}

void FrmScope::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Accepted only when the first dragged item is a local file; a drop opens only that first
    // file.
    if (!urls.isEmpty() && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void FrmScope::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile()) {
        event->acceptProposedAction();
        openRecording(urls.front().toLocalFile());
    }
}

bool FrmScope::event(QEvent *event)
{
    // Only update requests are paced: when the pacer refuses, returning true treats the request as
    // handled without painting, so a fast burst of readings paints no faster than the pacer
    // allows. All other events go straight to the base class.
    if (event->type() != QEvent::UpdateRequest)
        return QWidget::event(event);
    // At most one frame per refresh of the screen, however fast the glove sends.
    if (!m_framePacer.mayPaintNow())
        return true;
    // The live view scrolls here, once per painted frame rather than once per reading.
    if (!m_paused)
        picScope->scrollToNewest();
    const bool handled = QWidget::event(event);
    m_framePacer.framePainted({});
    return handled;
}

void FrmScope::saveSettings(QSettings &settings) const
{
    settings.beginGroup(QStringLiteral("Scope"));
    settings.setValue(QStringLiteral("Seconds"), spnSeconds->value());
    // Units are stored as words rather than an index. Channels are stored as the comma-joined
    // names of the ticked channels, empty when none is ticked.
    settings.setValue(QStringLiteral("Units"), cboUnits->currentIndex() == 1
                                                   ? QStringLiteral("hand")
                                                   : QStringLiteral("raw"));
    settings.setValue(QStringLiteral("Unfiltered"), chkUnfiltered->isChecked());
    QStringList shown;
    for (int channel = 0; channel < ScopePlot::Channels; ++channel)
        if (chkChannel[std::size_t(channel)]->isChecked())
            shown << ScopePlot::channelName(channel);
    settings.setValue(QStringLiteral("Channels"), shown.join(QLatin1Char(',')));
    settings.setValue(QStringLiteral("Geometry"), saveGeometry());
    settings.endGroup();
}

void FrmScope::loadSettings(const QSettings &settings)
{
    const auto value = [&](const char *key) {
        // settings is const, so beginGroup cannot be called and each key carries the Scope/ prefix
        // instead.
        return settings.value(QStringLiteral("Scope/") + QLatin1String(key));
    };
    // What is missing or garbled keeps its default.
    bool ok = false;
    // Only a number is taken, and the spin box clamps it to 1 to 60.
    if (const int seconds = value("Seconds").toInt(&ok); ok)
        spnSeconds->setValue(seconds);
    // Any value but "hand", a missing one included, selects raw units; a missing Unfiltered reads
    // as off.
    cboUnits->setCurrentIndex(value("Units").toString() == QLatin1String("hand") ? 1 : 0);
    chkUnfiltered->setChecked(value("Unfiltered").toBool());
    // Without the key all channels stay ticked. With it, a channel is ticked only if it is named,
    // so a saved empty list unticks them all.
    if (value("Channels").isValid()) {
        const QStringList shown =
            value("Channels").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int channel = 0; channel < ScopePlot::Channels; ++channel)
            chkChannel[std::size_t(channel)]->setChecked(
                shown.contains(ScopePlot::channelName(channel)));
    }
    // An empty or missing geometry leaves the window where Qt places it.
    if (const QByteArray geometry = value("Geometry").toByteArray(); !geometry.isEmpty())
        restoreGeometry(geometry);
}
