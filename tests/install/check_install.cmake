# Installs the build into PREFIX (emptied first) and checks what arrived.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

foreach(f bin/vexa bin/vexa-sim share/man/man1/vexa.1 share/man/man1/vexa-sim.1 share/vexa/VEXAHILF.TXT share/vexa/VEXAHELP.TXT)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
  endif()
endforeach()

# The help files byte for byte (CP437 with CR LF), not converted on the way.
foreach(help VEXAHILF.TXT VEXAHELP.TXT)
  file(SHA256 ${SOURCE_DIR}/data/${help} want)
  file(SHA256 ${PREFIX}/share/vexa/${help} got)
  if(NOT want STREQUAL got)
    message(FATAL_ERROR "the installed help file differs from data/${help}")
  endif()
endforeach()

# The installed programs run from there.
execute_process(COMMAND ${PREFIX}/bin/vexa --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^vexa [0-9]")
  message(FATAL_ERROR "installed vexa --version: ${rc} '${out}'")
endif()
execute_process(COMMAND ${PREFIX}/bin/vexa-sim --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed vexa-sim --help: ${rc}")
endif()

# The manual pages are well-formed roff where a formatter is at hand.
find_program(GROFF groff)
if(GROFF)
  foreach(page vexa vexa-sim)
    execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PREFIX}/share/man/man1/${page}.1
                    RESULT_VARIABLE rc ERROR_VARIABLE warnings)
    if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${page}.1: ${warnings}")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE ${PREFIX})
