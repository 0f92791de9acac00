# The libraries of the project, one per subsystem, and what each links: the one table for Linux
# (CMakeLists.txt) and Windows (cmake/windows.cmake). Each system adds its own platform sources
# and system libraries after including this; it sets VEXA_SKIPPED_SOURCES to the sources of the
# globbed folders that do not build there. tools/lib_graph.py checks the arrows on both build trees.

# A folder's sources, without those the system leaves out.
function(vexa_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(skip ${VEXA_SKIPPED_SOURCES})
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${skip})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# One static library from a folder; the arguments after the folder are what it links.
function(vexa_library name dir)
  vexa_sources(srcs ${dir})
  if(NOT srcs)
    # A subsystem without sources yet still gives a (empty) library to link against.
    set(empty ${PROJECT_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${empty} "")
    set(srcs ${empty})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The portable core is src/platform itself; the system's terminal, devices and files come from
# its own sub-folders, one list per system: posix/ holds what every POSIX system has, linux/
# what only Linux has (/proc, TIOCGSERIAL, the port list of sysfs and /dev/serial), generic/
# the answers of a POSIX system without a folder of its own (built on Linux too with
# VEXA_FORCE_PORTABLE), windows/ the Windows console, COM ports and files; net/ the network
# serial devices on every system. A port to another system adds its folder here.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(VEXA_PLATFORM_PARTS windows net)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT VEXA_FORCE_PORTABLE)
  set(VEXA_PLATFORM_PARTS posix linux net)
else()
  set(VEXA_PLATFORM_PARTS posix generic net)
endif()
vexa_library(vexa_platform src/platform Threads::Threads)
foreach(part ${VEXA_PLATFORM_PARTS})
  vexa_sources(part_srcs src/platform/${part})
  target_sources(vexa_platform PRIVATE ${part_srcs})
endforeach()
# The backend for tests (virtual clock, scripted keys): linked by the tests, the benchmarks and
# the fuzz targets only, never by a program.
vexa_library(vexa_virtual src/platform/virtual vexa_platform)
# The simulated drive, used by the tests, by `vexa --sim` and by vexa-sim.
vexa_library(vexa_sim sim vexa_platform Threads::Threads)
vexa_library(vexa_ui src/ui vexa_platform)
# The protocol: it draws nothing and reports what the user is to see to a view.
vexa_library(vexa_link src/link vexa_platform)
# The link's windows: the transaction's and the port's windows, the scan's, drive selection,
# number entry and the position status.
vexa_library(vexa_linkview src/linkview vexa_link vexa_ui)
vexa_library(vexa_params src/params vexa_linkview)
vexa_library(vexa_manual src/manual vexa_params)
vexa_library(vexa_program src/program vexa_params)
vexa_library(vexa_app src/app vexa_manual vexa_program)
# A recording of live values as text and as a chart; plain code without the link.
vexa_library(vexa_record src/record)
# The commands without the screen: the same transactions as the screens, for scripts.
vexa_library(vexa_cli src/cli vexa_params vexa_program vexa_manual vexa_record)
target_compile_definitions(vexa_cli PRIVATE VEXA_VERSION="${PROJECT_VERSION}")
