# Packs vexa.exe (stripped: the debug information is a tenth of the build's size and no use to a
# user), the help texts, LIESMICH.TXT and its English README.txt into one zip for Windows users;
# the text files get CR LF line ends. Run as
#   cmake -DEXE=... -DSTRIP=... -DHELP=... -DHELP_EN=... -DREADME=... -DREADME_EN=... -DOUT=.../vexa-VERSION-win64.zip
#         -P windows_zip.cmake
foreach(var EXE STRIP HELP HELP_EN README README_EN OUT)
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
copy_crlf(${HELP_EN} ${stage}/VEXAHELP.TXT)
copy_crlf(${README_EN} ${stage}/README.txt)
# LIESMICH.TXT is plain ASCII (umlauts written out): "type" in cmd shows it right in every OEM
# code page, and so does every Notepad.
copy_crlf(${README} ${stage}/LIESMICH.TXT)

file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip vexa.exe VEXAHILF.TXT VEXAHELP.TXT LIESMICH.TXT README.txt
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${stage})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windows_zip.cmake: the zip could not be written (${rc})")
endif()
