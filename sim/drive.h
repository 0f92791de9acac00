// One simulated VEXA drive: its address and baud rate, parameter memory with EEPROM, motor,
// outputs and inputs, status words, program memory and interpreter, and test controls that make
// it misbehave on the wire.
//
// What the firmware understands (after "#", keywords in any letter case; replies as in
// sim/drive_reply.h):
//   name "?"            query: LF name "=" value LF CR, the name as sent; P134 answers LF "ON"/"OFF" LF CR
//   name "=" value      assignment: LF "ok0" LF CR; unknown name *E12, bad value *E13
//   ON, OFF             motor current on / off (off stops the motor where it is)
//   h, e, s             homing to 0 (P41/P42); move to W = P47 (P91/P138; P1014 0 relative,
//                       1 relative from a cleared counter, 2 absolute); stop motor and program (P1030)
//   P1031 = 0/1/2/4/8   jog: stop, slow left/right (P1019), fast left/right (P1020), ramp P1018
//   P0 = 0/1/2          idle / run the stored program / program mode (every line stored, LF "pgm" LF CR)
//   P1004 = 2/3         store the parameters in the EEPROM / factory values into RAM
//   List                the stored program under the list option P1028
//   L, GOTO, GT, GOSUB, GS, RETURN, RT, IF, D=   program language, acknowledged outside a program
// Positions are in the drive's units, speeds in units per second, accelerations in units per
// second squared; the motor moves in virtual time (motion is computed, not stepped), so a query
// reads the position at the moment its CR came in. Moves need no motor current: the simulated
// motor follows every command.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/motion_profile.h"

namespace sim {

// Acknowledgement sent in place of an echo. The tool accepts "ok", a digit, LF, CR and then takes
// one more character unseen; the malformed forms stop after the fault.
enum class EarlyAck {
  kNone,
  kWellFormed,  // "ok0" LF CR, then the echo itself
  kNoK,         // "o" followed by "x"
  kBadDigit,    // "ok5"
  kNoLf,        // "ok0" followed by "x"
  kNoCr,        // "ok0" LF followed by "x"
};

// Test controls. Every field may be changed at any time, also between two bytes of a command.
//
// The echo faults (noEcho, wrongEcho, earlyAck, errorInEcho) hit the command character at
// faultIndex (0 = the leading "#", the CR counts too; -1 = every character); when several are set
// the first in this order acts: errorInEcho, earlyAck, wrongEcho, noEcho. The closing-reply faults
// (replyError, closingReply, programModeAnswer, in this order) replace whatever the drive would
// have answered after the echo of the CR; the command is still carried out.
//
// Which commands are hit: the first faultSkip commands after the controls were set pass
// unharmed, then faultTimes commands are hit (-1: all of them). Both count down as commands end
// (a command ends at its CR, or when a new "#" starts another one); every command the drive
// hears at its rate counts, also one addressed to another drive.
struct DriveFaults {
  bool silent = false;  // off the line: hears nothing, sends nothing, while set

  int faultIndex = -1;
  bool noEcho = false;
  char wrongEcho = 0;             // sent in place of the echo when nonzero
  EarlyAck earlyAck = EarlyAck::kNone;
  std::string errorInEcho;        // non-empty: LF CR "*" text CR in place of the echo; the
                                  // command is dropped (later characters echoed, no reply)

  std::string replyError;                   // non-empty: LF CR "*" text CR (any length)
  std::optional<std::string> closingReply;  // raw bytes in place of the reply; "" = none at all
  bool programModeAnswer = false;           // LF "pgm" LF CR in place of the reply

  int64_t byteDelayUs = 0;   // extra gap before every byte the drive sends
  int64_t replyDelayUs = 0;  // extra time before the first byte of a closing reply

  int faultSkip = 0;
  int faultTimes = -1;
};

class Line;

class Drive {
 public:
  Drive(int address, unsigned baud);

  int Address() const { return address_; }
  unsigned Baud() const { return baud_; }
  void SetBaud(unsigned baud) { baud_ = baud; }

  DriveFaults faults;
  // The fault counts start with the next command: a command coming in now is spared (from
  // outside, "the next command" is one that begins after the faults were set).
  void SpareCommandInProgress();

  // Hardware seen by the firmware, set by tests.
  void SetInputs(int bits);             // P1300
  void SetErrorBits(unsigned bits);     // P11, class-1 errors (the whole word)
  void SetWarningBits(unsigned bits);   // P12, class-2 warnings (the whole word)
  // An unsolicited message: CR, text, LF, sent once the line is quiet (sim/line.h).
  void SendMessage(const std::string& text);

