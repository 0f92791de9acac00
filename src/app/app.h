// The program entry: start-up, main menu, end.
#pragma once

#include "link/link_state.h"
#include "platform/texts.h"

namespace app {
// Runs the tool on the installed platform backend with its screens in the given language, on
// the link given (a fresh one: the screens share it, and a test looks at it while they run);
// returns the exit code (0). The link is the caller's because it must outlive Main: a jog cut
// short by a signal or an error is stopped on it after Main has unwound.
int Main(texts::Language language, drivelink::LinkState& link);
// The same on the screens' state that the caller hands in (fresh for a run as a user meets it;
// a test keeps it to look at the screens' choices while they run).
struct Session;
int Main(Session& session, drivelink::LinkState& link, texts::Language language = texts::Language::kGerman);

// Every module's state as at the start of the process: the console, no jog stop left with the
// platform, the colour profile, the language (German). The link (its serial streams and the view
// it reports to included) and the screens' own state (menus, parameter catalogue, program buffer
// and editor, a jog screen's visit) are no module's: they live in a LinkState, a Session or the
// screen, and each run gets a fresh one. Main starts
// with it, so that a test can run Main again in the same process; test fixtures, benchmarks and
// fuzz targets that drive one screen without Main start with it too. The screen cells are left
// as they are, and the toolkit is not started (the callers start it after, as Main does).
void ResetModules();
// Every cell a blank in attribute 07h.
void BlankScreen();
}  // namespace app
