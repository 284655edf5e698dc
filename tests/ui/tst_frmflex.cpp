// The main window's layout, menus and sample presentation, on the offscreen platform.
#include "handframe.h"
#include "panelframe.h"
#include "samplepresentation.h"
#include "testlink.h"
#include "twips.h"
#include "uitest.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <thread>

// Registering the type lets presentsASample_data use GloveSample as a test-data column and lets
// QFETCH read it back.
Q_DECLARE_METATYPE(GloveSample)

namespace {

// Gathers each action's text in menu order, ampersands included, so a comparison checks both the
// order of entries and their mnemonics.
QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// The eight readouts come in the same order as a GloveSample's fields: thumb, index, middle, ring,
// roll, pitch, input 1, input 2. presentsASample can therefore compare them position by position
// with the sample it presented.
QStringList readouts()
{
    QStringList texts;
    for (const QLabel *label :
         {frmFlex()->lblRawDataThumb, frmFlex()->lblRawDataIndex, frmFlex()->lblRawDataMiddle,
          frmFlex()->lblRawDataRing, frmFlex()->lblRawDataRoll, frmFlex()->lblRawDataPitch,
          frmFlex()->lblRawDataInput1, frmFlex()->lblRawDataInput2})
        texts << label->text();
    return texts;
}

// The window as it was last flushed to the screen, which the offscreen platform keeps.
QImage onScreen(const QWidget *control)
{
    // Grabs the whole top-level window from its screen, then crops out the control's rectangle,
    // mapped from its parent chain into window coordinates.
    const QWidget *window = control->window();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    // Both sides of every comparison are converted to RGB32, so that a difference in pixel format
    // alone cannot make them unequal.
    return shown.copy(QRect(control->mapTo(window, QPoint()), control->size()))
        .convertToFormat(QImage::Format_RGB32);
}

// True when the screen holds exactly what the control would paint now. Suppose a readout's text
// has changed but no frame has flushed it: grab() renders the new text while the screen still
// shows the old, and this returns false.
bool showsItsState(QWidget *control)
{
    return onScreen(control) == control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Bars in finger order, thumb to pinky. In the samples used here the pinky bar repeats the ring
// value, e.g. ring 200 gives {…, 200, 200}.
QList<int> barValues()
{
    const FrmFlex *f = frmFlex();
    return {f->prgThumb->value(), f->prgIndex->value(), f->prgMiddle->value(), f->prgRing->value(),
            f->prgPinky->value()};
}

// Counts the paint events a set of widgets receive while it lives.
struct PaintCounter : QObject
{
    // Accumulates over every widget passed in. Tests therefore compare it with zero, or with a
    // multiple of the number of frames painted.
    int paints = 0;
    // Filters each widget's events through this object for as long as the counter lives.
    explicit PaintCounter(std::initializer_list<QWidget *> widgets)
    {
        for (QWidget *w : widgets)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A bool converts to 0 or 1, so only Paint events add to the count.
        paints += event->type() == QEvent::Paint;
        // Returning false passes every event on, so the widgets paint exactly as they would
        // without the counter.
        return false;
    }
};

} // namespace

class TestFrmFlex : public QObject
{
    Q_OBJECT

    PseudoTerminal com1;
    // startApplication receives both terminals; showsWhatArrivesOnTheLine writes packets to com1.
    PseudoTerminal com2;
    // cleanup requires exits.calls to stay 0 after every test.
    ExitRecord exits;

private slots:
    // The application starts once, and every test then shares the same main window. State carries
    // over from one test to the next, such as the hand position or a checked menu entry.
    void initTestCase()
    {
        startApplication(com1, com2, exits);
        QVERIFY(QTest::qWaitForWindowExposed(frmFlex()));
    }
    // Runs after each test: no unexpected top-level window may remain open, and nothing may have
    // asked the application to exit.
    void cleanup()
    {
        QCOMPARE(strayWindows(), QStringList());
        QCOMPARE(exits.calls, 0);
    }

    // Runs first: nothing has been presented yet.
    void startsEmptyOnComPort1()
    {
        // Before any sample, each readout holds an empty string rather than "0", and every bar is
        // at 0.
        QCOMPARE(readouts(), QStringList(8, QString()));
        QCOMPARE(barValues(), QList<int>(5, 0));
        // 1470 and 1365 twips are the 98 and 91 pixels of fraHand's row in
        // placesEveryControlOnTheTwipsGrid, at 15 twips per pixel.
        QCOMPARE(frmFlex()->fraHand->leftTwips(), 1470.0);
        QCOMPARE(frmFlex()->fraHand->topTwips(), 1365.0);
        QVERIFY(!frmFlex()->mnuOptionsFilter->isChecked());
        QCOMPARE(frmFlex()->windowTitle(), QStringLiteral("Vantrel Software"));
        QCOMPARE(frmFlex()->StatusBar1->findChild<QLabel *>()->text(),
                 QStringLiteral("Vantrel Version 0.1"));

        // The port settings window exists, hidden, with COM1 chosen and open.
        QVERIFY(!frmComPort()->isVisible());
        QVERIFY(frmComPort()->optComm1->isChecked());
        QVERIFY(!frmComPort()->optComm2->isChecked());
        // The comm object reports port 1 open, and com1 sees its device opened, which ties that
        // port to the first terminal.
        QVERIFY(frmComPort()->comm().PortOpen());
        QCOMPARE(frmComPort()->comm().CommPort(), 1);
        QVERIFY(com1.isDeviceOpen());
    }

