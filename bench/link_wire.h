// The link benchmarks on Linux: the counted burst of link_burst.h, and the simulated drive on a
// pseudo-terminal paced at the baud rate.
#pragma once
#include "link_burst.h"
#include "platform/posix/terminal_backend.h"
#include "sim/line.h"
#include "sim/pty_server.h"
