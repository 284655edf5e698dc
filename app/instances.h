#ifndef INSTANCES_H
#define INSTANCES_H

class FrmAbout;
class FrmComPort;
class FrmFlex;
class FrmMouse;
class GlovePointer;

// The running program's windows and pointer, by the names they had when each window was a
// process-wide instance. Lookups for code that still names them; new code is given what it
// needs. The About box and the Mouse dialog are made on their first use.
FrmFlex *frmFlex();
FrmComPort *frmComPort();
FrmAbout *frmAbout();
FrmMouse *frmMouse();
GlovePointer &glovePointer();

#endif // INSTANCES_H
