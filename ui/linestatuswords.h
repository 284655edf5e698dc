#ifndef LINESTATUSWORDS_H
#define LINESTATUSWORDS_H

#include "linestatus.h"

#include <QString>

// The line's status in the words its user is told, the same wherever it is shown.

// One line for the status bar: what is wrong and what to do; empty while the glove streams,
// and wherever nothing needs saying.
QString lineStatusText(const LineStatus &status);
// Its detail, for the tooltip: the device, the system's own words, the remedy at length.
QString lineStatusDetail(const LineStatus &status);
// The state of the chosen port for the port settings window: the device on the first line,
// then what is wrong, or while it streams its packet rate and the bytes skipped.
QString lineStatusReport(const LineStatus &status);

#endif // LINESTATUSWORDS_H
