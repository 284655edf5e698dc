#include "program.h"

#include "calibrationstore.h"
#include "frmflex.h"
#include "shutdown.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace {

// Whether both gloves are read, as File > Save keeps it.
const QString BothGlovesKey = QStringLiteral("Gloves/Both");

} // namespace

Program::Program(const PortDevices &devices)
    : m_devices(devices), m_first(std::make_unique<GloveSession>(devices, 1))
{}

Program::~Program() = default;

bool Program::startLogging(const QString &path, const QString &target, QString *error)
{
    m_recordPath = path;
    m_target = target;
    return m_first->startLogging(path, target, error);
}

void Program::startUp(bool bothGloves)
{
    const auto settings = CalibrationStore::savedUserSettings();
    bothGloves = bothGloves || (settings && settings->value(BothGlovesKey).toBool());
    // Named by its hand before its first sample goes out.
    m_first->nameByHand(bothGloves);
    m_first->startUp();
    answer(*m_first);
    if (bothGloves)
        setBothGloves(true);
}

void Program::answer(GloveSession &glove)
{
    connect(&glove, &GloveSession::exitRequested, this, &Program::runExitSequence);
    connect(&glove, &GloveSession::saveRequested, this, &Program::save);
    connect(&glove, &GloveSession::bothGlovesRequested, this, &Program::setBothGloves);
    connect(&glove, &GloveSession::closeRequested, this, [this] { setBothGloves(false); });
    connect(&glove, &GloveSession::handChanged, this, &Program::showGloves);
    connect(&glove, &GloveSession::loggingRequested, this,
            [this, &glove](const QString &path, const QString &target) {
                QString error;
                if (!logBoth(glove, path, target, &error))
                    return glove.showLoggingProblem(error);
                glove.rememberLoggingChoices(path, target);
            });
    connect(&glove, &GloveSession::loggingStopRequested, this, [this] {
        for (GloveSession *each : {m_first.get(), m_second.get()})
            if (each)
                each->stopLogging();
    });
    // One glove at a time moves the pointer; the other's Mouse dialog says which.
    connect(&glove.pointer(), &GlovePointer::stateChanged, this, [this, &glove] {
        if (GloveSession *other = otherThan(&glove))
            other->pointer().setTakenBy(glove.pointer().isOn() ? glove.handName() : QString());
    });
    // A pair is a left and a right glove: marking one marks the other.
    connect(&glove, &GloveSession::leftHandRequested, this, [this, &glove](bool left) {
        glove.setLeftHand(left);
        if (GloveSession *other = otherThan(&glove))
            other->setLeftHand(!left);
        showGloves();
    });
}

void Program::setBothGloves(bool both)
{
    if (both == bothGloves()) {
        showGloves();
        return;
    }
    if (both) {
        const int port = m_first->port() == 2 ? 1 : 2;
        m_second = std::make_unique<GloveSession>(m_devices, port, true);
        m_second->setOtherGlove(m_first.get());
        m_first->setOtherGlove(m_second.get());
        m_second->startUp();
        // A pair is a left and a right glove, whatever was saved for each.
        if (m_second->isLeftHand() == m_first->isLeftHand())
            m_second->setLeftHand(!m_first->isLeftHand());
        // Beside the first, so that both hands are seen at once: the first moves left as far
        // as the screen needs for both.
        FrmFlex *window = m_second->mainWindow();
        FrmFlex *firstWindow = m_first->mainWindow();
        const QRect screen = firstWindow->screen()->availableGeometry();
        QRect first = firstWindow->frameGeometry();
        const int overhang = first.right() + first.width() - screen.right();
        if (overhang > 0) {
            first.moveLeft(std::max(screen.left(), first.left() - overhang));
            firstWindow->move(first.topLeft());
        }
        window->move(first.topRight() + QPoint(1, 0));
        window->setClosesAlone(true);
        startLoggingSecond();
        answer(*m_second);
        m_second->pointer().setTakenBy(m_first->pointer().isOn() ? m_first->handName() : QString());
    } else {
        // Asked for from its own window, perhaps: it goes once that has returned.
        m_first->setOtherGlove(nullptr);
        m_second->end();
        // Its recording is completed in the background, as Data Logging's Stop does, while the
        // first glove is read; the Exit sequence waits for it with the rest.
        m_second->stopLogging();
        for (auto &recording : m_second->takeRecordings())
            m_endedRecordings.push_back(std::move(recording));
        m_second->mainWindow()->hide();
        m_second.release()->deleteLater();
    }
    showGloves();
}

