#ifndef SAMPLEPRESENTATION_H
#define SAMPLEPRESENTATION_H

struct GloveSample;
struct HandPose;

// The running program's road by the names it had when the presentation was one function.
// Lookups for code that still names them; new code connects to the reading.

// Sends a sample down the road as the packet reader does: every consumer takes it (the main
// window shows it), then pending window events run once.
void ShowGloveSample(const GloveSample &sample);

// One more consumer of every sample and the pose read of it, after the others; none by
// default, and none again when given none.
void setShownSampleConsumer(void (*consumer)(const GloveSample &sample, const HandPose &pose));

// How many samples the main window has shown since the program started.
unsigned long long samplesPresented();

#endif // SAMPLEPRESENTATION_H