    // Each row's tag is a child's objectName. The rectangle is the child's geometry in pixels,
    // relative to its own parent. For example, fraHand's 98,91 sits inside fraAccel, and Shape1's
    // 14,3 sits inside fraHand.
    void placesEveryControlOnTheTwipsGrid_data()
    {
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("ToolBar1") << QRect(0, 0, 584, 28);
        QTest::newRow("fraFlex") << QRect(21, 42, 241, 209);
        QTest::newRow("fraAccel") << QRect(315, 42, 241, 209);
        QTest::newRow("fraRawData") << QRect(21, 273, 400, 78);
        QTest::newRow("cmdExit") << QRect(448, 315, 97, 33);
        QTest::newRow("StatusBar1") << QRect(0, 366, 584, 20);
        QTest::newRow("prgThumb") << QRect(40, 88, 25, 89);
        QTest::newRow("prgIndex") << QRect(72, 56, 25, 121);
        QTest::newRow("prgMiddle") << QRect(104, 24, 25, 153);
        QTest::newRow("prgRing") << QRect(136, 48, 25, 129);
        QTest::newRow("prgPinky") << QRect(168, 72, 25, 105);
        QTest::newRow("fraHand") << QRect(98, 91, 45, 40);
        QTest::newRow("Shape1") << QRect(14, 3, 5, 17);
        QTest::newRow("Shape2") << QRect(20, 3, 5, 17);
        QTest::newRow("Shape3") << QRect(26, 3, 5, 17);
        QTest::newRow("Shape4") << QRect(32, 3, 5, 17);
        QTest::newRow("shpPalm") << QRect(14, 19, 23, 17);
        QTest::newRow("Shape5") << QRect(2, 25, 13, 7);
        QTest::newRow("Label1") << QRect(7, 21, 36, 15);
        QTest::newRow("lblRawDataThumb") << QRect(7, 42, 36, 22);
        QTest::newRow("Label2") << QRect(56, 21, 29, 15);
        QTest::newRow("lblRawDataIndex") << QRect(56, 42, 36, 22);
        // The lower-case tag matches this one caption's object name, which findChild compares
        // exactly.
        QTest::newRow("label3") << QRect(105, 21, 36, 15);
        QTest::newRow("lblRawDataMiddle") << QRect(105, 42, 36, 22);
        QTest::newRow("Label4") << QRect(154, 21, 29, 15);
        QTest::newRow("lblRawDataRing") << QRect(154, 42, 36, 22);
        QTest::newRow("Label5") << QRect(203, 21, 29, 15);
        QTest::newRow("lblRawDataRoll") << QRect(203, 42, 36, 22);
        QTest::newRow("Label6") << QRect(252, 21, 36, 15);
        QTest::newRow("lblRawDataPitch") << QRect(252, 42, 36, 22);
        QTest::newRow("Label7") << QRect(301, 21, 36, 15);
        QTest::newRow("lblRawDataInput1") << QRect(301, 42, 36, 22);
        QTest::newRow("Label8") << QRect(350, 21, 36, 15);
        QTest::newRow("lblRawDataInput2") << QRect(350, 42, 36, 22);
    }
    void placesEveryControlOnTheTwipsGrid()
    {
        QFETCH(QRect, pixels);
        // findChild searches all descendants, so controls nested inside frames, and shapes inside
        // fraHand, are found from the main window.
        const QWidget *control = frmFlex()->findChild<QWidget *>(QTest::currentDataTag());
        QVERIFY(control);
        QCOMPARE(control->geometry(), pixels);
    }

