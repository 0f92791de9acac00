# Packs vexa.exe, the help texts, LIESMICH.TXT and its English README.txt into one zip for
# Windows users; the text files get CR LF line ends. Run as
#   cmake -DEXE=... -DHELP=... -DHELP_EN=... -DREADME=... -DREADME_EN=... -DOUT=.../vexa-VERSION-win64.zip
#         -P windows_zip.cmake
foreach(var EXE HELP HELP_EN README README_EN OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "windows_zip.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(out_dir ${OUT} DIRECTORY)
get_filename_component(out_name ${OUT} NAME_WE)
set(stage ${out_dir}/${out_name}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${EXE} DESTINATION ${stage})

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
# LIESMICH.TXT is UTF-8; the mark in front lets every Notepad read its umlauts as such.
file(READ ${README} readme)
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
string(ASCII 239 187 191 bom)
file(WRITE ${stage}/LIESMICH.TXT "${bom}${readme}")

file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip vexa.exe VEXAHILF.TXT VEXAHELP.TXT LIESMICH.TXT README.txt
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${stage})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windows_zip.cmake: the zip could not be written (${rc})")
endif()
