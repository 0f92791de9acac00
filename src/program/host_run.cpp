// The host run (F2 step, F3 continuous): the PC sends each line as a command and follows the
// program's flow itself, waiting for the drive to stand in position before and after each line.
#include "program/host_run.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "link/transaction.h"
#include "linkview/key_entry.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/flow_analysis.h"
#include "program/program_state.h"
#include "program/program_text.h"
#include "program/program_transfer.h"

namespace program {


void ClearLabelTable(ProgramState& ps) { std::memset(ps.LabelTable, 0, sizeof ps.LabelTable); }

namespace {

enum Stop { kRunning = 0, kEnded = 1, kStopped = 2 };

constexpr int kDelayStepMs = 100;
// The in-position wait has no traffic to pace it while the link is off-line.
constexpr int kOfflinePollMs = 100;

// Answer offsets: LF, the name as sent and "=" come before the value.
constexpr size_t kInPositionFlagAt = 6;  // "\np336=1"
constexpr size_t kInputDigitAt = 7;      // "\np1300=5"

// A waiting key is read whole; F6 stops the run.
void KeyCheck(ProgramState& ps, int& stop) {
  Key key;
  if (PollKey(ps, key) && key.Extended && key.Code == kScanF6) stop = kStopped;
}

void WaitInPosition(drivelink::LinkState& link, ProgramState& ps, int& stop) {
  for (;;) {
    KeyCheck(ps, stop);
    if (stop == kStopped) return;
    std::string reply;
    drivelink::LinkStatus result = drivelink::ReadReply(link, "#p336?\r", reply);
    if (result == drivelink::kOffline) {
      platform::Current().WaitKey(kOfflinePollMs);  // only F6 can end this wait
      continue;
    }
    // A failed query has shown its window until a key was pressed. F6 there is the user's stop,
    // as anywhere in the wait; another key lets the wait go on, for a drive that answers again.
    if (drivelink::ReadFailureKey(link) == drivelink::kExtendedKey + kScanF6) {
      stop = kStopped;
      return;
    }
    if (reply.size() > kInPositionFlagAt && reply[kInPositionFlagAt] == '1') return;
  }
}

char InputDigit(drivelink::LinkState& link) {
  std::string reply;
  // A failed query has shown its window; the condition reads whatever came back.
  (void)drivelink::ReadReply(link, "#p1300?\r", reply);
  return reply.size() > kInputDigitAt ? reply[kInputDigitAt] : '\0';
}

// 1-based position of the first occurrence of `pattern` in text, 0 when absent.
size_t FirstPos(std::string_view text, std::string_view pattern) {
  size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : at + 1;
}

// Evaluates a "#IF " line; true when the next line is to be skipped.
//   IN: the first digit of the input word compared with the rest of the line;
//   I<k>: bit k-1 of that digit (a set bit skips: the opposite sense of the other two);
//   P<n...>: the parameter's value, "0" skips.
// "!" before the form inverts it.
bool ConditionSkips(drivelink::LinkState& link, std::string_view t) {
  size_t neg = t.size() > 4 && t[4] == '!' ? 1 : 0;
  size_t form = 5 + neg;  // 1-based position of the form
  auto at = [t](size_t position) { return position >= 1 && position <= t.size() ? t[position - 1] : '\0'; };
  bool skip = false;
  if (FirstPos(t, "IN") == form || FirstPos(t, "In") == form || FirstPos(t, "in") == form) {
    char v = InputDigit(link);
    std::string_view rest = t.substr(std::min(t.size(), form + 1));
    bool equal = rest.size() == 1 && rest[0] == v;
    skip = neg ? equal : !equal;
  } else if ((at(form) == 'I' || at(form) == 'i') && at(form + 1) >= '1' && at(form + 1) <= '8') {
    int mask = 1 << (at(form + 1) - '1');
    char v = InputDigit(link);
    int bits = v >= '0' && v <= '9' ? v - '0' : 0;
    skip = neg ? (bits & mask) == 0 : (bits & mask) == mask;
  }
  if ((FirstPos(t, "P") == form || FirstPos(t, "p") == form) && at(form + 1) >= '1' &&
      at(form + 1) <= '9') {
    std::string name(t.substr(form - 1));
    std::string reply;
    // A failed query has shown its window; the condition reads whatever came back.
    (void)drivelink::ReadReply(link, "#" + name + "?\r", reply);
    size_t valueAt = t.size() - neg - 2;  // after LF, the name and "="
    bool zero = valueAt < reply.size() && reply[valueAt] == '0';
    if (neg ? !zero : zero) skip = true;
  }
  return skip;
}

void ScanLabels(ProgramState& ps) {
  for (int line = 1; line <= kProgramLines; ++line) {
    int label = LabelOfLine(CommandText(ps, line));
    if (label >= 1 && label <= kMaxLabel) ps.LabelTable[label] = static_cast<uint8_t>(line);
  }
}

int LabelLine(ProgramState& ps, int label) { return label >= 1 && label <= kMaxLabel ? ps.LabelTable[label] : 0; }

void Push(ReturnStackState& ReturnStack, int line) {
  // A fifth nested call still jumps, without a way back.
  if (ReturnStack.Depth < kReturnDepth) ReturnStack.Lines[ReturnStack.Depth++] = line;
}

void MarkKeyBox(ProgramState& ps, bool stepMode, int background) {
  FrontWindow(ps, stepMode ? 5 : 6);
  console::SetTextBackground(background);
  console::ClearRegion();
  console::WriteLine(texts::Tx(texts::txt::kProgProgram));
  console::Write(stepMode ? texts::Tx(texts::txt::kProgStep) : texts::Tx(texts::txt::kProgRun));
  FrontWindow(ps, 1);
}

// Window position that shows `line` when it lies outside the window: from it on, or the last
// twenty lines when it is one of them.
int TopShowing(int line) { return std::min(line, kLastTop); }

// One line's flow, as its execution decided it: the line to go on with after a jump (0 for
// none), otherwise how many lines to go on.
struct LineFlow {
  int target = 0;
  int advance = 1;
};

// Executes line pc: waits for the drive to stand in position, follows the line's flow, sends it,
// refreshes the outputs after an output command, runs its delay and waits for in-position again.
// F6 on the way, the program's first empty line or a refused line set stop.
LineFlow ExecuteLine(drivelink::LinkState& link, ProgramState& ps, ReturnStackState& ReturnStack, int pc, int& stop) {
  LineFlow flow;
  KeyCheck(ps, stop);
  if (stop != kRunning) return flow;
  std::string t = CommandText(ps, pc);
  if (t.empty()) {
    stop = kEnded;  // the program ends at its first empty line
  } else {
    WaitInPosition(link, ps, stop);
  }
  if (stop == kRunning) {
    FlowLine line = AnalyseFlow(t);
    switch (line.Kind) {
      case FlowKind::Jump: flow.target = LabelLine(ps, line.Label); break;
      case FlowKind::Call:
        Push(ReturnStack, pc + 1);
        flow.target = LabelLine(ps, line.Label);
        break;
      case FlowKind::Return:
        if (ReturnStack.Depth > 0) flow.target = ReturnStack.Lines[--ReturnStack.Depth];
        break;
      case FlowKind::Condition:
        if (ConditionSkips(link, t)) flow.target = pc + 2;
        break;
      case FlowKind::Malformed: flow.advance = 2; break;
      case FlowKind::Plain: break;
    }
    if (!IsUnsendable(t) && drivelink::SendCommand(link, t + "\r", false) != drivelink::kDone) {
      // The run ends on the line the drive refused, without its jump or its delay.
      stop = kEnded;
      flow.target = 0;
    }
    if (t.find("#O") != std::string::npos) {
      // A failed query has shown its box; the run goes on with the outputs as they stood.
      (void)ShowOutputs(link, ps);
      FrontWindow(ps, 1);
    }
    if (stop == kRunning) {
      for (long n = DelayCountOf(t); n > 0; --n) {
        KeyCheck(ps, stop);
        if (stop == kStopped) break;
        platform::Current().Pause(kDelayStepMs);
      }
    }
  }
  if (stop != kStopped) WaitInPosition(link, ps, stop);
  return flow;
}

// Where the run stands: the program line and its row in the editor window.
struct RunPlace {
  int pc = 1;
  int row = 1;
  bool pastEnd = false;  // the flow left line 99: nothing more to run
};

// After line `from` (shown on row fromRow) ran: moves to the next line by the line's flow,
// scrolls or redraws the window when that line is outside it, and moves the marking.
void AdvanceDisplay(ProgramState& ps, const LineFlow& flow, int from, int fromRow, int stop, RunPlace& at) {
  bool jumped = flow.target != 0;
  bool redrawn = false;
  if (jumped) {
    at.pc = std::min(flow.target, kProgramLines + 1);
    at.row = fromRow + (at.pc - from);
  } else if (stop == kRunning) {
    at.pc += flow.advance;
    at.row += flow.advance;
  }
  if (at.pc > kProgramLines) {
    // Nothing to run beyond line 99: the run ends there.
    at.pastEnd = true;
    at.row -= at.pc - kProgramLines;
    at.pc = kProgramLines;
  }
  if (jumped && (at.row < 1 || at.row > kWindowRows)) {
    int top = TopShowing(at.pc);
    ShowLines(ps, top);
    at.row = at.pc - top + 1;
    redrawn = true;
  }
  if (at.row > kWindowRows) {
    ShowLines(ps, at.pc - kWindowRows + 1);
    at.row = kWindowRows;
    redrawn = true;
  }
  MarkLine(ps, at.pc, at.row, ps.Editor.C);
  // The line that was left loses its marking; the three-row redraw covers it only when pc is
  // its neighbour. After the double step of a malformed jump keyword it would stay marked too.
  if ((jumped || at.pc - from > 1) && !redrawn && at.pc != from) {
    WriteLineAt(ps, from, fromRow, kColourLine);
  }
}

}  // namespace

void HostRun(drivelink::LinkState& link, ProgramState& ps, bool stepMode) {
  MarkKeyBox(ps, stepMode, 7);
  ScanLabels(ps);
  ReturnStackState ReturnStack;  // this run's calls
  int stop = kRunning;
  if (ps.Editor.T == 1) WriteLineAt(ps, ps.Editor.L, ps.Editor.R, kColourLine);
  else ShowLines(ps, 1);
  RunPlace at;

  while (stop == kRunning && !at.pastEnd) {
    const int line = at.pc, lineRow = at.row;
    LineFlow flow = ExecuteLine(link, ps, ReturnStack, line, stop);
    AdvanceDisplay(ps, flow, line, lineRow, stop, at);
    if (stepMode && stop == kRunning && !at.pastEnd) {
      Key key = ReadWholeKey(ps);
      if (!(key.Extended && key.Code == kScanF2)) stop = kEnded;
    }
  }

  if (stop == kStopped) {
    // A stop that the drive does not answer (it fell silent, or its device is gone) has shown
    // its box; the link goes off-line, so that the editor says so in window 11 and tries the
    // drive quietly instead of showing one more box for its next query.
    if (drivelink::SendCommand(link, "#s\r", false) == drivelink::kNoAnswer) link.DrivePresent = false;
    FrontWindow(ps, 1);
    link.ProgramRunning = false;
  }
  ps.Editor.L = at.pc;
  ps.Editor.R = at.row;
  ps.Editor.T = at.pc - at.row + 1;
  MarkKeyBox(ps, stepMode, 3);
  ps.Editor.Redraw = true;
}

}  // namespace program
