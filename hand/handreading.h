#ifndef HANDREADING_H
#define HANDREADING_H

#include "calibration.h"
#include "handpose.h"
#include "handshapes.h"
#include "onefilter.h"

#include <QObject>
#include <chrono>

// One sample as the hand reads it: the raw values, the pose the calibration and the filter
// make of them (with the hand shape held), the pose's channels before the filter, and when it
// came.
struct GloveReading
{
    GloveSample sample;
    HandPose pose;
    std::chrono::steady_clock::time_point at;
    std::array<double, HandPose::Channels> unfiltered{};
};

// The eight channels of a sample, in packet order, as sources of what the hand drives.
namespace GloveChannels {
constexpr int Count = GlovePacket::DataBytes;
// "Thumb" ... "Input 2".
QString name(int channel);
// "thumb" ... "input2", as settings files name them; fromKey gives -1 for any other text.
QString key(int channel);
int fromKey(const QString &key);
// What a channel reads now, from 0 to 1: a calibrated one as the hand reads it, any other as
// its share of the raw range.
double share(const GloveReading &reading, int channel);
} // namespace GloveChannels

// Reads the hand's pose from each sample: the wearer's calibration, then the filter where it
// is on, then the hand shape it makes; and says each reading to whatever takes it. It holds
// the calibration in effect, the filter's state and the hand shapes.
class HandReading : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    using QObject::QObject;

    const Calibration &calibration() const { return m_calibration; }
    void setCalibration(const Calibration &calibration);

    bool filtering() const { return m_filtering; }
    void setFiltering(bool on);

    const HandShapes &handShapes() const { return m_shapes.shapes(); }
    void setHandShapes(const HandShapes &shapes) { m_shapes.setShapes(shapes); }
    // The glove is gone: no shape is held until the next sample says otherwise.
    void forgetHandShape() { m_shapes.reset(); }
    // The pattern the fingers make now, held or not; -1 when it is not known.
    int currentPattern() const { return m_shapes.current(); }

    // Reads a sample that has just come, and says the reading.
    void takeSample(const GloveSample &sample) { takeSampleAt(sample, Clock::now()); }
    void takeSampleAt(const GloveSample &sample, Clock::time_point at);

signals:
    void sampleTaken(const GloveReading &reading);
    void calibrationChanged(const Calibration &calibration);
    void filteringChanged(bool on);

private:
    Calibration m_calibration;
    bool m_filtering = false;
    PoseFilter m_filter;
    ShapeRecognizer m_shapes;
};

#endif // HANDREADING_H
