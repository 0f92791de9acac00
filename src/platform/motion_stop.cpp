/*
 * Holds one stop callback and hands it out for a single run, with a flag raised meanwhile.
 */
#include "platform/motion_stop.h"

#include <utility>

namespace platform {
namespace {

MotionStop gStop = nullptr;
bool gStopping = false;

}  // namespace

void SetMotionStop(MotionStop stop) { gStop = std::move(stop); }
bool MotionStopSet() { return static_cast<bool>(gStop); }

void StopMotion() {
  if (gStopping || !gStop) return;
  MotionStop stop = std::move(gStop);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  gStop = nullptr;
  gStopping = true;
  // The destructor lowers the flag even if the stop throws.
  struct Done {
    ~Done() { gStopping = false; }
  } done;
  stop();
}

bool StoppingMotion() { return gStopping; }

}  // namespace platform
