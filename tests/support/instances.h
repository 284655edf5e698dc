#ifndef INSTANCES_H
#define INSTANCES_H

#include "frmabout.h"
#include "frmcomport.h"
#include "frmflex.h"
#include "frmmouse.h"
#include "program.h"

// The program a test runs, and its windows and pointer by the names they had when each window
// was a process-wide instance. The About box and the Mouse dialog are made on their first use.
inline Program *&runningProgram()
{
    static Program *program = nullptr;
    return program;
}

inline FrmFlex *frmFlex()
{
    return runningProgram()->first().mainWindow();
}

inline FrmComPort *frmComPort()
{
    return runningProgram()->first().portSettings();
}

inline FrmAbout *frmAbout()
{
    return runningProgram()->first().aboutBox();
}

inline FrmMouse *frmMouse()
{
    return runningProgram()->first().mouse();
}

inline GlovePointer &glovePointer()
{
    return runningProgram()->first().pointer();
}

#endif // INSTANCES_H
