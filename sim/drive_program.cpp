// Program memory of the drive: program mode, the listing, and the interpreter that runs the
// stored program in time.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sim/command_text.h"
#include "sim/drive.h"
#include "sim/drive_reply.h"
#include "sim/firmware_table.h"
#include "sim/number_text.h"
#include "sim/timing.h"

namespace sim {

namespace {

constexpr size_t kProgramLines = 99;
constexpr size_t kReturnDepth = 4;
constexpr int64_t kDelayUnitUs = 100000;  // "#d=n" waits n tenths of a second

bool IsMotionLine(const std::string& upper) { return upper == "#E" || upper == "#H"; }

// The line that carries the label, if any.
std::optional<size_t> FindLabel(const std::vector<std::string>& program, int label) {
  for (size_t i = 0; i < program.size(); ++i)
    if (text::LabelOf(program[i]) == label) return i;
  return std::nullopt;
}

}  // namespace

// In program mode every line is taken as it comes; a line the interpreter cannot carry out
// stops the program when it is reached.
std::string Drive::StoreProgramLine(const std::string& line) {
  if (line.empty()) return reply::ProgramMode();  // an empty line stores nothing
  if (program_.size() >= kProgramLines) return reply::Error(reply::kProgramFull);
  program_.push_back(line);
  return reply::ProgramMode();
}

// The listing under the list option P1028: bit 0 line numbers, bit 2 indentation of the lines
// that are not labels, bit 3 a CR after each line's LF (bits 1 and 4, units and texts, change
// nothing: the stored lines carry neither). The lines go out without their "#"; the
// acknowledgement follows with its own LF, so the reader sees one empty line before it.
std::string Drive::Listing() const {
  int option = static_cast<int>(Number("P1028"));
  std::string out = "\n\r";
  for (size_t i = 0; i < program_.size(); ++i) {
    const std::string& line = program_[i];
    if (option & 1) out += std::to_string(i + 1) + " ";
    if ((option & 4) && text::LabelOf(line) < 0) out += "  ";
    out += line.empty() || line[0] != '#' ? line : line.substr(1);
    out += '\n';
    if (option & 8) out += '\r';
  }
  return out + reply::Ack();
}

std::string Drive::StartProgram(int64_t nowUs) {
  if (program_.empty()) return std::string(reply::kNoProgram);
  programMode_ = false;
  run_ = {};
  run_.running = true;
  run_.nextUs = nowUs + kProgramLineUs;
  return {};
}

void Drive::StopProgram() { run_ = {}; }

void Drive::EndProgram(int64_t atUs, const std::string& message) {
  run_ = {};
  messages_.push_back({atUs, reply::Message(message)});
}

void Drive::RunProgramUntil(int64_t nowUs) {
  while (run_.running && run_.nextUs <= nowUs) {
    if (run_.nextUs > nowUs_) nowUs_ = run_.nextUs;
    StepProgram(run_.nextUs);
  }
}

// Same senses as the tool's own run: "IN" value equal runs the next line, "I" bit k set skips
// it, "P" parameter value 0 skips it; "!" turns each around. Anything else runs the next line.
Drive::Condition Drive::TestCondition(const std::string& body) const {
  std::string cond = body.size() > 3 ? body.substr(3) : std::string();
  bool neg = !cond.empty() && cond[0] == '!';
  if (neg) cond.erase(0, 1);
  std::string upperCond = text::Upper(cond);
  bool skip = false;
  if (text::StartsWith(upperCond, "IN")) {
    skip = (std::to_string(inputs_) != cond.substr(2)) != neg;
  } else if (upperCond.size() >= 2 && upperCond[0] == 'I' && upperCond[1] >= '1' && upperCond[1] <= '8') {
    bool set = inputs_ & (1 << (upperCond[1] - '1'));
    skip = set != neg;
  } else if (upperCond.size() >= 2 && upperCond[0] == 'P' && text::IsDigit(upperCond[1])) {
    if (firmware::FindParameter(cond) < 0) return Condition::kUnknownParameter;
    std::string value = Value(cond);
    skip = (!value.empty() && value[0] == '0') != neg;
  }
  return skip ? Condition::kSkip : Condition::kRun;
}

bool Drive::HoldUntilStanding(int64_t atUs) {
  int64_t standsFrom = motion::StandsFromUs(motion_);
  if (standsFrom == motion::kOpenEnded || atUs >= standsFrom) return false;
  run_.nextUs = standsFrom;
  return true;
}

void Drive::StepProgram(int64_t atUs) {
  if (run_.finishing || run_.waitStanding) {
    if (HoldUntilStanding(atUs)) return;
    run_.waitStanding = false;
    if (run_.finishing) {
      // The drive's own messages follow its language selection, P265: 0 German, 1 English.
      EndProgram(atUs, Value("P265") == "1" ? "Program end" : "Programm Ende");
      return;
    }
  }
  if (run_.pc >= program_.size()) {
    run_.finishing = true;
    StepProgram(atUs);
    return;
  }
  const std::string line = program_[run_.pc];
  std::string body = line.empty() ? line : line.substr(1);
  std::string upper = text::Upper(line);
  // A move starts once the previous one has ended.
  if (IsMotionLine(upper) && HoldUntilStanding(atUs)) return;
  size_t next = run_.pc + 1;
  int64_t nextUs = atUs + kProgramLineUs;
  auto fail = [&](std::string_view code) {
    EndProgram(atUs, "Fehler " + std::string(code) + " Zeile " + std::to_string(run_.pc + 1));
  };
  switch (text::FlowKind(body)) {
    case text::Flow::kLabel:
      break;
    case text::Flow::kGoto:
    case text::Flow::kGosub: {
      int label = text::JumpLabel(body);
      if (label < 0) {
        next = run_.pc + 2;  // a jump without its number passes over the next line
        break;
      }
      if (text::FlowKind(body) == text::Flow::kGosub && run_.returns.size() < kReturnDepth) {
        run_.returns.push_back(run_.pc + 1);
      }
      std::optional<size_t> target = FindLabel(program_, label);
      if (!target) return fail(reply::kNoLabel);
      next = *target;
      break;
    }
    case text::Flow::kReturn:
      if (!run_.returns.empty()) {
        next = run_.returns.back();
        run_.returns.pop_back();
      }
      break;
    case text::Flow::kIf: {
      Condition c = TestCondition(body);
      if (c == Condition::kUnknownParameter) return fail(reply::kUnknownParameter);
      if (c == Condition::kSkip) next = run_.pc + 2;
      break;
    }
    case text::Flow::kDelay: {
      auto count = ParseNumber(body.substr(2));
      if (!count || *count < 0) return fail(reply::kBadValue);
      nextUs = atUs + std::max(kProgramLineUs, static_cast<int64_t>(*count) * kDelayUnitUs);
      break;
    }
    case text::Flow::kNone: {
      if (text::StartsWith(body, "P0=")) break;  // mode changes are the host's business
      std::string r = ExecuteImmediate(line, atUs);
      std::string code = reply::ErrorCode(r);
      if (!code.empty()) return fail(code);
      // P1110 = 1: wait until the motor stands after each move.
      if (IsMotionLine(upper) && Number("P1110") == 1) run_.waitStanding = true;
      break;
    }
  }
  if (!run_.running) return;  // "#s" in the program stopped it
  run_.pc = next;
  run_.nextUs = nextUs;
}

}  // namespace sim
