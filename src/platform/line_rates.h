// The baud rates the drives answer at: the six of the serial line, and no others.
#pragma once

namespace platform {

inline constexpr long kLineRates[] = {1200, 2400, 4800, 9600, 19200, 38400};

}  // namespace platform
