/*
 * Plans travel as a chain of segments and reads position and speed back from it by formula. RampTo
 * and MoveTo sample the running profile at tUs and build a fresh one through Append, which hands
 * time, position and speed on from piece to piece. The segments are therefore gapless and in time
 * order, as SegmentAt needs. The divisions by accel and speed require both to be positive.
 */
#include "sim/motion_profile.h"

#include <cmath>

namespace sim::motion {

namespace {

double Seconds(int64_t us) { return static_cast<double>(us) * 1e-6; }

int64_t Micros(double seconds) {
  int64_t us = static_cast<int64_t>(std::llround(seconds * 1e6));
  return us < 1 ? 1 : us;
}

const Segment* SegmentAt(const Profile& p, int64_t t) {
  for (const Segment& s : p.segments) {
    if (t < s.t0Us) return nullptr;
    // A segment excludes its end, which belongs to the next one. kOpenEnded is tested first
    // because adding it to a positive t0Us would overflow.
    if (s.durationUs == kOpenEnded || t < s.t0Us + s.durationUs) return &s;
  }
  return nullptr;
}

void Append(Profile& p, int64_t& t, double& x, double& v, double accel, int64_t durationUs) {
  p.segments.push_back({t, durationUs, x, v, accel});
  if (durationUs == kOpenEnded) return;
  double dt = Seconds(durationUs);
  x += v * dt + accel * dt * dt / 2;
  v += accel * dt;
  t += durationUs;
}

}  // namespace

double PositionAt(const Profile& p, int64_t tUs) {
  const Segment* s = SegmentAt(p, tUs);
  if (!s) return p.restPosition;
  double dt = Seconds(tUs - s->t0Us);
  return s->x0 + s->v0 * dt + s->accel * dt * dt / 2;
}

double VelocityAt(const Profile& p, int64_t tUs) {
  const Segment* s = SegmentAt(p, tUs);
  if (!s) return 0;
  return s->v0 + s->accel * Seconds(tUs - s->t0Us);
}

int64_t StandsFromUs(const Profile& p) {
  if (p.segments.empty()) return std::numeric_limits<int64_t>::min();
  const Segment& last = p.segments.back();
  if (last.durationUs == kOpenEnded) return kOpenEnded;
  return last.t0Us + last.durationUs;
}

bool StandingAt(const Profile& p, int64_t tUs) {
  int64_t from = StandsFromUs(p);
  return from != kOpenEnded && tUs >= from;
}

Profile StandAt(double position) {
  Profile p;
  p.restPosition = position;
  return p;
}

Profile RampTo(const Profile& current, int64_t tUs, double velocity, double accel) {
  double x = PositionAt(current, tUs);
  double v = VelocityAt(current, tUs);
  Profile p;
  int64_t t = tUs;
  if (v != velocity) {
    double dv = velocity - v;
    Append(p, t, x, v, dv > 0 ? accel : -accel, Micros(std::fabs(dv) / accel));
    v = velocity;  // exact after the ramp, whatever the rounding of its duration
  }
  if (velocity != 0) {
    Append(p, t, x, v, 0, kOpenEnded);
  }
  p.restPosition = x;
  return p;
}

Profile MoveTo(const Profile& current, int64_t tUs, double target, double speed, double accel) {
  double x = PositionAt(current, tUs);
  double v = VelocityAt(current, tUs);
  Profile p;
  int64_t t = tUs;
  if (v != 0) {
    Append(p, t, x, v, v > 0 ? -accel : accel, Micros(std::fabs(v) / accel));
    v = 0;
  }
  // Measured from where braking ends, so a target passed while braking is reached by travelling
  // back.
  double distance = std::fabs(target - x);
  double dir = target > x ? 1.0 : -1.0;
  if (distance > 0) {
    double rampDistance = speed * speed / accel;  // up and down together
    // Distance 10 at speed 2 and accel 1 gives two 2 s ramps over 4 units together and a 3 s
    // cruise over the other 6. Distance 4 at speed 3 and accel 1 would need 9, so the peak becomes
    // 2, with 2 s ramps over 2 units each.
    if (rampDistance <= distance) {
      int64_t ramp = Micros(speed / accel);
      Append(p, t, x, v, dir * accel, ramp);
      v = dir * speed;
      double cruise = (distance - rampDistance) / speed;
      if (cruise > 0) Append(p, t, x, v, 0, Micros(cruise));
      Append(p, t, x, v, -dir * accel, ramp);
    } else {
      double peak = std::sqrt(distance * accel);
      int64_t ramp = Micros(peak / accel);
      Append(p, t, x, v, dir * accel, ramp);
      v = dir * peak;
      Append(p, t, x, v, -dir * accel, ramp);
    }
  }
  // Durations are rounded to whole microseconds, so the summed x may miss the target slightly; the
  // resting place is set outright.
  p.restPosition = target;
  return p;
}

}  // namespace sim::motion
