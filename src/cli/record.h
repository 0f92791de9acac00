// The record command: live drive values polled in turn into CSV, a JSON document and an SVG
// chart, optionally around a motion it starts.
#pragma once
#include "cli/cli_options.h"
#include "cli/cli_support.h"
#include "link/link_state.h"
#include "params/catalogue.h"

namespace cli {
// o.words is "record" and the parameter names, checked by ParseArguments. The exit code.
int Record(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o);
}  // namespace cli
