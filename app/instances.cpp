/*
 * Each function forwards to the running Program's accessor of the same part, so callers reach it
 * without holding the Program.
 */
#include "instances.h"

#include "program.h"

FrmFlex *frmFlex()
{
    return Program::running()->mainWindow();
}

FrmComPort *frmComPort()
{
    return Program::running()->portSettings();
}

FrmAbout *frmAbout()
{
    return Program::running()->aboutBox();
}

FrmMouse *frmMouse()
{
    return Program::running()->mouse();
}

GlovePointer &glovePointer()
{
    return Program::running()->pointer();
}
