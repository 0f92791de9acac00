// A motion that the tool started on the drive and that only the screen which started it can end
// (a jog toggled on by a key, which runs until the same key again). When that screen can no
// longer be reached, the platform ends the motion itself through the stop the screen left here:
// the terminal backend before its too-small notice takes the screen, main when the tool ends on a
// signal or an error, before the terminal is given back.
#pragma once

#include <functional>

namespace platform {

// A stop may hold what it works on (the screen's link), so it is a function object.
using MotionStop = std::function<void()>;

// The stop for the motion now running; nullptr when none runs.
void SetMotionStop(MotionStop stop);
bool MotionStopSet();

// Runs the stop once and clears it. A call while the stop runs (from a wait inside it) does
// nothing.
void StopMotion();
// True while the stop runs. The waits then neither end on a terminating signal nor stop for the
// terminal's size, and the screen is not drawn: the stop must get its command through.
bool StoppingMotion();

}  // namespace platform
