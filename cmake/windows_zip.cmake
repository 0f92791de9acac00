# Packs vexa.exe (stripped: the debug information is a tenth of the build's size and no use to a
# user), the help text and LIESMICH.TXT into one zip for Windows users; the text files get CR LF
# line ends. Run as
#   cmake -DEXE=... -DSTRIP=... -DHELP=... -DREADME=... -DOUT=.../vexa-VERSION-win64.zip -P windows_zip.cmake
foreach(var EXE STRIP HELP README OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "windows_zip.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(out_dir ${OUT} DIRECTORY)
get_filename_component(out_name ${OUT} NAME_WE)
set(stage ${out_dir}/${out_name}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
execute_process(COMMAND ${STRIP} --strip-all -o ${stage}/vexa.exe ${EXE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windows_zip.cmake: ${EXE} could not be stripped (${rc})")
endif()

# Text with LF or CR LF ends in, CR LF out (Notepad before Windows 10 shows LF files as one line).
function(copy_crlf from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()
copy_crlf(${HELP} ${stage}/VEXAHILF.TXT)
# LIESMICH.TXT is plain ASCII (umlauts written out): "type" in cmd shows it right in every OEM
# code page, and so does every Notepad.
copy_crlf(${README} ${stage}/LIESMICH.TXT)

file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip vexa.exe VEXAHILF.TXT LIESMICH.TXT
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${stage})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windows_zip.cmake: the zip could not be written (${rc})")
endif()
