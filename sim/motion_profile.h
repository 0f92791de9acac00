// The motor's travel as pieces of constant acceleration over (virtual) time.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

namespace sim::motion {

constexpr int64_t kOpenEnded = std::numeric_limits<int64_t>::max();

// Constant acceleration from t0 for durationUs (kOpenEnded: until the next command).
struct Segment {
  int64_t t0Us;
  int64_t durationUs;
  double x0;
  double v0;     // units per second
  double accel;  // units per second squared
};

struct Profile {
  std::vector<Segment> segments;
  double restPosition = 0;  // where the motor stands once the segments are over
};

// State at time t. Before the first segment or after the last the motor stands at restPosition.
double PositionAt(const Profile& p, int64_t tUs);
double VelocityAt(const Profile& p, int64_t tUs);
// Time from which the motor stands (kOpenEnded while a jog runs).
int64_t StandsFromUs(const Profile& p);
bool StandingAt(const Profile& p, int64_t tUs);

// New travel from the state at time t: change the speed to `velocity` with `accel` and keep it
// (a jog; velocity 0 brakes to a stop).
Profile RampTo(const Profile& current, int64_t tUs, double velocity, double accel);
// Brake to a stop with `accel`, then travel to `target` at up to `speed` (trapezoid, or triangle
// when the distance is too short to reach the speed). The motor ends exactly on the target.
Profile MoveTo(const Profile& current, int64_t tUs, double target, double speed, double accel);
// The motor stands at `position` from now on (actual position set, or a standing start).
Profile StandAt(double position);

}  // namespace sim::motion
