// The parameter file dialogs: saving the catalogue to a file and loading it back.
#include "params/param_file.h"

#include <string>

#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/dialogs.h"
#include "params/editor.h"
#include "params/key_input.h"
#include "params/line_input.h"
#include "params/param_file_format.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/window_stack.h"

namespace params {
namespace {

// The name typed in a small window at the given top row.
std::string AskFileName(int top) {
  OpenDialog(30, top, 50, top + 3);
  console::WriteLine(texts::Tx(texts::txt::kAskParameterFile));
  std::string typed = ReadLineInput();
  ui::CloseWindow();
  return typed;
}

// Typed names are CP437 like every text; the file system gets them as UTF-8.
std::string PathFor(const std::string& name) { return cp437::ToUtf8(name); }

// A read from the drive that stopped part-way left defaults in the entries after the failure. A
// file of them would look like a whole backup of the drive: the user is told, and only a plain
// yes (not Return) saves it.
bool SaveDespiteMissingValues(params::CatalogueState& cat) {
  const int missing = ValuesNotRead(cat);
  if (missing == 0) return true;
  const int total = static_cast<int>(FileOrder().size());
  OpenDialog(18, 10, 63, 14);
  console::WriteLine(std::string(texts::Tx(texts::txt::kOnlyRead1)) + std::to_string(total - missing) +
                     std::string(texts::Tx(texts::txt::kOnlyRead2)) + std::to_string(total) + std::string(texts::Tx(texts::txt::kOnlyRead3)));
  console::WriteLine(texts::Tx(texts::txt::kRestAreDefaults));
  console::Write(texts::Tx(texts::txt::kSaveAllTheSame));
  const bool yes = IsYes(ReadKeyCode(), true, false);
  ui::CloseWindow();
  return yes;
}

// A file that names only some entries loads what it names; the others keep the values they had,
// and the user is told before the editor shows them side by side.
void TellMissingEntries(const ParsedParameterFile& file) {
  if (file.missing.empty()) return;
  const int total = static_cast<int>(FileOrder().size());
  const std::string count = std::to_string(total - static_cast<int>(file.missing.size()));
  const std::string first = std::string(texts::Tx(texts::txt::kOnlyRead1)) + count +
                            std::string(texts::Tx(texts::txt::kOnlyRead2)) + std::to_string(total) +
                            std::string(texts::Tx(texts::txt::kOnlyInFile));
  ShowKeyNotice(18, 10, 63, 14, {first, texts::Tx(texts::txt::kRestLeftAsTheyWere)});
}

}  // namespace

void SaveParameterFile(params::CatalogueState& cat) {
  if (!SaveDespiteMissingValues(cat)) return;
  const std::string typed = AskFileName(10);
  std::string name;
  if (!SaveFileName(typed, name)) {
    ShowKeyNotice(30, 10, 50, 13, {texts::Tx(texts::txt::kInvalid)});
    return;
  }
  std::string error;
  if (!ReplaceFile(PathFor(name), FormatParameterFile(cat), error)) {
    // Told, not hidden: the values are not in the file, and an earlier file is left as it was.
    ShowKeyNotice(27, 10, 53, 14, {texts::Tx(texts::txt::kFileNotSaved), name});
  }
}

void LoadParameterFile(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu) {
  const std::string name = LoadFileName(AskFileName(5));
  std::vector<std::string> lines;
  ParsedParameterFile file;
  // A line is matched to its entry by the name before "=": a line that names no file-borne
  // entry, has no "=", or names one a second time makes the file one this reader cannot take.
  if (!ReadFileLines(PathFor(name), kParameterFileMaxLines, lines) || !(file = ParseParameterLines(cat, lines)).Readable()) {
    ShowKeyNotice(30, 10, 50, 13, {texts::Tx(texts::txt::kInvalid)});
    return;
  }
  OpenWaitWindow(18, 11, 63, 13, texts::Tx(texts::txt::kReadingFile));
  ApplyParameterFile(cat, file);
  ui::CloseWindow();
  TellMissingEntries(file);

  EditParameters(link, cat, menu, false);

  if (AskYesNo(20, 61, texts::Tx(texts::txt::kAskSaveToFile), true)) SaveParameterFile(cat);
  ui::CloseWindow();
  if (!link.DrivePresent) return;

  const bool write = AskYesNo(18, 65, texts::Tx(texts::txt::kAskSaveEeprom), true);
  ui::CloseWindow();
  if (write) {
    if (!WriteParametersToDrive(link, cat)) return;
    if (AskYesNo(18, 65, texts::Tx(texts::txt::kAskSaveEeprom), true)) StoreInEeprom(link);
    ui::CloseWindow();
    return;
  }
  OpenWaitWindow(15, 11, 68, 13, texts::Tx(texts::txt::kRereadingDrive));
  BuildCatalogue(link, cat);
  ui::CloseWindow();
}

}  // namespace params
