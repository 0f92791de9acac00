/*
 * Gives each input a platform of its own and the targets a way to stop the run. A Session installs
 * its virtual backend before it blanks the screen and starts the modules, and its destructor
 * closes the windows and resets the port before taking the backend away again. The scratch
 * directory instead lasts for the whole process, so a file written for one input can still be
 * there for the next.
 */
#include "app/app.h"
#include "support/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "program/program_editor.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace fuzz {
namespace {

std::string gScratch;

void RemoveScratch() {
  std::error_code ec;
  if (!gScratch.empty()) std::filesystem::remove_all(gScratch, ec);
}

}  // namespace

void Check(bool cond, std::string_view what, const char* file, int line) {
  if (cond) return;
  std::fprintf(stderr, "\n%s:%d: rule broken: %.*s\n", file, line, static_cast<int>(what.size()),
               what.data());
  std::abort();
}

void EnterScratchDir() {
  if (!gScratch.empty()) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "vexa-fuzz-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  gScratch = tmpl;
  std::filesystem::current_path(gScratch);
  std::atexit(RemoveScratch);
}

void WriteFile(const std::string& name, std::string_view bytes) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0, "scratch file cannot be created");
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from what is done; with no bytes
    // the file is left empty by O_TRUNC.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0, "scratch file cannot be written");
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  WriteFile(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

Session::Session(std::string answerKeys, int max) : answer(std::move(answerKeys)), maxAnswers(max) {
  platform::Install(&vb);
  app::BlankScreen();
  testkit::StartModules(link);
  vb.OnKeysExhausted = [this] {
    // With the default bound of 2000 the 2001st push stops the run, where the window would
    // otherwise wait and be answered for ever.
    FUZZ_CHECK(++answers <= maxAnswers, "a window keeps waiting for keys: more than the bound pushed");
    vb.Keys(answer);
  };
}

Session::~Session() {
  ui::CloseAllWindows();
  drivelink::ResetComPort(link);
  platform::Install(nullptr);
}

std::string Session::Screen() {
  // The length is given because a zero byte among the cells would otherwise end the copy.
  return std::string(reinterpret_cast<const char*>(platform::Cells()), platform::kScreenBytes);
}

}  // namespace fuzz
