#ifndef SAMPLEPRESENTATION_H
#define SAMPLEPRESENTATION_H

#include "instances.h"

// The running program's road by the names it had when the presentation was one function.

// Sends a sample down the road as the packet reader does: every consumer takes it (the main
// window shows it), then pending window events run once.
inline void ShowGloveSample(const GloveSample &sample)
{
    runningProgram()->first().link().deliver(sample);
}

// One more consumer of every sample and the pose read of it, after the others; none by
// default, and none again when given none.
inline void setShownSampleConsumer(void (*consumer)(const GloveSample &, const HandPose &))
{
    static QMetaObject::Connection connection;
    QObject::disconnect(connection);
    if (consumer)
        connection = QObject::connect(
            &runningProgram()->first().reading(), &HandReading::sampleTaken,
            [consumer](const GloveReading &reading) { consumer(reading.sample, reading.pose); });
}

// How many samples the main window has shown since the program started.
inline unsigned long long samplesPresented()
{
    return frmFlex()->samplesShown();
}

#endif // SAMPLEPRESENTATION_H
