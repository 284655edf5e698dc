#include "platformtest.h"

#include <windows.h>

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

int openHandleCount()
{
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return int(count);
}

QList<SpecialFile> specialFiles(const QString &)
{
    // Windows' devices and pipes are not files a dialog offers.
    return {};
}
