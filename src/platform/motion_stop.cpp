/*
 * Keeps one stop function and runs it at most once per setting.
 */
#include "platform/motion_stop.h"

namespace platform {
namespace {

MotionStop gStop = nullptr;
bool gStopping = false;

}  // namespace

void SetMotionStop(MotionStop stop) { gStop = stop; }
bool MotionStopSet() { return gStop != nullptr; }

void StopMotion() {
  if (gStopping || !gStop) return;
  MotionStop stop = gStop;
  gStop = nullptr;
  gStopping = true;
  // A destructor clears the flag even when the stop throws.
  struct Done {
    ~Done() { gStopping = false; }
  } done;
  stop();
}

bool StoppingMotion() { return gStopping; }

}  // namespace platform
