# The Windows build (cross-compiled with cmake/mingw-w64-x86_64.cmake, tested under Wine).
# Included by the top-level CMakeLists.txt instead of the Linux part when the target is Windows.
#
# vexa.exe runs on the console backend (src/platform/windows) with the system's COM ports
# (windows/com_device.cpp) and the network serial servers (net/ on Winsock through
# windows/net_socket.cpp); --sim serves the simulated drive on a line inside the process
# (sim/inprocess_line.cpp) in place of a pseudo-terminal. The sources below use POSIX terminals,
# termios, sockets, signals or pseudo-terminals and are left out; each has a Windows counterpart
# or is still to be given one.
set(VEXA_POSIX_ONLY_SOURCES
  src/platform/posix/data_files.cpp  # the program's path, stat (windows/data_files.cpp)
  src/platform/posix/file_io.cpp     # lstat, readlink, fsync, fchown, fchmod (windows/file_io.cpp)
  src/platform/posix/line_devices.cpp      # tty and network devices (windows/line_devices.cpp)
  src/platform/posix/net_socket.cpp        # BSD sockets, poll (windows/net_socket.cpp)
  src/platform/posix/presenter.cpp         # ncursesw
  src/platform/posix/serial_device.cpp     # termios, flock, poll
  src/platform/posix/term_signals.cpp      # sigaction, termios
  src/platform/posix/terminal_backend.cpp  # ncursesw, termios, poll
  sim/pty_server.cpp                 # posix_openpt, poll
  sim/simulated_pty_port.cpp         # --sim on a pseudo-terminal (sim/simulated_inprocess_port.cpp)
)
# Test sources that exercise the POSIX files above; the rest of their folder is built.
set(VEXA_POSIX_ONLY_TESTS
  tests/install/data_files_test.cpp
  tests/link/config_test.cpp             # file rules for another user (pwd.h, chown)
  # tests/net: the addresses, telnet, the local-echo filter, the line port and trace and the
  # network port itself (on the fake server) are portable; these need pseudo-terminals, ser2net,
  # FIFOs, /dev/full or /sys.
  tests/net/adapter_echo_test.cpp
  tests/net/flood_test.cpp
  tests/net/local_echo_port_test.cpp
  tests/net/low_latency_test.cpp
  tests/net/port_list_test.cpp
  tests/net/ser2net_test.cpp
  tests/net/trace_file_test.cpp
  tests/params/param_file_test.cpp       # the same, and setrlimit
  tests/platform/file_io_test.cpp
  tests/platform/line_lock_test.cpp      # ptys, UUCP lock files, TIOCEXCL
  tests/platform/presenter_test.cpp
  tests/platform/serial_device_test.cpp
  tests/platform/sys_calls_test.cpp
  tests/platform/terminal_backend_test.cpp
  tests/platform/unique_fd_test.cpp
  tests/platform/wait_set_posix_test.cpp
  tests/program/program_files_test.cpp
  tests/sim/pty_server_test.cpp
  tests/ui/profile_and_cursor_test.cpp   # mkdtemp
)
# Test folders that need POSIX as a whole: pseudo-terminals, a real terminal, named pipes and
# links in place of files. tests/cli starts the built vexa with fork against a drive on a
# pseudo-terminal; the command mode of vexa.exe is checked by tests/wine/commands.sh instead.
set(VEXA_POSIX_ONLY_TEST_DIRS cli hostile install realtime terminal)

# localtime_r and gmtime_r of MinGW-w64's <time.h> are declared only with this.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)
find_package(Threads REQUIRED)

