// The commands without the screen. They run the screens' own transactions on the installed
// platform backend; the windows those open stay in the in-process cell array, and what they
// would have told the user is told on stderr in English.
#pragma once
#include "cli/cli_options.h"
#include "cli/cli_support.h"
#include "link/link_state.h"
#include "params/catalogue.h"

namespace cli {

// Checks the command's files, opens the link and runs the command; the exit code (see
// cli_support.h). o.words is not empty and has been checked by ParseArguments. The caller has
// put the command mode's view (CommandView) on link.
int Execute(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, Underway& underway);
// The same for a caller that does no clean-up after an interrupt; the command mode's view is
// on link for the call and taken off again when it returns.
int Execute(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o);

// After an interrupt (Ctrl+C) inside Execute, with the backend's signal handling given back:
// stops what the command had set going in the drive (a program it started, program mode).
void AfterInterrupt(drivelink::LinkState& link, Underway& underway);


}  // namespace cli
