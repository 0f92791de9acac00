// The drive firmware's parameter table: names as commands address them and factory values.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sim::firmware {

// How the firmware handles a parameter beyond storing its value text.
enum class Role {
  kValue,      // plain number, kept in the drive's number format
  kMode,       // P0: 0 idle, 1 run the stored program, 2 program mode
  kStatus,     // P11, P12: status words, only resettable to 0 over the line
  kPosition,   // P51: actual position, from the motor
  kMotor,      // P134: motor on/off, answered "ON"/"OFF"
  kInPosition, // P336: 1 while the motor stands
  kEeprom,     // P1004: 2 stores to EEPROM, 3 restores the factory values
  kJog,        // P1031: manual travel command
  kOutput,     // P1201..P1204 (also O1..O4)
  kInputs,     // P1300: digital inputs, set by the hardware (tests)
};

struct ParameterDef {
  std::string_view name;     // "P41"
  std::string_view factory;  // factory value in the drive's number format ("1000.0000")
  Role role;
  int decimals;              // digits after the point in the drive's number format
};

// All 70 parameters of the drive, in parameter number order.
const std::vector<ParameterDef>& Parameters();

// Index into Parameters() for a name as sent on the line: case-insensitive ("p41", "P41"), and the
// output aliases "O1".."O4" for P1201..P1204. -1 for an unknown name.
int FindParameter(std::string_view name);

}  // namespace sim::firmware
