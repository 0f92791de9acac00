// The batch command: a parameter set and a program into every drive of a stations file,
// each write verified, one JSON line per station in the report.
//
// The link state of a command belongs to its process, so each serial line gets a process of
// its own: this program again, started with the batch-line command for the stations on that
// line, which it runs one after the other on the one open device. Lines run in parallel, at
// most --jobs at once. A station's result comes back as one line on the child's stdout.
#pragma once
#include "cli/cli_options.h"
#include "cli/cli_support.h"
#include "link/link_state.h"
#include "params/catalogue.h"

namespace cli {
// The stations file, the files and the report checked (exit 2 before anything starts), then
// the stations run; 0 when every one passed, 1 when any failed.
int Batch(RunState& run, params::CatalogueState& cat, const Options& o);
// In the child: the stations of one line (see batch.cpp for the arguments).
int BatchLine(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, Underway& underway);
}  // namespace cli