    void drawsTheWindowAsLaidOut()
    {
        const FrmFlex *f = frmFlex();
        // At 584 by 386, the status bar's row (y 366, height 20) ends exactly at the bottom edge.
        QCOMPARE(f->centralWidget()->size(), QSize(584, 386));
        QCOMPARE(f->centralWidget()->palette().color(QPalette::Window), QColor(128, 128, 128));
        QCOMPARE(f->cmdExit->text(), QStringLiteral("Exit"));
        QCOMPARE(f->cmdExit->palette().color(QPalette::Button), QColor(255, 255, 0));
        QVERIFY(f->ToolBar1->actions().isEmpty());

        for (const QGroupBox *frame : {f->fraFlex, f->fraAccel, f->fraRawData}) {
            const QFontInfo caption(frame->font());
            // The failure message names the font family actually matched, since a fixed-pitch
            // family may be missing on the test machine.
            QVERIFY2(caption.fixedPitch(), qPrintable(caption.family()));
            QVERIFY(caption.bold());
            QCOMPARE(frame->palette().color(QPalette::Window), QColor(128, 128, 128));
        }
        QCOMPARE(f->fraFlex->title(), QStringLiteral("Flex Sensors"));
        QCOMPARE(f->fraAccel->title(), QStringLiteral("Pitch/Roll"));
        QCOMPARE(f->fraRawData->title(), QStringLiteral("Raw Data"));
        // Readouts use a proportional font, unlike the frame captions.
        QVERIFY(!QFontInfo(f->lblRawDataThumb->font()).fixedPitch());

        const QStringList captions = {"Thumb", "Index", "Middle",  "Ring",
                                      "Roll",  "Pitch", "Input 1", "Input 2"};
        for (int i = 0; i < 8; ++i) {
            // Captions are named Label1 to Label8 except the third, named "label3". So i == 2
            // picks that name, and i == 3 gives "Label4", captioned "Ring".
            const auto *caption = f->fraRawData->findChild<QLabel *>(
                i == 2 ? QStringLiteral("label3") : QStringLiteral("Label%1").arg(i + 1));
            QCOMPARE(caption->text(), captions[i]);
            QCOMPARE(caption->alignment(), Qt::AlignCenter);
        }
        QCOMPARE(f->lblRawDataInput2->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(f->lblRawDataInput2->frameShape(), QFrame::Box);

        for (const QProgressBar *bar :
             {f->prgThumb, f->prgIndex, f->prgMiddle, f->prgRing, f->prgPinky}) {
            QCOMPARE(bar->orientation(), Qt::Vertical);
            QVERIFY(!bar->invertedAppearance()); // fills from the bottom up
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 256);
            // Every bar's bottom edge lands on the same line: twips(2655) is 177 pixels, and
            // prgThumb's 88 + 89 reaches it. The bars' differing heights therefore differ only at
            // the top.
            QCOMPARE(bar->geometry().bottom() + 1, twips(2655));
        }

        // Every one of the six hand shapes must exist inside fraHand and share one skin fill.
        for (const char *name : {"Shape1", "Shape2", "Shape3", "Shape4", "shpPalm", "Shape5"}) {
            const auto *shape = f->fraHand->findChild<HandShape *>(QLatin1String(name));
            QVERIFY(shape);
            QCOMPARE(shape->fillColour(), QColor(255, 224, 192));
        }
        QCOMPARE(f->fraHand->findChild<HandShape *>("Shape1")->kind(), HandShape::Rectangle);
        QCOMPARE(f->fraHand->findChild<HandShape *>("shpPalm")->kind(),
                 HandShape::RoundedRectangle);

        // Worn on the left, the hand is drawn mirrored: the thumb on the other side.
        const auto *thumb = f->fraHand->findChild<HandShape *>("Shape5");
        const QRect right = thumb->geometry();
        frmFlex()->showLeftHand(true);
        // The mirrored x is width − right − 1. With Shape5 at x 2 and width 13 in the 45-pixel
        // frame, right is 14, so it moves to 45 − 14 − 1 = 30. The y and size are unchanged.
        QCOMPARE(thumb->geometry(), QRect(f->fraHand->width() - right.right() - 1, right.y(),
                                          right.width(), right.height()));
        QVERIFY(f->mnuOptionsLeftHand->isChecked());
        // Switching back restores the exact right-hand geometry, so later tests see the default
        // layout.
        frmFlex()->showLeftHand(false);
        QCOMPARE(thumb->geometry(), right);
    }

    void framesDrawAsTheStylesGroupBox()
    {
        // The frames repaint parts of themselves from a picture of themselves; a part must look
        // as the style draws a group box, also after the frame's size or font changed.
        QWidget window;
        // Both frames get the same caption, font, background and size, so any pixel difference
        // comes only from how the panel paints.
        PanelFrame panel(QStringLiteral("Pitch/Roll"), &window);
        QGroupBox plain(QStringLiteral("Pitch/Roll"), &window);
        for (QGroupBox *frame : {static_cast<QGroupBox *>(&panel), &plain}) {
            frame->setFont(Look::frameCaptionFont());
            Look::setBackground(frame, Look::Grey);
            frame->resize(241, 209);
        }
        // A part repainted shows the pixels the whole frame had: the first time as the style
        // draws it, then from the picture drawn meanwhile.
        const auto looksTheSame = [&] {
            const QImage whole = plain.grab().toImage();
            const QRect corner(0, 0, 60, 30); // the caption and the frame's corner
            // A 3-pixel row across the middle crosses both side edges of the frame, away from the
            // caption.
            const QRect strip(0, panel.height() / 2, panel.width(), 3);
            // The full grab is taken before any partial repaint, so it compares the panel's own
            // whole painting.
            bool same = panel.grab().toImage() == whole;
            for (int pass = 0; pass < 2; ++pass) {
                same = same && panel.grab(corner).toImage() == whole.copy(corner) &&
                       panel.grab(strip).toImage() == whole.copy(strip);
                // Events posted by the first pass's grabs are handled before the second pass, so
                // the second pass paints from whatever picture they left.
                QCoreApplication::processEvents();
            }
            return same;
        };
        QVERIFY(looksTheSame());
        // Each change of size, then of font, must leave the partial repaints matching the plain
        // group box again.
        panel.resize(300, 120);
        plain.resize(300, 120);
        QVERIFY(looksTheSame());
        panel.setFont(Look::defaultFont());
        plain.setFont(Look::defaultFont());
        QVERIFY(looksTheSame());
    }

