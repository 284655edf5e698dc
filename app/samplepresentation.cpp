/*
 * Gets the running program to pass a sample to its link, to attach one extra consumer to its
 * reading's sampleTaken signal, and to count the samples its main window has shown.
 */
#include "samplepresentation.h"

#include "program.h"

void ShowGloveSample(const GloveSample &sample)
{
    Program::running()->link().deliver(sample);
}

void setShownSampleConsumer(void (*consumer)(const GloveSample &, const HandPose &))
{
    // Kept across calls so each new consumer replaces the last; passing null only disconnects.
    static QMetaObject::Connection connection;
    QObject::disconnect(connection);
    if (consumer)
        connection = QObject::connect(
            &Program::running()->reading(), &HandReading::sampleTaken,
            [consumer](const GloveReading &reading) { consumer(reading.sample, reading.pose); });
}

unsigned long long samplesPresented()
{
    return Program::running()->mainWindow()->samplesShown();
}
