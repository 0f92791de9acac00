// State of the open program editor and the drawing routines of its program window, shared by
// the editor, the files, the transfer and the host run (internal to the program module).
#pragma once
#include <cstdint>
#include <string>

#include "params/catalogue.h"
#include "program/program_editor.h"
#include "link/link_state.h"

namespace program {

struct EditorState {
  int L = 1;   // current line 1..99
  int C = 1;   // current column 1..24
  int R = 1;   // screen row 1..20 of line L
  int T = 1;   // line shown in row 1; T = L - R + 1, so the window always shows 20 lines
  bool Redraw = false;
  bool Exit = false;
  uint16_t AddressPreset = 0;  // drive address when the editor opened (Ctrl+A fallback)
  int16_t ShownInputs = 0;     // the input word last written into window 16
  int Base = 0;                // stack level under window 1: editor window n is level Base + n
  // The link during this visit (link_watch.h): on-line at the last look; went off-line while
  // the editor was open, so quiet reconnect attempts are made; when the next one is due.
  bool Online = false;
  bool LinkLost = false;
  int64_t NextAttemptMs = 0;
};

constexpr int kWindowRows = 20;
constexpr int kLastTop = kProgramLines - kWindowRows + 1;  // 80: line 99 in row 20

// Colours of the program window (foreground on its cyan background).
constexpr int kColourLine = 0;     // black: every line
constexpr int kColourCurrent = 15; // white: the current line
constexpr int kColourCursor = 1;   // blue: the cell at the cursor

// Stack level of the editor's window n (1..16).
int EditorLevel(ProgramState& ps, int n);
// Brings editor window n to the front (nothing when it already is).
void FrontWindow(ProgramState& ps, int n);

// A line in display format: number right-aligned in two, ":" and columns 1..24 (27 characters).
std::string DisplayLine(const ProgramState& ps, int line);
// Writes line `line` in display format into row `row` of window 1 in the colour.
void WriteLineAt(ProgramState& ps, int line, int row, int colour);
// Full redraw: window 1 shows lines top..top+19 in colour 0; T := top.
void ShowLines(ProgramState& ps, int top);
// Three-row redraw around `line` in `row`: neighbours in colour 0, the line in colour 15, the
// cell of `column` in colour 1 ("_" for a blank), the cursor left on that cell.
void MarkLine(ProgramState& ps, int line, int row, int column);
// The three-row redraw of the editor's current line.
void MarkCurrentLine(ProgramState& ps);

// Opens editor windows 10..16 (position, drive number, outputs, inputs) and fills them;
// sets the address preset and the shown input word.
void OpenStatusWindows(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps);

}  // namespace program
