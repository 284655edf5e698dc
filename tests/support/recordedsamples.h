#ifndef RECORDEDSAMPLES_H
#define RECORDEDSAMPLES_H

#include "recordingformat.h"

#include <QList>

// The samples of a recording, in order; none when it cannot be read.
inline QList<GloveSample> samplesIn(const QString &path)
{
    QString error;
    QList<GloveSample> samples;
    for (const auto &row :
         RecordingFormat::readFile(path, &error).value_or(std::vector<RecordingFormat::Row>()))
        samples << row.sample;
    return samples;
}

#endif // RECORDEDSAMPLES_H