    void stretchesOnlyTheToolbarAndStatusBar()
    {
        FrmFlex *f = frmFlex();
        const QSize before = f->size();
        const QRect exitButton = f->cmdExit->geometry();
        const QRect accel = f->fraAccel->geometry();
        // Growing by 100 by 60 should make the central widget 684 by 446.
        f->resize(before + QSize(100, 60));
        // Layout settles through events, hence the retrying comparison.
        QTRY_COMPARE(f->centralWidget()->size(), QSize(684, 446));
        QCOMPARE(f->ToolBar1->geometry(), QRect(0, 0, 684, 28));
        // The status bar follows the bottom edge: 446 − 20 = 426.
        QCOMPARE(f->StatusBar1->geometry(), QRect(0, 426, 684, 20));
        // Fixed controls keep their pixel geometry; only the toolbar and status bar widen.
        QCOMPARE(f->cmdExit->geometry(), exitButton);
        QCOMPARE(f->fraAccel->geometry(), accel);
        f->resize(before);
        // Restores the original size and waits for the status bar to return to its row at 366,
        // before later tests measure the screen.
        QTRY_COMPARE(f->StatusBar1->geometry(), QRect(0, 366, 584, 20));
    }

    void hasTheFiveMenus()
    {
        const FrmFlex *f = frmFlex();
        QStringList titles;
        // The menu bar's actions carry the menu titles in bar order.
        for (const QAction *action : f->menuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"File", "Calibration", "Recognition", "Options", "About"}));
        QCOMPARE(entryTexts(f->mnuFile), (QStringList{"S&ave", "E&xit"}));
        QCOMPARE(entryTexts(f->mnuCalibration), (QStringList{"User Cal", "&Mouse", "J&oystick"}));
        // The specification's entries first; the scope's and MIDI's come after them.
        QCOMPARE(entryTexts(f->mnuRecognition),
                 (QStringList{"Set Gestures", "Data Logging", "S&cope"}));
        QCOMPARE(entryTexts(f->mnuOptions),
                 (QStringList{"Force &Feedback", "Com &Port", "Filter On/Off", "&MIDI...",
                              "&Both Gloves", "&Left Hand"}));
        QCOMPARE(entryTexts(f->mnuAbout), QStringList{"About &Vantrel"});

