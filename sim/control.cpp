/*
 * Turns one line of control text into a change on the simulated line, in two steps. Parse checks
 * the words and fills a Command without touching a drive; Apply then changes the drives and
 * refuses what only the state of the line can rule out, such as an address already taken. Both
 * leave their reason in the same error string, from which Run builds the answer. The rate belongs
 * to the caller: a baud command changes it, and a drive added later starts with it.
 */
#include "sim/control.h"

#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/line_rates.h"
#include "platform/whole_number.h"
#include "sim/command_text.h"
#include "sim/firmware_table.h"

namespace sim::control {

const char* const kUsage =
    "control commands (one a line, on standard input or the --control pipe):\n"
    "  silent on | silent off     the drives fall silent: no echo, no reply / back on the line\n"
    "  error CODE [always]        the next command (with always: every one) is answered with\n"
    "                             the error report *CODE instead of its acknowledgement\n"
    "  error off                  no more error reports\n"
    "  echo wrong                 the next command's first character comes back wrong\n"
    "  message TEXT               the addressed drive sends TEXT as a running program does\n"
    "  set NAME=VALUE             a parameter of the addressed drive as its own value\n"
    "                             (e.g. set P1300=5 for the inputs, set P11=4 for an error)\n"
    "  address add N | remove N   a drive at address N (0-255) joins or leaves the line\n"
    "  baud N                     the drives now answer at N baud (1200 ... 38400)\n";

namespace {

// The longest error report or message a drive sends in one piece; the tool keeps 255 characters.
constexpr size_t kMaxText = 255;

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave i equal to start, so no empty word is ever stored.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The rest of the line after its first `n` words, without the blanks around it.
std::string RestAfter(const std::string& line, int n) {
  // Blanks inside the rest are kept, which joining the result of Words would lose: "message  a  b
  // " with n = 1 gives "a  b". A line with fewer words than n gives an empty string.
  size_t i = 0;
  for (int w = 0; w < n; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  size_t end = line.size();
  while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return line.substr(i, end - i);
}

bool Printable(const std::string& s) {
  // The unsigned type lets CP437 characters from 80h up pass; as signed values they would fall
  // below 20h and be refused.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Numbers of up to six digits, leading zeros included.
constexpr platform::WholeNumberRule kAddressRule = {.low = 0, .high = 255, .maxDigits = 6};
// The range admits whatever six digits can hold; it is the list of line rates that narrows the
// choice.
constexpr platform::WholeNumberRule kBaudRule = {.low = 0, .high = 999999, .maxDigits = 6, .only = platform::kLineRates};

// The drive the tool talks to: the one its last address command selected, else the first.
Drive* AddressedDrive(Line& line) {
  for (const auto& d : line.Drives()) {
    if (d->Selected()) return d.get();
  }
  // The pointer is borrowed from the line, which keeps ownership; null means that the line has no
  // drives.
  return line.Drives().empty() ? nullptr : line.Drives().front().get();
}

// The error and echo faults share the drive's count of commands to hit: a new one replaces the
// one before.
void ClearCommandFaults(DriveFaults& f) {
  // The silent flag is left alone, so "error off" does not bring silenced drives back on the line.
  f.replyError.clear();
  f.wrongEcho = 0;
  f.faultIndex = -1;
  f.faultSkip = 0;
  f.faultTimes = -1;
}

}  // namespace

// The command may be used only after true: a refused "set" can leave its name and value filled in
// while kind still holds its default.
bool Parse(const std::string& line, Command& command, std::string& error) {
  command = Command{};
  std::vector<std::string> w = Words(line);
  if (w.empty()) {
    error = "no command";
    return false;
  }
  std::string verb = text::Upper(w[0]);
  // A missing word reads as empty, so comparisons need no size check of their own. The upper-case
  // copy serves keywords only; codes, names and values are taken as typed.
  auto word = [&](size_t i) { return i < w.size() ? text::Upper(w[i]) : std::string(); };
  if (verb == "SILENT") {
    if (w.size() != 2 || (word(1) != "ON" && word(1) != "OFF")) {
      error = "silent takes on or off";
      return false;
    }
    command.kind = Kind::kSilent;
    command.on = word(1) == "ON";
    return true;
  }
  if (verb == "ERROR") {
    if (w.size() == 2 && word(1) == "OFF") {
      command.kind = Kind::kErrorOff;
      return true;
    }
    if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && word(2) != "ALWAYS")) {
      error = "error takes a code (E12), optionally followed by always, or off";
      return false;
    }
    // The "*" is not part of the code, as the report supplies it: E12 is given, *E12 is refused.
    if (w[1].size() > kMaxText || !Printable(w[1]) || w[1].find('*') != std::string::npos) {
      error = "bad error code '" + w[1] + "'";
      return false;
    }
    command.kind = Kind::kError;
    command.code = w[1];
    command.always = w.size() == 3;
    return true;
  }
  if (verb == "ECHO") {
    if (w.size() != 2 || word(1) != "WRONG") {
      error = "echo takes wrong";
      return false;
    }
    command.kind = Kind::kEchoWrong;
    return true;
  }
  if (verb == "MESSAGE") {
    // Converted before the length check, so the limit counts characters as the drive sends them:
    // an umlaut is two bytes in UTF-8 but one in CP437.
    std::string text = cp437::FromUtf8(RestAfter(line, 1));
    if (text.empty()) {
      error = "message needs a text";
      return false;
    }
    if (text.size() > kMaxText || !Printable(text)) {
      error = "a message is at most 255 printable characters";
      return false;
    }
    command.kind = Kind::kMessage;
    command.text = text;
    return true;
  }
  if (verb == "SET") {
    std::string assignment = RestAfter(line, 1);
    // The first "=" divides name from value, and a later one would belong to the value. "P1300=5"
    // gives "P1300" and "5".
    size_t eq = assignment.find('=');
    if (eq == std::string::npos || assignment.find(' ') != std::string::npos ||
        assignment.find('\t') != std::string::npos) {
      error = "set takes NAME=VALUE without blanks (set P1300=5)";
      return false;
    }
    command.name = assignment.substr(0, eq);
    command.value = assignment.substr(eq + 1);
    // Only the name is looked up here; whether the value suits the parameter is decided by
    // SetOwnValue when the command is applied.
    if (firmware::FindParameter(command.name) < 0) {
      error = "no parameter '" + command.name + "'";
      return false;
    }
    if (command.value.empty()) {
      error = "set " + command.name + "= needs a value";
      return false;
    }
    command.kind = Kind::kSet;
    return true;
  }
  if (verb == "ADDRESS") {
    if (w.size() != 3 || (word(1) != "ADD" && word(1) != "REMOVE")) {
      error = "address takes add N or remove N";
      return false;
    }
    const std::optional<long> n = platform::ParseWholeNumber(w[2], kAddressRule);
    if (!n) {
      error = "bad address '" + w[2] + "' (0 to 255)";
      return false;
    }
    command.kind = word(1) == "ADD" ? Kind::kAddressAdd : Kind::kAddressRemove;
    command.address = static_cast<int>(*n);
    return true;
  }
  if (verb == "BAUD") {
    // A missing or surplus word takes the same path as a bad number, so the message quotes the
    // whole rest of the line and not just one word.
    const std::optional<long> n = w.size() == 2 ? platform::ParseWholeNumber(w[1], kBaudRule) : std::nullopt;
    if (!n) {
      error = "bad baud rate '" + RestAfter(line, 1) + "' (1200, 2400, 4800, 9600, 19200, 38400)";
      return false;
    }
    command.kind = Kind::kBaud;
    command.baud = static_cast<unsigned>(*n);
    return true;
  }
  error = "unknown command '" + w[0] + "'";
  return false;
}

// Silent, error, echo and baud commands succeed even on an empty line. The others can fail, and
// then error holds the reason.
bool Apply(const Command& command, Line& line, unsigned& baud, std::string& error) {
  switch (command.kind) {
    case Kind::kSilent:
      for (const auto& d : line.Drives()) d->faults.silent = command.on;
      return true;
    case Kind::kError:
    case Kind::kErrorOff:
    case Kind::kEchoWrong:
      // Every drive counts every command it hears at its rate, so all of them keep the same
      // count; the one that answers the command shows the fault.
      for (const auto& d : line.Drives()) {
        DriveFaults& f = d->faults;
        // Clearing first makes the last fault given the only one; for "error off" this is the
        // whole change.
        ClearCommandFaults(f);
        if (command.kind == Kind::kError) {
          f.replyError = command.code;
          // "error E12" sets 1 and hits a single command, "error E12 always" sets -1 for no limit.
          f.faultTimes = command.always ? -1 : 1;
        } else if (command.kind == Kind::kEchoWrong) {
          f.wrongEcho = kWrongEcho;
          f.faultIndex = 0;
          f.faultTimes = 1;
        }
        d->SpareCommandInProgress();
      }
      return true;
    case Kind::kMessage:
    case Kind::kSet: {
      Drive* d = AddressedDrive(line);
      if (!d) {
        error = "no drive on the line";
        return false;
      }
      if (command.kind == Kind::kMessage) {
        d->SendMessage(command.text);
        return true;
      }
      // SetOwnValue reports by text, where an empty string means that the value was taken.
      error = d->SetOwnValue(command.name, command.value);
      return error.empty();
    }
    case Kind::kAddressAdd:
      if (line.FindDrive(command.address)) {
        error = "a drive at address " + std::to_string(command.address) + " is already on the line";
        return false;
      }
      line.AddDrive(command.address, baud);
      return true;
    case Kind::kAddressRemove:
      if (!line.RemoveDrive(command.address)) {
        error = "no drive at address " + std::to_string(command.address);
        return false;
      }
      return true;
    case Kind::kBaud:
      // Stored even when there are no drives yet, so that "address add" afterwards uses the new
      // rate.
      baud = command.baud;
      for (const auto& d : line.Drives()) d->SetBaud(command.baud);
      return true;
  }
  // Each Kind returns inside the switch; this line serves only a value outside the enumeration.
  return false;
}

std::string Run(const std::string& line, Line& simLine, unsigned& baud) {
  std::string clean = line;
  // One CR is dropped, so lines ended by CR LF work once the reader has removed the LF; left in
  // place it would become part of the last word.
  if (!clean.empty() && clean.back() == '\r') clean.pop_back();
  if (Words(clean).empty()) return {};
  Command command;
  std::string error;
  // Apply runs only if Parse succeeded, so a malformed line changes nothing. "baud 1201" stops in
  // Parse and is answered with "error: bad baud rate '1201'", the list of rates and the usage.
  if (Parse(clean, command, error) && Apply(command, simLine, baud, error)) return "ok\n";
  return "error: " + error + "\n" + kUsage;
}

}  // namespace sim::control
