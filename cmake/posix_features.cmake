# What this POSIX system offers beyond the plain calls, looked for once at configure time and
# written to vexa_posix_features.h for platform/posix/sys_calls.cpp, which has a fallback for
# each. VEXA_FORCE_PORTABLE builds the fallbacks (and platform/generic in place of
# platform/linux) on Linux too, as a port to another system would get them.
include(CheckCXXSymbolExists)

set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
foreach(probe
    "VEXA_HAVE_PIPE2;pipe2;fcntl.h;unistd.h"
    "VEXA_HAVE_ACCEPT4;accept4;sys/socket.h"
    "VEXA_HAVE_SOCK_CLOEXEC;SOCK_CLOEXEC;sys/socket.h"
    "VEXA_HAVE_PPOLL;ppoll;poll.h"
    "VEXA_HAVE_FALLOCATE;fallocate;fcntl.h"
    "VEXA_HAVE_TCP_QUICKACK;TCP_QUICKACK;netinet/in.h;netinet/tcp.h")
  list(POP_FRONT probe var symbol)
  if(VEXA_FORCE_PORTABLE)
    set(${var} OFF)
  else()
    check_cxx_symbol_exists(${symbol} "${probe}" ${var})
  endif()
endforeach()
unset(CMAKE_REQUIRED_DEFINITIONS)

configure_file(${CMAKE_CURRENT_LIST_DIR}/vexa_posix_features.h.in
               ${PROJECT_BINARY_DIR}/generated/vexa_posix_features.h)
