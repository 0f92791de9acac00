// The COM ports of this Windows machine, for --list-ports.
#pragma once
#include <vector>

#include "platform/windows/port_records.h"

namespace winports {

// Every COM port SetupAPI knows (the Ports class and the COM port interface, present devices
// only) and those the registry's list of serial devices names besides, each tried for whether
// another program holds it.
std::vector<ComPortRecord> ListComPorts();

}  // namespace winports
