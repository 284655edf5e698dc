/*
 * Names the glove's eight channels and turns each sample into a reading: calibration first, then
 * the filter where it is on, then hand-shape recognition, before sampleTaken carries the result
 * out. A new calibration, or the filter turned on, resets the filter, whose state would otherwise
 * mix old units or old samples into new ones.
 */
#include "handreading.h"

#include <algorithm>

namespace {
const char *const ChannelNames[GloveChannels::Count] = {
    "Thumb", "Index", "Middle", "Ring", "Roll", "Pitch", "Input 1", "Input 2",
};
const char *const ChannelKeys[GloveChannels::Count] = {
    "thumb", "index", "middle", "ring", "roll", "pitch", "input1", "input2",
};
} // namespace

QString GloveChannels::name(int channel)
{
    // Clamping keeps an out-of-range index inside the table: -1 gives Thumb and 8 gives Input 2.
    return QLatin1String(ChannelNames[std::clamp(channel, 0, Count - 1)]);
}

QString GloveChannels::key(int channel)
{
    return QLatin1String(ChannelKeys[std::clamp(channel, 0, Count - 1)]);
}

int GloveChannels::fromKey(const QString &key)
{
    for (int channel = 0; channel < Count; ++channel)
        if (key == QLatin1String(ChannelKeys[channel]))
            return channel;
    return -1;
}

double GloveChannels::share(const GloveReading &reading, int channel)
{
    // Pose channels come first in packet order; later or uncalibrated channels fall back to the
    // raw byte over 255, so a raw 51 gives 0.2.
    if (channel < HandPose::Channels && reading.pose.calibrated[channel])
        return std::clamp(reading.pose.value[channel], 0.0, 1.0);
    return (reading.sample.*GlovePacket::Fields[channel]) / 255.0;
}

void HandReading::setCalibration(const Calibration &calibration)
{
    m_calibration = calibration;
    // The filter's state is in the old units.
    m_filter.reset();
    emit calibrationChanged(m_calibration);
}

void HandReading::setFiltering(bool on)
{
    if (on && !m_filtering)
        m_filter.reset();
    m_filtering = on;
    emit filteringChanged(on);
}

void HandReading::takeSampleAt(const GloveSample &sample, Clock::time_point at)
{
    GloveReading reading{sample, m_calibration.apply(sample), at, {}};
    HandPose &pose = reading.pose;
    reading.unfiltered = pose.value;
    if (m_filtering)
        pose = m_filter.filter(pose, std::chrono::duration<double>(at.time_since_epoch()).count());
    pose.shapeChanged = m_shapes.take(pose, at);
    pose.shape = m_shapes.reported();
    pose.fingers = m_shapes.current();
    emit sampleTaken(reading);
}
