/*
 * Plays the firmware of one drive: it runs complete commands and returns the bytes of the closing
 * reply. Execute sorts out listing and program mode, ExecuteImmediate handles direct commands, and
 * Query and Assign read and write parameters. Plain parameters live as text in values_, while the
 * others are worked out from the motor, program and terminal state. Motion is a profile evaluated
 * at a given time, so the answers depend on nowUs_, which CatchUp and Query move forward.
 * NextEventUs tells when the drive will next act by itself.
 */
#include "sim/drive.h"

#include <algorithm>
#include <cmath>

#include "sim/command_text.h"
#include "sim/drive_reply.h"
#include "sim/firmware_table.h"
#include "sim/number_text.h"
#include "sim/timing.h"

namespace sim {

using firmware::Role;

namespace {

// Keeps the order of the firmware table, because values_ and eeprom_ are indexed by the position
// FindParameter returns.
std::vector<std::string> FactoryValues() {
  std::vector<std::string> values;
  for (const auto& def : firmware::Parameters()) values.emplace_back(def.factory);
  return values;
}

// A whole number given in any number format the drive reads ("2", "2.0000").
std::optional<long> WholeNumber(const std::string& value) {
  auto number = ParseNumber(value);
  // The limit of 1e9 comes before the cast and keeps the number inside a 32-bit long. "2.0000"
  // gives 2, "2.5" gives nothing.
  if (!number || *number != std::floor(*number) || std::fabs(*number) > 1e9) return std::nullopt;
  return static_cast<long>(*number);
}

}  // namespace

Drive::Drive(int address, unsigned baud) : address_(address), baud_(baud) {
  values_ = FactoryValues();
  eeprom_ = values_;
}

void Drive::SpareCommandInProgress() {
  if (!rx_.started) return;
  // The command now coming in loses its faults at once; the skip of 1 below is for its end, so
  // that it does not use up faultTimes.
  rx_.faultsActive = false;
  // Counted off when that command ends.
  faults.faultSkip = 1;
}

void Drive::SetInputs(int bits) { inputs_ = bits; }
void Drive::SetErrorBits(unsigned bits) { errorBits_ = bits; }
void Drive::SetWarningBits(unsigned bits) { warningBits_ = bits; }

// Queued with the present time, not sent: NextEventUs finds the first moment the line allows it.
void Drive::SendMessage(const std::string& text) { messages_.push_back({nowUs_, reply::Message(text)}); }

int Drive::Index(const std::string& name) const { return firmware::FindParameter(name); }

std::string Drive::Value(const std::string& name) const {
  int i = Index(name);
  if (i < 0) return {};
  const auto& def = firmware::Parameters()[i];
  switch (def.role) {
    case Role::kMode: return programMode_ ? "2" : run_.running ? "1" : "0";
    case Role::kStatus: return std::to_string(def.name == "P11" ? errorBits_ : warningBits_);
    case Role::kPosition: return FormatNumber(Position(), def.decimals);
    case Role::kMotor: return motorOn_ ? "ON" : "OFF";
    case Role::kInPosition: return Standing() ? "1" : "0";
    case Role::kEeprom: return "0";
    case Role::kJog: return std::to_string(jogCommand_);
    // The last character of the name picks the output: for "O3", '3' - '1' is index 2.
    case Role::kOutput: return std::to_string(outputs_[def.name.back() - '1']);
    case Role::kInputs: return std::to_string(inputs_);
    case Role::kValue: break;
  }
  // Only plain parameters get here. The entries of values_ for the other roles are not what the
  // drive answers.
  return values_[i];
}

bool Drive::SetValue(const std::string& name, const std::string& value) {
  if (Index(name) < 0) return false;
  // Goes through Assign, so side effects come along: setting the mode to 1, for instance, tries to
  // start the program.
  return reply::ErrorCode(Assign(name, value, nowUs_)).empty();
}

std::string Drive::SetOwnValue(const std::string& name, const std::string& value) {
  int i = Index(name);
  if (i < 0) return "no parameter " + name;
  const auto& def = firmware::Parameters()[i];
  std::string upper = text::Upper(value);
  auto number = ParseNumber(value);
  auto whole = WholeNumber(value);
  switch (def.role) {
    case Role::kInputs:
      if (!whole || *whole < 0 || *whole > 255) return "the inputs are 8 bits: 0 to 255";
      SetInputs(static_cast<int>(*whole));
      return {};
    case Role::kStatus:
      if (!whole || *whole < 0 || *whole > 0xFFFF) return "a status word is 16 bits: 0 to 65535";
      if (def.name == "P11") {
        SetErrorBits(static_cast<unsigned>(*whole));
      } else {
        SetWarningBits(static_cast<unsigned>(*whole));
      }
      return {};
    case Role::kPosition:
      if (!number || std::fabs(*number) > 1e9) return "bad position '" + value + "'";
      // The jog command is cleared with the motion, or P1031 would go on reporting a jog that no
      // longer runs.
      jogCommand_ = 0;
      // Unlike an assignment over the line, this works during a move too and ends it at the new
      // position.
      motion_ = motion::StandAt(*number);
      return {};
    case Role::kMotor:
      if (upper != "ON" && upper != "OFF" && upper != "1" && upper != "0") return "the motor is ON or OFF";
      motorOn_ = upper == "ON" || upper == "1";
      if (!motorOn_) motion_ = motion::StandAt(motion::PositionAt(motion_, nowUs_));
      return {};
    case Role::kInPosition:
      return name + " follows the motor: it is 1 while the motor stands";
    default:
      break;
  }
  // The remaining roles take the same path as a command, and the error code is picked out of the
  // reply text.
  std::string code = reply::ErrorCode(Assign(name, value, nowUs_));
  if (code.empty()) return {};
  return "the drive refuses " + name + "=" + value + " (*" + code + ")";
}

double Drive::Number(const std::string& name) const {
  auto n = ParseNumber(Value(name));
  return n ? *n : 0;
}

double Drive::Position() const { return motion::PositionAt(motion_, nowUs_); }
bool Drive::Standing() const { return motion::StandingAt(motion_, nowUs_); }
int Drive::Output(int k) const { return k >= 1 && k <= 4 ? outputs_[k - 1] : 0; }

void Drive::PowerCycle() {
  // Changes not stored in the EEPROM are lost here. The stored program, the inputs and the status
  // words are left as they were.
  values_ = eeprom_;
  motorOn_ = false;
  // Read before anything touches nowUs_, so the motor stands where the move had brought it.
  motion_ = motion::StandAt(Position());
  jogCommand_ = 0;
  for (int& o : outputs_) o = 0;
  programMode_ = false;
  run_ = {};
  messages_.clear();
  rx_ = {};
}

std::string Drive::Execute(const std::string& command, int64_t nowUs) {
  if (command.empty()) return reply::Ack();  // a lone CR
  if (command[0] != '#') return reply::Error(reply::kUnknownCommand);
  std::string body = command.substr(1);
  std::string upper = text::Upper(body);
  // Tested ahead of program mode, so "#List" is answered during an upload and never stored as a
  // line.
  if (upper == "LIST") return Listing();
  if (programMode_) {
    // In program mode only this exact text leaves the mode; "P0=1" would be stored as a program
    // line.
    if (upper == "P0=0") {
      programMode_ = false;
      return reply::Ack();
    }
    // A query cannot be a program line: it is answered, so that a tool polling its status
    // during the upload still gets its values.
    if (body.empty() || body.back() != '?') return StoreProgramLine(command);
  }
  return ExecuteImmediate(command, nowUs);
}

std::string Drive::ExecuteImmediate(const std::string& command, int64_t nowUs) {
  std::string body = command.substr(1);
  std::string upper = text::Upper(body);
  if (upper == "ON" || upper == "OFF") {
    motorOn_ = upper == "ON";
    // Without current the motor stops where it is.
    if (!motorOn_) motion_ = motion::StandAt(motion::PositionAt(motion_, nowUs));
    return reply::Ack();
  }
  std::string error;
  if (upper == "H") {
    error = StartHoming(nowUs);
  } else if (upper == "E") {
    error = StartMove(nowUs);
  } else if (upper == "S") {
    // The program goes first, so that no later step of it can start the motor again.
    StopProgram();
    StopMotion(nowUs);
  } else if (text::FlowKind(body) != text::Flow::kNone) {
    // Program-language lines act only inside a running program; sent on their own (the tool's
    // host run does so) they are taken and acknowledged.
  } else if (!body.empty() && body.back() == '?') {
    return Query(body.substr(0, body.size() - 1), nowUs);
  } else if (size_t eq = body.find('='); eq != std::string::npos) {
    // Reached after the program-language test, so "D=500" is acknowledged as a delay and not
    // looked up as a parameter named D.
    return Assign(body.substr(0, eq), body.substr(eq + 1), nowUs);
  } else {
    return reply::Error(reply::kUnknownCommand);
  }
  return error.empty() ? reply::Ack() : reply::Error(error);
}

std::string Drive::Query(const std::string& name, int64_t nowUs) {
  int i = Index(name);
  if (i < 0) return reply::Error(reply::kUnknownParameter);
  // Value reads the position at nowUs_, so the clock is moved up first. The maximum keeps it from
  // running backwards.
  nowUs_ = std::max(nowUs_, nowUs);
  // The motor control word is answered by its state alone.
  if (firmware::Parameters()[i].role == Role::kMotor) return "\n" + Value(name) + "\n\r";
  return reply::Answer(name, Value(name));
}

std::string Drive::Assign(const std::string& name, const std::string& value, int64_t nowUs) {
  int i = Index(name);
  if (i < 0) return reply::Error(reply::kUnknownParameter);
  const auto& def = firmware::Parameters()[i];
  auto number = ParseNumber(value);
  // Every role needs a number here, so "P134=ON" is refused while "#ON" works.
  if (!number || std::fabs(*number) > 1e9) return reply::Error(reply::kBadValue);
  auto whole = WholeNumber(value);
  std::string error;
  switch (def.role) {
    case Role::kValue:
      // Stored in the parameter's own format: with 4 decimals, "12.5" becomes "12.5000".
      values_[i] = FormatNumber(*number, def.decimals);
      break;
    case Role::kMode:
      if (!whole || *whole < 0 || *whole > 2) return reply::Error(reply::kBadValue);
      if (*whole == 1) {
        error = StartProgram(nowUs);
      } else {
        // Modes 0 and 2 both end a running program, so lines are never collected while the
        // interpreter runs.
        StopProgram();
        programMode_ = *whole == 2;
        // Program mode writes a new program from its first line.
        if (programMode_) program_.clear();
      }
      break;
    case Role::kStatus:
      // Status bits come from the drive's monitoring; over the line they can only be reset.
      if (!whole || *whole != 0) return reply::Error(reply::kBadValue);
      (def.name == "P11" ? errorBits_ : warningBits_) = 0;
      break;
    case Role::kPosition:
      // Tested at the time of the command, not at nowUs_, which may lie earlier.
      if (!motion::StandingAt(motion_, nowUs)) return reply::Error(reply::kWhileMoving);
      motion_ = motion::StandAt(*number);
      break;
    case Role::kMotor:
      // The master control word: bit 0 enables the power stage. The tool writes 7 (enable,
      // release, start) to switch the drive on and 0 to switch it off.
      if (!whole || *whole < 0 || *whole > 0xFFFF) return reply::Error(reply::kBadValue);
      // Only bit 0 counts: 7 & 1 is 1 and switches on, 6 & 1 is 0 and switches off.
      return ExecuteImmediate((*whole & 1) ? "#ON" : "#OFF", nowUs);
    case Role::kInPosition:
    case Role::kInputs:
      // Derived from the motor and the input terminals: a parameter file may carry them, the
      // drive takes the command and keeps what the hardware says.
      break;
    case Role::kEeprom:
      if (!whole || (*whole != 0 && *whole != 2 && *whole != 3)) return reply::Error(reply::kBadValue);
      if (*whole == 2) eeprom_ = values_;
      // Changes the RAM values alone; without a following 2, a power cycle brings the old ones
      // back.
      if (*whole == 3) values_ = FactoryValues();
      break;
    case Role::kJog:
      // One jog direction and speed at a time: 3, which would combine 1 and 2, is refused.
      if (!whole || (*whole != 0 && *whole != 1 && *whole != 2 && *whole != 4 && *whole != 8)) {
        return reply::Error(reply::kBadValue);
      }
      error = StartJog(static_cast<int>(*whole), nowUs);
      break;
    case Role::kOutput:
      if (!whole || (*whole != 0 && *whole != 1)) return reply::Error(reply::kBadValue);
      outputs_[def.name.back() - '1'] = static_cast<int>(*whole);
      break;
  }
  return error.empty() ? reply::Ack() : reply::Error(error);
}

void Drive::CatchUp(int64_t nowUs) {
  if (nowUs < nowUs_) return;
  // The program runs up to the new time before nowUs_ moves, and a call with an earlier time
  // changes nothing.
  RunProgramUntil(nowUs);
  nowUs_ = nowUs;
}

bool Drive::Idle(int64_t nowUs) const {
  // After 100000 us without a byte, a half-sent command no longer counts as activity.
  return !rx_.started || nowUs - rx_.lastByteUs >= kStaleCommandUs;
}

int64_t Drive::NextEventUs(int64_t lineBusyUntilUs, int64_t lineNowUs) const {
  // With no running program and no waiting message this value is returned, meaning no event is
  // due.
  int64_t next = motion::kOpenEnded;
  if (run_.running) next = std::min(next, run_.nextUs);
  for (const Message& m : messages_) {
    // Not before the line's present: a pause whose start has passed unused is not used later.
    int64_t from = std::max(m.readyUs, lineNowUs);
    // If the last byte of an unfinished command came at 50000, the message waits until 150000 at
    // least.
    if (rx_.started) from = std::max(from, rx_.lastByteUs + kStaleCommandUs);
    next = std::min(next, MessageStartUs(lineBusyUntilUs, from));
  }
  return next;
}

}  // namespace sim
