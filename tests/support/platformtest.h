#ifndef PLATFORMTEST_H
#define PLATFORMTEST_H

// What the tests ask of the platform they run on (platformtest_unix.cpp, _win.cpp).

#include <QList>
#include <QString>

// Whether the tests run under Wine, whose serial ports differ from Windows' in a few ways the
// tests say where they meet them.
bool underWine();
// How many files and devices this process holds open: its file descriptors, or on Windows
// its handles.
int openHandleCount();

// Files that are not regular files, where the platform has them: a named pipe made in the
// folder, a device. Each with what a user would call it ("a named pipe", "a device").
struct SpecialFile
{
    QString path;
    QString kind;
};
QList<SpecialFile> specialFiles(const QString &folder);

#endif // PLATFORMTEST_H
