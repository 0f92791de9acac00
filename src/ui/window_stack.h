// Stacked framed text windows that save and restore the cells they cover.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/window_colours.h"

namespace ui {

// Frame character sets: top-left, top-right, bottom-left, bottom-right, top, bottom, left, right.
std::string_view SingleFrame();  // "┌┐└┘──││"
std::string_view DoubleFrame();  // "╔╗╚╝══║║"
std::string_view BlankFrame();   // eight blanks

struct TextWindow {
  uint8_t X1 = 1, Y1 = 1, X2 = 80, Y2 = 25;
  uint8_t CursorX = 1, CursorY = 1;
  uint8_t TextAttr = kLightGreyOnBlack;
  uint8_t FrameAttr = 0;
  std::string FrameChars = std::string(8, ' ');
  std::string Title;
  std::string Under;  // (Y2-Y1+1) rows of (X2-X1+1) cells, 2 bytes per cell
};

// Start of the toolkit: base level only, attribute 07h, reads the colour profile's first part.
void InitWindowStack();
// Closes every open window (exit handler).
void CloseAllWindows();

void OpenWindow(int x1, int y1, int x2, int y2, uint8_t textAttr, uint8_t frameAttr,
                std::string_view frameChars, std::string_view title);
void CloseWindow();
void SelectWindow(int level);

int TopLevel();
int CurrentLevel();
// The record of a level (0 = base), nullptr above TopLevel.
const TextWindow* WindowAt(int level);

// Characters of a text whose code is above 31.
int VisibleLength(std::string_view text);

}  // namespace ui
