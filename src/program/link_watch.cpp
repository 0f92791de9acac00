// Window 11 and the editor's reconnect attempts.
#include "program/link_watch.h"

#include <string>

#include "link/link_settings.h"
#include "link/transaction.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/program_state.h"

namespace program {
namespace {

// A drive that is still away holds each attempt for the time limit of its first echo (1-2 s),
// and keys wait meanwhile; between two attempts the editor answers keys at once.
constexpr int kAttemptIntervalMs = 2000;

template <typename Write>
void RewriteDriveWindow(ProgramState& ps, Write write) {
  FrontWindow(ps, 11);
  console::ClearRegion();
  write();
  FrontWindow(ps, 1);
}

}  // namespace

void WriteDriveNumber(const drivelink::LinkState& link) {
  console::SetTextColor(1);
  console::WriteLine(texts::Tx(texts::txt::kDriveNumberEditor));
  console::Write("     " + std::to_string(link.DriveAddress));
}

void WriteNoDriveNotice() {
  console::SetTextColor(4);
  console::WriteLine(texts::Tx(texts::txt::kNoDrive1));
  console::Write(texts::Tx(texts::txt::kNoDrive2));
}

void StartLinkWatch(drivelink::LinkState& link, ProgramState& ps) {
  ps.Editor.Online = link.DrivePresent;
  ps.Editor.LinkLost = false;
  ps.Editor.NextAttemptMs = 0;
}

void WatchLink(drivelink::LinkState& link, ProgramState& ps) {
  auto& backend = platform::Current();
  if (link.DrivePresent) {
    ps.Editor.Online = true;
    return;
  }
  if (ps.Editor.Online) {
    // Whatever took the link off-line (the inputs poll, the position refresh, the drive choice)
    // has shown its own message; window 11 now says that no drive answers.
    ps.Editor.Online = false;
    ps.Editor.LinkLost = true;
    RewriteDriveWindow(ps, &WriteNoDriveNotice);
    ps.Editor.NextAttemptMs = backend.MonotonicMs() + kAttemptIntervalMs;
    return;
  }
  if (!ps.Editor.LinkLost || ps.Editor.Exit) return;
  // A key that waits goes first: the attempt blocks while the drive is still away.
  if (backend.MonotonicMs() < ps.Editor.NextAttemptMs || KeyWaiting(ps)) return;

  link.DrivePresent = true;
  drivelink::LinkStatus status = drivelink::SendCommand(link, "#" + std::to_string(link.DriveAddress) + "\r", true);
  ps.Editor.NextAttemptMs = backend.MonotonicMs() + kAttemptIntervalMs;
  if (status != drivelink::kDone) {
    link.DrivePresent = false;
    return;
  }
  ps.Editor.Online = true;
  RewriteDriveWindow(ps, [&link] { WriteDriveNumber(link); });
}

}  // namespace program
