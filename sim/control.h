// vexa-sim's control commands: faults and drive state changed from outside while the tool talks
// to the simulated drives (a trainer at the keyboard, a script writing into a named pipe).
// One command per line; each is answered with "ok" or "error: " and a reason, then the usage.
//
//   silent on | silent off      all drives off the line: no echo, no reply, no message
//   error CODE [always]         the next command (every command) answered with the error report
//                               "*" CODE in place of its acknowledgement or answer
//   error off                   no more error reports
//   echo wrong                  the first character of the next command echoed wrong
//   message TEXT                the drive sends TEXT as a running program does (CR text LF)
//   set NAME=VALUE              a parameter as the drive's own value (inputs, status words and
//                               the position too)
//   address add N | remove N    a drive joins or leaves the line
//   baud N                      all drives now answer at N baud
//
// "set" and "message" act on the drive the tool last addressed (the first one when none is
// addressed). The error and echo faults take turns: the last one given holds.
#pragma once
#include <string>

#include "sim/line.h"

namespace sim::control {

enum class Kind { kSilent, kError, kErrorOff, kEchoWrong, kMessage, kSet, kAddressAdd, kAddressRemove, kBaud };

struct Command {
  Kind kind = Kind::kSilent;
  bool on = false;        // silent on / off
  std::string code;       // error: the report's text after "*" ("E12")
  bool always = false;    // error: every command, not only the next one
  std::string text;       // message: the text in the drive's code page (CP437)
  std::string name;       // set: parameter name as given ("P1300")
  std::string value;      // set: value text as given ("5")
  int address = 0;        // address add / remove
  unsigned baud = 0;      // baud
};

// The control commands, one a line, as the error answers and --help show them.
extern const char* const kUsage;

// The echo sent in place of the right one after "echo wrong".
inline constexpr char kWrongEcho = '?';

// Reads one command line (blanks around words do not matter, keywords in any letter case).
// False with the reason for anything else.
bool Parse(const std::string& line, Command& command, std::string& error);

// Carries out a parsed command on the line. `baud` is the drives' rate, kept for drives added
// later; changed by a baud command. False with the reason when the line refuses it (an unknown
// parameter, an address already there).
bool Apply(const Command& command, Line& line, unsigned& baud, std::string& error);

// One line of control input, parsed and carried out: the answer to print, "ok\n" or
// "error: reason\n" followed by the usage. A blank line is no command and gets no answer.
std::string Run(const std::string& line, Line& simLine, unsigned& baud);

}  // namespace sim::control