  // State as of the last moment the line saw (the last Receive/Advance).
  // A parameter's value text as the drive would answer it ("1000.0000"; P134 "ON"/"OFF"), by
  // name ("P41", "p41", "O1"); empty for an unknown name.
  std::string Value(const std::string& name) const;
  // Sets a stored value directly, in the drive's number format; false for an unknown name or a
  // value the drive would refuse.
  bool SetValue(const std::string& name, const std::string& value);
  // Sets a value as the drive itself comes to have it, past what a command may do: the inputs
  // (P1300), the status words (P11, P12), the position (P51: the motor stands there), the motor
  // current (P134: ON/OFF or 1/0); every other parameter as an assignment would. Empty when
  // done, else the reason.
  std::string SetOwnValue(const std::string& name, const std::string& value);
  double Position() const;
  bool Standing() const;
  bool MotorOn() const { return motorOn_; }
  int Output(int k) const;  // k = 1..4
  bool Selected() const { return selected_; }
  bool ProgramMode() const { return programMode_; }
  bool ProgramRunning() const { return run_.running; }
  const std::vector<std::string>& Program() const { return program_; }
  void SetProgram(std::vector<std::string> lines) { program_ = std::move(lines); }
  // Switch off and on: the values come back from the EEPROM, the motor stands and is off, the
  // outputs are off, no program runs. Whether it is the addressed drive stays as it was.
  void PowerCycle();

 private:
  friend class Line;

  struct Receiver {
    std::string command;  // characters since the command began, without the CR
    int chars = 0;        // characters of this command so far, the CR included
    bool started = false;
    bool faultsActive = false;
    bool dropped = false;  // an error report replaced an echo: no closing reply
    int64_t lastByteUs = 0;
  };
  struct Message {
    int64_t readyUs;
    std::string bytes;
  };
  struct ProgramRun {
    bool running = false;
    size_t pc = 0;                 // index into program_
    int64_t nextUs = 0;            // when the interpreter acts next
    bool waitStanding = false;     // before the line at pc, wait for the motor to stand
    bool finishing = false;        // past the last line: end once the motor stands
    std::vector<size_t> returns;   // return stack, at most 4 lines
  };

  // Executes one complete command (without CR, without address prefix) at time now and
  // returns the closing reply.
  std::string Execute(const std::string& command, int64_t nowUs);
  std::string ExecuteImmediate(const std::string& command, int64_t nowUs);
  std::string Query(const std::string& name, int64_t nowUs);
  std::string Assign(const std::string& name, const std::string& value, int64_t nowUs);
  std::string StoreProgramLine(const std::string& line);
  std::string Listing() const;

  // Motion commands; an error code or empty.
  std::string StartJog(int command, int64_t nowUs);
  std::string StartHoming(int64_t nowUs);
  std::string StartMove(int64_t nowUs);
  void StopMotion(int64_t nowUs);

  // Program interpreter.
  std::string StartProgram(int64_t nowUs);
  void StopProgram();
  void RunProgramUntil(int64_t nowUs);
  void StepProgram(int64_t atUs);
  // While the motor still moves (a running jog is never waited for): true, and the next step is
  // set for the moment it stands.
  bool HoldUntilStanding(int64_t atUs);
  // What an "#if" line does with the line after it.
  enum class Condition { kRun, kSkip, kUnknownParameter };
  Condition TestCondition(const std::string& body) const;
  void EndProgram(int64_t atUs, const std::string& message);

  void CatchUp(int64_t nowUs);
  // The next time the drive acts on its own, on a line that has been quiet since
  // lineBusyUntilUs and has seen time up to lineNowUs (sim/timing.h, MessageStartUs).
  int64_t NextEventUs(int64_t lineBusyUntilUs, int64_t lineNowUs) const;
  // A message waits while a command is coming in, so that it does not tear the transaction
  // apart; a command left half-sent for this long no longer holds it up.
  static constexpr int64_t kStaleCommandUs = 100000;
  bool Idle(int64_t nowUs) const;
  double Number(const std::string& name) const;
  int Index(const std::string& name) const;

  int address_;
  unsigned baud_;
  bool selected_ = false;
  std::vector<std::string> values_;  // RAM values, by firmware table index
  std::vector<std::string> eeprom_;
  bool motorOn_ = false;
  motion::Profile motion_;
  int jogCommand_ = 0;
  unsigned errorBits_ = 0;
  unsigned warningBits_ = 0;
  int inputs_ = 0;
  int outputs_[4] = {0, 0, 0, 0};
  bool programMode_ = false;
  std::vector<std::string> program_;
  ProgramRun run_;
  std::vector<Message> messages_;
  Receiver rx_;
  int64_t txFreeUs_ = 0;
  int64_t nowUs_ = 0;
};

}  // namespace sim
