// The system backend here: the terminal and the tty devices.
#include "platform/system_backend.h"

#include "platform/posix/terminal_backend.h"

namespace platform {

std::unique_ptr<SystemBackend> MakeSystemBackend(std::string com1, std::string com2) {
  return std::make_unique<TerminalBackend>(std::move(com1), std::move(com2));
}

}  // namespace platform
