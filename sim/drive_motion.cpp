// The drive's motion commands: jog, homing, positioning and stop, on the motor profile.
#include <cmath>

#include "sim/drive.h"
#include "sim/drive_reply.h"

namespace sim {

namespace {

bool Usable(double speed, double accel) { return speed > 0 && accel > 0; }

}  // namespace

// Manual travel (P1031): 1 slow left, 2 slow right, 4 fast left, 8 fast right, 0 stop; slow at
// P1019, fast at P1020, both ramps with P1018.
std::string Drive::StartJog(int command, int64_t nowUs) {
  double accel = Number("P1018");
  double speed = 0;
  if (command == 1 || command == 2) speed = Number("P1019");
  if (command == 4 || command == 8) speed = Number("P1020");
  if (command == 1 || command == 4) speed = -speed;
  if (accel <= 0 || (command != 0 && speed == 0)) return std::string(reply::kBadMotion);
  motion_ = motion::RampTo(motion_, nowUs, speed, accel);
  jogCommand_ = command;
  return {};
}

// Homing travels to position 0 with P41 / P42.
std::string Drive::StartHoming(int64_t nowUs) {
  double speed = Number("P41");
  double accel = Number("P42");
  if (!Usable(speed, accel)) return std::string(reply::kBadMotion);
  motion_ = motion::MoveTo(motion_, nowUs, 0, speed, accel);
  jogCommand_ = 0;
  return {};
}

// Positioning to W (P47) with V (P91) and A (P138). P1014: 0 relative to where the motor comes
// to rest, 1 relative with the position counter cleared first (when standing), 2 absolute.
std::string Drive::StartMove(int64_t nowUs) {
  double speed = Number("P91");
  double accel = Number("P138");
  if (!Usable(speed, accel)) return std::string(reply::kBadMotion);
  double w = Number("P47");
  int mode = static_cast<int>(Number("P1014"));
  bool standing = motion::StandingAt(motion_, nowUs);
  if (mode == 1 && standing) motion_ = motion::StandAt(0);
  double target = w;
  if (mode != 2) {
    // Where the motor comes to rest when braked with A from its present speed.
    double x = motion::PositionAt(motion_, nowUs);
    double v = motion::VelocityAt(motion_, nowUs);
    target = x + v * std::fabs(v) / (2 * accel) + w;
  }
  motion_ = motion::MoveTo(motion_, nowUs, target, speed, accel);
  jogCommand_ = 0;
  return {};
}

// Stop brakes with the acceleration for the error case, P1030.
void Drive::StopMotion(int64_t nowUs) {
  double accel = Number("P1030");
  if (accel > 0) {
    motion_ = motion::RampTo(motion_, nowUs, 0, accel);
  } else {
    motion_ = motion::StandAt(motion::PositionAt(motion_, nowUs));
  }
  jogCommand_ = 0;
}

}  // namespace sim