        QCOMPARE(f->mnuFileSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(f->mnuFileExit->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
        QVERIFY(!f->mnuOptionsFFeedback->isEnabled());
        QVERIFY(f->mnuOptionsFilter->isCheckable());
        for (const QMenu *menu :
             {f->mnuFile, f->mnuCalibration, f->mnuRecognition, f->mnuOptions, f->mnuAbout}) {
            for (const QAction *action : menu->actions()) {
                // Every entry has an object name, so tests can find any of them with findChild.
                QVERIFY(!action->objectName().isEmpty());
                // The force-feedback entry is the only disabled one.
                QCOMPARE(action->isEnabled(), action != f->mnuOptionsFFeedback);
                // Exactly three entries are checkable: Filter, Both Gloves and Left Hand.
                QCOMPARE(action->isCheckable(), action == f->mnuOptionsFilter ||
                                                    action == f->mnuOptionsBothGloves ||
                                                    action == f->mnuOptionsLeftHand);
            }
        }
    }

    void entriesWithoutAnActionDoNothing()
    {
        // Known readouts first, so any change caused by the triggered entries would show.
        ShowGloveSample({1, 2, 3, 4, 5, 6, 7, 8});
        const QStringList shown = readouts();
        for (const char *name : {"mnuOptionsFFeedback"})
            frmFlex()->findChild<QAction *>(QLatin1String(name))->trigger();
        // Lets any queued handler run before the checks.
        QCoreApplication::processEvents();

        // The readouts, the filter mark, the open port and the visible window are all unchanged
        // after triggering.
        QCOMPARE(readouts(), shown);
        QVERIFY(!frmFlex()->mnuOptionsFilter->isChecked());
        QVERIFY(frmComPort()->comm().PortOpen());
        QVERIFY(frmFlex()->isVisible());
    }

    void filterTogglesItsCheckMarkAndLeavesTheReadoutsRaw()
    {
        QAction *filter = frmFlex()->mnuOptionsFilter;
        ShowGloveSample({9, 9, 9, 9, 9, 9, 9, 9});
        // trigger() on a checkable action flips its check mark.
        filter->trigger();
        QVERIFY(filter->isChecked());
        ShowGloveSample({10, 20, 30, 40, 50, 60, 70, 80});
        // With the filter on, readouts still show the raw values.
        QCOMPARE(readouts(), (QStringList{"10", "20", "30", "40", "50", "60", "70", "80"}));
        // The pinky bar repeats ring's 40.
        QCOMPARE(barValues(), (QList<int>{10, 20, 30, 40, 40}));
        filter->trigger();
        QVERIFY(!filter->isChecked());

        // The handler is the toggle; a choice runs it once.
        frmFlex()->mnuOptionsFilter_Click();
        QVERIFY(filter->isChecked());
        // The second call leaves the filter off, as later tests expect.
        frmFlex()->mnuOptionsFilter_Click();
        QVERIFY(!filter->isChecked());
    }

    void paintingKeepsUpWithABurst()
    {
        // A backlog worked off: 200 samples back to back. Every one is presented, frames
        // are painted at most once per refresh, and the last sample is on screen with the
        // frame that follows it, which is due within a refresh and a quarter.
        FrmFlex *f = frmFlex();
        FramePacer &pacer = f->framePacer();
        // The interval is rounded up to whole milliseconds. For example, 16,666,667 ns gives
        // (16,666,667 + 999,999) / 1,000,000 = 17 ms.
        const qint64 intervalMs = (pacer.intervalNs() + 999999) / 1000000;
        // Multiplying before dividing keeps the quarter exact. With the interval above, 20,833,333
        // ns rounds up to 21 ms.
        const qint64 latestMs = (pacer.intervalNs() * 5 / 4 + 999999) / 1000000;
        ShowGloveSample({0, 0, 0, 0, 40, 50, 7, 0}); // the hand stays here
        // A value of −1 means no frame waits, so the burst starts from an idle pacer.
        QTRY_COMPARE(pacer.nextFrameInMs(), -1);
        const int framesBefore = pacer.framesPainted();
        const auto presentedBefore = samplesPresented();
        QElapsedTimer burst;
        burst.start();
        for (int i = 0; i < 200; ++i) {
            const auto v = std::uint8_t(i);
            // Roll, pitch and input 1 stay at 40, 50 and 7, so only fingers and input 2 change
            // during the burst.
            ShowGloveSample({v, v, v, v, 40, 50, 7, v});
        }
        const qint64 took = burst.elapsed();
        QCOMPARE(samplesPresented() - presentedBefore, 200u);
        // At most one frame per whole interval elapsed, plus one. A 50 ms burst at 17 ms allows 50
        // / 17 + 1 = 3 frames.
        QVERIFY(pacer.framesPainted() - framesBefore <= took / intervalMs + 1);
        QVERIFY(pacer.nextFrameInMs() <= latestMs);

        // Waits for the frame after the burst to reach the screen.
        QTRY_VERIFY(showsItsState(f->lblRawDataInput2));
        QVERIFY(showsItsState(f->lblRawDataThumb));
        QVERIFY(showsItsState(f->prgMiddle));
        // The last sample written was i = 199.
        QCOMPARE(f->lblRawDataInput2->text(), QStringLiteral("199"));

        // The hand alone moving: it too reaches the screen with the next frame.
        ShowGloveSample({199, 199, 199, 199, 90, 80, 7, 199});
        QVERIFY(pacer.nextFrameInMs() <= latestMs);
        // placement() is where the hand should be; pos() catches up once the frame is painted.
        QTRY_COMPARE(f->fraHand->pos(), f->fraHand->placement());
        QVERIFY(showsItsState(f->fraAccel));
    }

    void aDueFramePaintsWithTheNextSample()
    {
        // A frame put off is painted as the first sample after its interval began is written,
        // in the same pass, not by its timer later; that frame shows the sample.
        FrmFlex *f = frmFlex();
        FramePacer &pacer = f->framePacer();
        ShowGloveSample({30, 30, 30, 30, 40, 50, 7, 30});
        // Starts from an idle pacer.
        QTRY_COMPARE(pacer.nextFrameInMs(), -1);
        // That frame may have been painted a moment ago.
        std::this_thread::sleep_for(std::chrono::nanoseconds(pacer.intervalNs()));
        int frames = pacer.framesPainted();
        ShowGloveSample({31, 31, 31, 31, 40, 50, 7, 31}); // long after that frame: painted now
        // Exactly one frame, painted inside the ShowGloveSample call itself.
        QCOMPARE(pacer.framesPainted(), frames + 1);
        ShowGloveSample({32, 32, 32, 32, 40, 50, 7, 32}); // too soon after this one
        frames = pacer.framesPainted();
        // A non-negative value means a frame is now scheduled and waiting.
        QVERIFY(pacer.nextFrameInMs() >= 0);
        std::this_thread::sleep_for(std::chrono::nanoseconds(pacer.intervalNs()));
        // With the loop blocked by the sleep, the waiting frame's timer could not fire.
        QCOMPARE(pacer.framesPainted(), frames); // nothing ran meanwhile
        ShowGloveSample({33, 33, 33, 33, 40, 50, 7, 33});
        // The waiting frame is painted by the next sample's call, which also clears the schedule.
        QCOMPARE(pacer.framesPainted(), frames + 1);
        QCOMPARE(pacer.nextFrameInMs(), -1);
        QVERIFY(showsItsState(f->lblRawDataInput2));
        QVERIFY(showsItsState(f->prgThumb));
        QCOMPARE(f->lblRawDataInput2->text(), QStringLiteral("33"));
    }

    void aFrameAfterABurstShowsTheLastSampleAlone()
    {
        // Samples worked off back to back leave the window as the last of them presented by
        // itself: no readout, bar or hand keeps a trace of one before it.
        FrmFlex *f = frmFlex();
        // Each field differs from the burst's sample at the same index, where each call's i is a
        // multiple of 37.
        const GloveSample last{201, 17, 99, 140, 77, 66, 3, 250};
        // The screen once no frame waits; an empty picture if one still waits.
        const auto settled = [f] {
            // qWaitFor processes events until no frame waits or its timeout passes. A frame still
            // waiting yields a null image, which the comparisons would catch.
            return QTest::qWaitFor([f] { return f->framePacer().nextFrameInMs() == -1; })
                       ? onScreen(f->centralWidget())
                       : QImage();
        };
        // A different starting state, so the first picture of `last` is not simply what was
        // already shown.
        ShowGloveSample({0, 0, 0, 0, 128, 128, 0, 0});
        settled();
        ShowGloveSample(last);
        const QImage alone = settled();
        QVERIFY(!alone.isNull());
        for (int i = 0; i < 300; ++i) {
            // i * 37 wraps modulo 256 in the cast. For example, i = 7 gives 259, stored as 3, so
            // successive samples jump widely.
            const auto v = std::uint8_t(i * 37);
            ShowGloveSample({v, std::uint8_t(255 - v), std::uint8_t(v / 2), v, std::uint8_t(v / 3),
                             std::uint8_t(200 - v / 2), v, std::uint8_t(i)});
        }
        ShowGloveSample(last);
        // Pixel for pixel, the screen equals the picture of `last` shown on its own.
        QCOMPARE(settled(), alone);

        // Nor does one presented while the window was hidden and painted as it was shown,
        // before any frame.
        f->hide();
        ShowGloveSample({0, 255, 0, 255, 128, 128, 1, 1});
        // The pacer is held while the window is shown, so the first paint comes from showing the
        // window rather than from a frame.
        f->framePacer().hold(true);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        ShowGloveSample(last);
        QCOMPARE(settled(), alone);
    }

    void assistiveTechnologyReadsTheValuesShown()
    {
        // Each readout and bar has a name, and the value it shows follows the samples: the
        // readouts' at once, the bars' with the frame that shows them (whatever calibration
        // is in effect).
        FrmFlex *f = frmFlex();
        const auto valueOf = [](QWidget *control) {
            // Reads the current value through the accessibility value interface, as a screen
            // reader would.
            return QAccessible::queryAccessibleInterface(control)->valueInterface()->currentValue();
        };
        const auto textOf = [](QWidget *control, QAccessible::Text kind) {
            return QAccessible::queryAccessibleInterface(control)->text(kind);
        };
        QCOMPARE(textOf(f->lblRawDataThumb, QAccessible::Name), QStringLiteral("Thumb"));
        QCOMPARE(textOf(f->lblRawDataInput2, QAccessible::Name), QStringLiteral("Input 2"));
        // The pinky bar's accessible name is "Little finger", while its object name is prgPinky.
        QCOMPARE(textOf(f->prgPinky, QAccessible::Name), QStringLiteral("Little finger"));
        for (int i = 0; i < 100; ++i) {
            const auto v = std::uint8_t(i);
            // The last pass has i = 99: thumb 99, ring 101 and input 2 199.
            ShowGloveSample({v, 10, v, std::uint8_t(200 - v), 40, 50, 7, std::uint8_t(v + 100)});
        }
        // A readout's accessible value is an integer, current immediately after the sample.
        QCOMPARE(valueOf(f->lblRawDataThumb), QVariant(99));
        QCOMPARE(textOf(f->lblRawDataInput2, QAccessible::Value), QStringLiteral("199"));
        for (FingerBar *bar : {f->prgThumb, f->prgIndex, f->prgMiddle, f->prgRing, f->prgPinky})
            QTRY_COMPARE(valueOf(bar).toInt(), bar->value());
        // Pinky repeats ring, 101 here.
        QCOMPARE(f->prgPinky->value(), f->prgRing->value());
    }

    void stillValuesPaintNothing()
    {
        // Nothing changes, nothing is painted, and no timer waits.
        FrmFlex *f = frmFlex();
        ShowGloveSample({5, 6, 7, 8, 9, 10, 11, 12});
        // Waits for the first sample's frame, so later counts start from an idle pacer.
        QTRY_COMPARE(f->framePacer().nextFrameInMs(), -1);
        const int frames = f->framePacer().framesPainted();
        for (int i = 0; i < 20; ++i)
            ShowGloveSample({5, 6, 7, 8, 9, 10, 11, 12});
        QCOMPARE(f->framePacer().nextFrameInMs(), -1);
        // Processes events for three intervals, converted from nanoseconds to milliseconds, long
        // enough for any stray timer to fire.
        QTest::qWait(3 * f->framePacer().intervalNs() / 1000000);
        QCOMPARE(f->framePacer().framesPainted(), frames);
        QVERIFY(showsItsState(f->lblRawDataThumb));
    }

    void aNewValueRepaintsItsControlAlone()
    {
        // Readouts and bars paint every pixel of themselves: a new value paints the control
        // that shows it, once per frame, and nothing behind it.
        FrmFlex *f = frmFlex();
        // Waits from a known baseline until no frame is pending.
        ShowGloveSample({10, 10, 10, 10, 40, 50, 7, 10}); // the hand stays here
        QTRY_COMPARE(f->framePacer().nextFrameInMs(), -1);
        PaintCounter behind({f, f->centralWidget(), f->fraFlex, f->fraRawData, f->fraAccel});
        // Fields 0, 2 and 7 change in the loop below. They feed the thumb and middle bars and the
        // thumb and input 2 readouts.
        PaintCounter changed({f->prgThumb, f->prgMiddle, f->lblRawDataThumb, f->lblRawDataInput2});
        // Fields 1 and 4 stay at 10 and 40, so the index and roll controls must not repaint.
        PaintCounter unchanged({f->prgIndex, f->lblRawDataIndex, f->lblRawDataRoll});
        const int frames = f->framePacer().framesPainted();
        for (int i = 11; i < 20; ++i) {
            const auto v = std::uint8_t(i);
            ShowGloveSample({v, 10, v, 10, 40, 50, 7, v});
        }
        QTRY_COMPARE(f->framePacer().nextFrameInMs(), -1);
        const int framesPainted = f->framePacer().framesPainted() - frames;
        QVERIFY(framesPainted >= 1);
        QCOMPARE(behind.paints, 0);
        // Each of the four changed controls paints at least once, and no more than once per frame
        // painted.
        QVERIFY(changed.paints >= 4 && changed.paints <= 4 * framesPainted);
        QCOMPARE(unchanged.paints, 0);
        // Although the frames never repainted, the screen still matches them.
        QVERIFY(showsItsState(f->fraFlex));
        QVERIFY(showsItsState(f->fraRawData));
    }

    void readoutsLookAsPlainLabelsDo()
    {
        // The readouts draw their text their own, faster way; on screen they match a label.
        QLabel *readout = frmFlex()->lblRawDataPitch;
        // A QLabel given the readout's parent, geometry, font, palette, alignment and box frame,
        // so the two differ only in how they paint.
        QLabel plain(readout->parentWidget());
        plain.setGeometry(readout->geometry());
        plain.setFont(readout->font());
        plain.setPalette(readout->palette());
        // Without autofill the label would not paint its background as the readout does.
        plain.setAutoFillBackground(true);
        plain.setAlignment(Qt::AlignCenter);
        plain.setFrameShape(QFrame::Box);
        // The empty string checks the empty case: the background and box must still match.
        for (const char *text : {"", "0", "7", "128", "255"}) {
            readout->setText(QLatin1String(text));
            plain.setText(QLatin1String(text));
            // Identical pixels for every text, not just the same text.
            QCOMPARE(readout->grab().toImage(), plain.grab().toImage());
        }
    }

    void barsFillExactlyTheirShare()
    {
        // Value v fills v/256 of the bar's inside, measured on screen to within a pixel, and
        // an empty bar shows no fill at all.
        for (QProgressBar *bar : {frmFlex()->prgMiddle, frmFlex()->prgThumb}) {
            // The bar fills with the palette's Highlight colour, so counting that colour measures
            // the fill.
            const QColor fill = bar->palette().color(QPalette::Highlight);
            for (int value : {0, 1, 64, 128, 255}) {
                bar->setValue(value);
                const QImage image = bar->grab().toImage();
                int filled = 0;
                for (int y = 0; y < image.height(); ++y)
                    filled += image.pixelColor(image.width() / 2, y) == fill;
                // The inside excludes a one-pixel edge top and bottom. prgMiddle is 153 high, so
                // value 64 gives 151 × 64 / 256 = 37.75, and 37 or 38 rows pass.
                const double exact = (bar->height() - 2) * value / 256.0;
                QVERIFY2(std::abs(filled - exact) <= 1.0,
                         qPrintable(QStringLiteral("%1 at %2: %3 px filled, %4 exact")
                                        .arg(bar->objectName())
                                        .arg(value)
                                        .arg(filled)
                                        .arg(exact)));
                // Rounding could otherwise let value 0 show one pixel; an empty bar must show
                // none.
                if (value == 0)
                    QCOMPARE(filled, 0);
            }
            // Resets the bar, since the window is shared with later tests.
            bar->setValue(0);
        }
    }

    void barsFollowTheirSizeAndColours()
    {
        // A bar paints from pictures of itself; a new size or new colours show at once.
        QProgressBar *bar = frmFlex()->prgIndex;
        const QSize size = bar->size();
        const QPalette colours = bar->palette();
        bar->setValue(128);
        const auto filledRows = [bar](const QColor &fill) {
            const QImage image = bar->grab().toImage();
            int rows = 0;
            for (int y = 0; y < image.height(); ++y)
                rows += image.pixelColor(image.width() / 2, y) == fill;
            return rows;
        };
        // 128 of 256 fills half the inside, which lies within a one-pixel edge.
        const auto half = [](int height) { return qRound((height - 2) / 2.0); };
        QCOMPARE(filledRows(colours.color(QPalette::Highlight)), half(size.height()));

        QPalette red = colours;
        red.setColor(QPalette::Highlight, Qt::red);
        bar->setPalette(red);
        // A new Highlight colour must show without any new value.
        QCOMPARE(filledRows(Qt::red), half(size.height()));

        bar->resize(size.width(), size.height() / 2);
        // The grab follows the new size at once, not at the next frame.
        QCOMPARE(bar->grab().height(), size.height() / 2);
        QCOMPARE(filledRows(Qt::red), half(size.height() / 2));

        // Restores the palette and size, then checks that the bar draws as it first did.
        bar->setPalette(colours);
        bar->resize(size);
        QCOMPARE(filledRows(colours.color(QPalette::Highlight)), half(size.height()));
        bar->setValue(0);
    }

    // A sample presented inside the pass over pending events that ends another reaches the
    // shown-sample consumer after it, not before.
    void passesSamplesOnInTheOrderShown()
    {
        // Static, so the captureless lambda below can reach it.
        static QList<int> passedOn;
        passedOn.clear();
        setShownSampleConsumer(
            [](const GloveSample &sample, const HandPose &) { passedOn << sample.Thumb; });
        // A zero-delay timer posts sample 2, to run while events are processed during the call
        // that presents sample 1.
        QTimer::singleShot(0, [] { ShowGloveSample({2, 0, 0, 0, 0, 0, 0, 0}); });
        ShowGloveSample({1, 0, 0, 0, 0, 0, 0, 0});
        // The consumer is cleared before the comparison, so later tests' samples are not recorded.
        setShownSampleConsumer(nullptr);
        QCOMPARE(passedOn, (QList<int>{1, 2}));
    }

    void presentsASample_data()
    {
        QTest::addColumn<GloveSample>("sample");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("bars");
        QTest::addColumn<QPoint>("handTwips");
        QTest::addColumn<QPoint>("handPixels");
        // The hand's left edge moves 12 twips per step of the roll field, as
        // showsWhatArrivesOnTheLine checks, and its top 10 twips per step. The pixel position is a
        // fifteenth of the twips: 255 gives 3060 and 2550 twips, or 204 and 170 pixels.
        QTest::newRow("zeros") << GloveSample{} << QStringList(8, "0") << QList<int>(5, 0)
                               << QPoint(0, 0) << QPoint(0, 0);
        QTest::newRow("all 255") << GloveSample{255, 255, 255, 255, 255, 255, 255, 255}
                                 << QStringList(8, "255") << QList<int>(5, 255)
                                 << QPoint(3060, 2550) << QPoint(204, 170);
        // Ring 200 also sets the pinky bar. At 128, the 1536 and 1280 twips become 102.4 and 85.3
        // pixels, shown as 102 and 85.
        QTest::newRow("middle") << GloveSample{1, 22, 133, 200, 128, 128, 7, 245}
                                << QStringList{"1", "22", "133", "200", "128", "128", "7", "245"}
                                << QList<int>{1, 22, 133, 200, 200} << QPoint(1536, 1280)
                                << QPoint(102, 85);
    }
    void presentsASample()
    {
        QFETCH(GloveSample, sample);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, bars);
        QFETCH(QPoint, handTwips);
        QFETCH(QPoint, handPixels);
        ShowGloveSample(sample);
        QCOMPARE(readouts(), texts);
        QCOMPARE(barValues(), bars);
        QCOMPARE(frmFlex()->fraHand->leftTwips(), double(handTwips.x()));
        QCOMPARE(frmFlex()->fraHand->topTwips(), double(handTwips.y()));
        // On screen the hand moves with the next frame.
        QCOMPARE(frmFlex()->fraHand->placement(), handPixels);
        QTRY_COMPARE(frmFlex()->fraHand->pos(), handPixels);
    }

