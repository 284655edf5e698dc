/*
 * Answers the tests' platform questions for Unix: never under Wine, open handles counted from
 * /proc/self/fd, and special files as /dev/zero plus a named pipe.
 */
#include "platformtest.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

bool underWine()
{
    return false;
}

int openHandleCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

QList<SpecialFile> specialFiles(const QString &folder)
{
    const QString fifo = QDir(folder).filePath(QStringLiteral("pipe.csv"));
    QList<SpecialFile> files{{QStringLiteral("/dev/zero"), QStringLiteral("a device")}};
    // When mkfifo fails, for example because the pipe already exists, only the device is returned.
    if (mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0)
        files.append({fifo, QStringLiteral("a named pipe")});
    return files;
}
