// What the program screens keep for a run of the tool: the buffer, which holds a program after
// the editor is left, the open editor's state and its label table, and a key read ahead. The
// application (or a command) owns one and hands it to the program routines; a fresh one is the
// state at start: every cell blank, no label, no key kept.
#pragma once
#include <cstdint>
#include <cstring>

#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/host_run.h"
#include "program/program_editor.h"

namespace program {

struct ProgramState {
  ProgramState() { std::memset(ProgramBuffer, ' ', sizeof ProgramBuffer); }

  // Lines 1..99, columns 1..40 (index 0 of both unused); an empty cell holds a blank.
  char ProgramBuffer[kProgramLines + 1][kLineColumns + 1];
  EditorState Editor;
  // Program line (1..99) of each label number 1..4095, 0 for none. Emptied when the editor
  // opens; a run adds or replaces the labels it finds, older entries stay while it is open.
  uint8_t LabelTable[kMaxLabel + 1] = {};
  // A key read while dropping the repeats of a cursor key that was not one of them: it is the
  // next key the screens get.
  bool KeyHeld = false;
  Key HeldKey;
};

}  // namespace program