    void captionsShowEveryLetter()
    {
        // Each letter of a caption leaves ink in the caption's font: Wine drew Liberation Sans's
        // capital I at 11 pixels, without antialiasing, as nothing ("ndex", "nput 1").
        for (QLabel *caption : frmFlex()->fraRawData->findChildren<QLabel *>()) {
            // Readouts are skipped; only captions are checked.
            if (qobject_cast<ReadoutLabel *>(caption))
                continue;
            // A square twice the line height leaves room for any letter drawn centred.
            const int size = 2 * QFontMetrics(caption->font()).height();
            for (const QChar letter : caption->text()) {
                if (letter.isSpace())
                    continue;
                // Each non-space letter is drawn alone, in black on white, in the caption's own
                // font.
                QImage drawn(size, size, QImage::Format_RGB32);
                drawn.fill(Qt::white);
                QPainter painter(&drawn);
                painter.setFont(caption->font());
                painter.drawText(drawn.rect(), Qt::AlignCenter, letter);
                painter.end();
                bool inked = false;
                // Any pixel darker than mid-grey counts as ink; the loops stop at the first one
                // found.
                for (int y = 0; y < size && !inked; ++y)
                    for (int x = 0; x < size && !inked; ++x)
                        inked = qGray(drawn.pixel(x, y)) < 128;
                QVERIFY2(inked, qPrintable(QStringLiteral("'%1' of \"%2\" leaves no ink in %3")
                                               .arg(letter)
                                               .arg(caption->text(),
                                                    QFontInfo(caption->font()).family())));
            }
        }
    }