# The libraries of cmake/libraries.cmake, the same table as on Linux, from the sources that build
# for Windows.
set(VEXA_SKIPPED_SOURCES ${VEXA_POSIX_ONLY_SOURCES} ${VEXA_POSIX_ONLY_TESTS})
include(cmake/libraries.cmake)
# Beside the portable core: the Windows parts and the network serial devices (the platform's
# folders in cmake/libraries.cmake). Nothing of posix/ or linux/.
# The COM port listing asks SetupAPI, the network devices Winsock, and the simulated line's
# thread sets the timer period through winmm (setupapi.dll, ws2_32.dll and winmm.dll, parts of
# every Windows).
target_link_libraries(vexa_platform PUBLIC setupapi ws2_32 winmm)

# The tool itself: the screen, or with a command word the command mode (vexa_cli). Its
# resources (packaging/windows): the version for Explorer and the manifest (asInvoker, long
# paths, UTF-8 as the ANSI code page). wmain: the arguments come as UTF-16, whatever the code page.
enable_language(RC)
set(VEXA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(VEXA_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(VEXA_MANIFEST ${CMAKE_BINARY_DIR}/vexa.manifest)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/vexa.manifest ${VEXA_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/vexa.rc.in ${CMAKE_BINARY_DIR}/vexa.rc @ONLY)
add_executable(vexa src/main/vexa_main.cpp ${CMAKE_BINARY_DIR}/vexa.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/vexa.rc PROPERTIES OBJECT_DEPENDS ${VEXA_MANIFEST})
target_link_libraries(vexa PRIVATE vexa_app vexa_cli vexa_sim)
target_link_options(vexa PRIVATE -municode)
set_target_properties(vexa PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The link benchmark through a COM port, run by `make bench-windows` (bench/wine_com_bench.sh)
# and never by the tests.
add_executable(bench_link_com EXCLUDE_FROM_ALL bench/bench_link_com.cpp)
target_include_directories(bench_link_com PRIVATE ${CMAKE_SOURCE_DIR}/bench)
target_link_libraries(bench_link_com PRIVATE vexa_app vexa_cli vexa_sim)
set_target_properties(bench_link_com PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
# Its yardstick: the same queries by the plainest Win32 client (bench/bare_com_client.cpp).
add_executable(bare_com_client EXCLUDE_FROM_ALL bench/bare_com_client.cpp)
target_link_libraries(bare_com_client PRIVATE vexa_params)
set_target_properties(bare_com_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# `make windows-zip`: what a Windows user needs in one file, vexa-VERSION-win64.zip.
set(VEXA_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/vexa-${PROJECT_VERSION}-win64.zip)
set(vexa_zip_command ${CMAKE_COMMAND} -DSTRIP=${CMAKE_STRIP} -DHELP=${CMAKE_SOURCE_DIR}/data/VEXAHILF.TXT
    -DHELP_EN=${CMAKE_SOURCE_DIR}/data/VEXAHELP.TXT -DREADME=${CMAKE_SOURCE_DIR}/packaging/windows/LIESMICH.TXT
    -DREADME_EN=${CMAKE_SOURCE_DIR}/packaging/windows/README.txt -P ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake)
add_custom_command(OUTPUT ${VEXA_WINDOWS_ZIP}
                   COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:vexa> -DOUT=${VEXA_WINDOWS_ZIP} ${vexa_zip_command}
                   DEPENDS vexa ${CMAKE_SOURCE_DIR}/data/VEXAHILF.TXT ${CMAKE_SOURCE_DIR}/packaging/windows/LIESMICH.TXT
                           ${CMAKE_SOURCE_DIR}/data/VEXAHELP.TXT ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
                           ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
                   COMMENT "Packing ${VEXA_WINDOWS_ZIP}")
add_custom_target(windows-zip DEPENDS ${VEXA_WINDOWS_ZIP})

if(NOT VEXA_TESTS)
  return()
endif()

# GoogleTest from Debian's source package (googletest), built with this toolchain.
set(VEXA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
if(NOT EXISTS ${VEXA_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${VEXA_GTEST_SOURCE} (Debian package googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VEXA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Wine runs the tests, in a prefix of the build's own so that nothing of the user's ~/.wine is
# touched. Creating the prefix takes a few seconds on the first start; mscoree and mshtml are
# switched off so that Wine does not offer to install Mono and Gecko.
find_program(VEXA_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
set(VEXA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix for the tests")
if(VEXA_WINE64)
  set(vexa_wine ${CMAKE_COMMAND} -E env WINEPREFIX=${VEXA_WINEPREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= ${VEXA_WINE64})
endif()
# Every test under Wine writes its output through a file (tests/wine/lib/run_logged.sh), so that
# Wine's background processes never hold ctest's pipe open beyond the test.
set(vexa_logged sh ${CMAKE_SOURCE_DIR}/tests/wine/lib/run_logged.sh)
set(vexa_logs ${CMAKE_BINARY_DIR}/test-logs)
file(MAKE_DIRECTORY ${vexa_logs})

enable_testing()
if(vexa_wine)
  # The prefix is made once before the tests, not by several of them starting at the same time.
  add_test(NAME wine_prefix COMMAND ${vexa_logged} ${vexa_logs}/wine_prefix.log ${vexa_wine} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
endif()
file(GLOB support_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(vexa_test_support STATIC ${support_srcs})
target_include_directories(vexa_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(vexa_test_support PUBLIC vexa_app vexa_record vexa_sim vexa_virtual GTest::gtest)

# One test program per folder, as on Linux. Each runs as one CTest test: a Wine start per test
# case would cost more than the tests themselves.
file(GLOB test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${test_dirs})
  get_filename_component(name ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir} OR name STREQUAL "support" OR name IN_LIST VEXA_POSIX_ONLY_TEST_DIRS)
    continue()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  vexa_sources(srcs ${rel})
  if(NOT srcs)
    continue()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE vexa_test_support GTest::gtest_main)
  target_compile_options(test_${name} PRIVATE -Wno-shadow)
  if(vexa_wine)
    add_test(NAME ${name} COMMAND ${vexa_logged} ${vexa_logs}/${name}.log
                                  ${vexa_wine} $<TARGET_FILE:test_${name}> --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wine_prefix)
  endif()
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# tests/cli_logic/ tests the command mode's own pieces without a drive.
if(TARGET test_cli_logic)
  target_link_libraries(test_cli_logic PRIVATE vexa_cli)
endif()

# The zip packed into a scratch folder of its own, unpacked and checked file by file.
add_test(NAME windows_zip
         COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:vexa> -DSTRIP=${CMAKE_STRIP} -DOBJDUMP=${CMAKE_OBJDUMP}
                 -DHELP=${CMAKE_SOURCE_DIR}/data/VEXAHILF.TXT
                 -DHELP_EN=${CMAKE_SOURCE_DIR}/data/VEXAHELP.TXT -DREADME_EN=${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
                 -DREADME=${CMAKE_SOURCE_DIR}/packaging/windows/LIESMICH.TXT -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -DSCRATCH=${CMAKE_BINARY_DIR}/zip-test -DVERSION=${PROJECT_VERSION}
                 -P ${CMAKE_SOURCE_DIR}/tests/wine/check_zip.cmake)

# vexa.exe itself under Wine: its command line, and the real console in tmux (tests/wine/*.sh,
# run as `bash script <wine64> <vexa.exe> <source dir>`). Without Wine they skip (exit 77).
# Their shared set-up, tests/wine/lib/wine.bash, is no test: the glob does not go into folders.
file(GLOB wine_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.sh)
foreach(script ${wine_scripts})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME wine_${name}
           COMMAND ${vexa_logged} ${vexa_logs}/wine_${name}.log ${CMAKE_COMMAND} -E env WINEPREFIX=${VEXA_WINEPREFIX}
                   bash ${script} "${VEXA_WINE64}" $<TARGET_FILE:vexa> ${CMAKE_SOURCE_DIR})
  set_tests_properties(wine_${name} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
  if(vexa_wine)
    set_tests_properties(wine_${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endforeach()
