#include "handreading.h"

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