void Program::showGloves()
{
    for (GloveSession *glove : {m_first.get(), m_second.get()}) {
        if (!glove)
            continue;
        glove->mainWindow()->showBothGloves(bothGloves());
        glove->nameByHand(bothGloves());
    }
}

namespace {

// Where another glove's recording goes beside one: named by its hand ("run-left.csv" beside
// "run.csv").
QString besideWithHand(const QString &path, bool left)
{
    const QFileInfo given(path);
    return given.dir().filePath(QStringLiteral("%1-%2%3").arg(
        given.completeBaseName(), left ? QStringLiteral("left") : QStringLiteral("right"),
        given.suffix().isEmpty() ? QString() : QLatin1Char('.') + given.suffix()));
}

} // namespace

// Both gloves logged together, as one asked: the other's recording beside, its Seconds on the
// asking one's clock, so that the same instant is the same Seconds in both. False, with why,
// when either cannot start; then neither runs.
bool Program::logBoth(GloveSession &asking, const QString &path, const QString &target,
                      QString *error)
{
    if (!asking.startLogging(path, target, error))
        return false;
    GloveSession *other = otherThan(&asking);
    if (!other)
        return true;
    if (!other->startLogging(path.isEmpty() ? QString() : besideWithHand(path, other->isLeftHand()),
                             target, error)) {
        *error = QStringLiteral("%1: %2").arg(other->handName(), *error);
        asking.stopLogging();
        return false;
    }
    if (Recording *first = asking.runningRecording(), *second = other->runningRecording();
        first && second)
        second->setBegan(first->began());
    return true;
}

// The second glove, once made, logged as the command line asked for the first.
void Program::startLoggingSecond()
{
    if (m_recordPath.isEmpty() && m_target.isEmpty())
        return;
    QString error;
    const QString path = m_first->runningRecording() && !m_recordPath.isEmpty()
                             ? besideWithHand(m_recordPath, m_second->isLeftHand())
                             : QString();
    if (!m_second->startLogging(path, m_target, &error))
        return m_second->mainWindow()->sayInStatusBar(QStringLiteral("Not logged: %1").arg(error));
    if (Recording *first = m_first->runningRecording(), *second = m_second->runningRecording();
        first && second)
        second->setBegan(first->began());
}

GloveSession *Program::otherThan(const GloveSession *glove)
{
    return glove == m_first.get() ? m_second.get() : m_first.get();
}

void Program::save()
{
    {
        const auto settings = CalibrationStore::userSettings();
        if (bothGloves())
            settings->setValue(BothGlovesKey, true);
        else
            settings->remove(BothGlovesKey);
    }
    // The second first: the hand shapes common to all are the first glove's.
    for (GloveSession *glove : {m_second.get(), m_first.get()})
        if (glove)
            glove->save(bothGloves());
}

void Program::runExitSequence()
{
    bool recorded = true;
    for (GloveSession *glove : {m_first.get(), m_second.get()})
        if (glove)
            glove->end();
    // The recordings are completed first, whatever way the process ends.
    for (GloveSession *glove : {m_first.get(), m_second.get()})
        if (glove)
            recorded = glove->finishRecording() && recorded;
    for (const auto &recording : m_endedRecordings)
        recorded = recording->finish() && recorded;
    EndProcess(recorded ? 0 : 1);
}