    void clipsTheHandAtThePanelsEdge()
    {
        // Roll and pitch at 255 put the hand at 204,170 pixels inside fraAccel, which is 241 by
        // 209.
        ShowGloveSample({0, 0, 0, 0, 255, 255, 0, 0});
        const HandFrame *hand = frmFlex()->fraHand;
        QTRY_COMPARE(hand->pos(), hand->placement()); // it moves with the next frame
        const QRect shown = hand->visibleRegion().boundingRect();
        // 204 + 45 passes 241, so only 241 − 204 = 37 columns remain visible. Likewise, 209 − 170
        // leaves 39 of the 40 rows.
        QCOMPARE(shown.width(), frmFlex()->fraAccel->width() - hand->x());
        QCOMPARE(shown.height(), frmFlex()->fraAccel->height() - hand->y());
        QVERIFY(shown.width() < hand->width());
    }

    void showsWhatArrivesOnTheLine()
    {
        // packetBytes frames the eight values as they arrive on the line; the write goes to the
        // terminal behind COM1.
        QVERIFY(com1.write(packetBytes({11, 22, 33, 44, 55, 66, 77, 88})));
        // Arrival is asynchronous, so the test waits for the last field to show.
        QTRY_COMPARE(frmFlex()->lblRawDataInput2->text(), QStringLiteral("88"));
        QCOMPARE(readouts(), (QStringList{"11", "22", "33", "44", "55", "66", "77", "88"}));
        QCOMPARE(frmFlex()->prgPinky->value(), 44);
        // The roll field of 55 puts the hand's left edge at 12 × 55 = 660 twips.
        QCOMPARE(frmFlex()->fraHand->leftTwips(), 12.0 * 55);
    }
};

// Runs the private slots in declaration order. startsEmptyOnComPort1 relies on this to run first,
// before any sample is presented.
QTEST_MAIN(TestFrmFlex)
#include "tst_frmflex.moc"
