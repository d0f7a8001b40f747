# The files the maker copies into every greeting, read from the one table in
# script/GreetingFolder.cpp, for both systems. The Linux libraries are laid into bin/ beside the
# player (where the maker takes them from), each under its soname; a library that loads another
# carried one gets the run path $ORIGIN, so that it finds that one beside it. The Windows player
# and its libraries are cross-built and laid beside them (cmake/KimboWindowsPlayer.cmake).
#
# Sets KIMBO_GREETING_LIBRARIES (the Linux libraries' file names), KIMBO_WINDOWS_LIBRARIES and
# KIMBO_WINDOWS_PROGRAM (the Windows files' names beside the maker), and writes into the build
# folder for the tests greeting-files.txt (every file of the table, one per line) and
# greeting-files-Linux.txt and greeting-files-Windows.txt (each system's own).

file(STRINGS ${CMAKE_SOURCE_DIR}/script/GreetingFolder.cpp kimbo_table_lines
     REGEX "^ *{System::[A-Za-z]+, \"[^\"]+\", \"[^\"]+\", (true|false)},")
set(KIMBO_GREETING_LIBRARIES)
set(KIMBO_WINDOWS_LIBRARIES)
set(KIMBO_WINDOWS_PROGRAM)
set(kimbo_greeting_files)
set(kimbo_greeting_files_Linux)
set(kimbo_greeting_files_Windows)
foreach(line ${kimbo_table_lines})
  string(REGEX MATCH "{System::([A-Za-z]+), \"([^\"]+)\", \"([^\"]+)\", (true|false)}" _ "${line}")
  set(system ${CMAKE_MATCH_1})
  set(source ${CMAKE_MATCH_2})
  set(executable ${CMAKE_MATCH_4})
  list(APPEND kimbo_greeting_files ${source})
  list(APPEND kimbo_greeting_files_${system} ${source})
  if(system STREQUAL "Linux" AND executable STREQUAL "false")
    list(APPEND KIMBO_GREETING_LIBRARIES ${source})
  elseif(system STREQUAL "Windows" AND executable STREQUAL "false")
    list(APPEND KIMBO_WINDOWS_LIBRARIES ${source})
  elseif(system STREQUAL "Windows")
    set(KIMBO_WINDOWS_PROGRAM ${source})
  endif()
endforeach()
if(NOT KIMBO_GREETING_LIBRARIES OR NOT KIMBO_WINDOWS_LIBRARIES OR NOT KIMBO_WINDOWS_PROGRAM)
  message(FATAL_ERROR "The greeting folder's file table lacks a system's libraries or player")
endif()
foreach(list_name kimbo_greeting_files kimbo_greeting_files_Linux kimbo_greeting_files_Windows)
  string(REPLACE kimbo_greeting_files greeting-files file_name ${list_name})
  string(REPLACE _ - file_name ${file_name})
  list(JOIN ${list_name} "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/${file_name}.txt "${text}\n")
endforeach()

find_program(KIMBO_PATCHELF patchelf REQUIRED)
# The libraries are our own builds of Debian's sources against Debian 11, so that they open on
# every desktop since (built once and cached outside the build folder, scripts/linux-deps).
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/linux-deps
  OUTPUT_VARIABLE KIMBO_LINUX_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# A change of their recipe or versions configures anew, which builds them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scripts/linux-deps ${CMAKE_SOURCE_DIR}/scripts/debian-root
  ${CMAKE_SOURCE_DIR}/scripts/debian-source-versions
  ${CMAKE_SOURCE_DIR}/cmake/linux/debian11-sysroot.cmake)
set(kimbo_library_copies)
foreach(soname ${KIMBO_GREETING_LIBRARIES})
  set(KIMBO_LIB_${soname} ${KIMBO_LINUX_DEPS}/usr/local/lib/${soname})
  file(REAL_PATH ${KIMBO_LIB_${soname}} real)
  set(copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${soname})
  # Only a library that loads another carried one gets the run path: adding it grows the file.
  execute_process(COMMAND ${KIMBO_PATCHELF} --print-needed ${real}
    OUTPUT_VARIABLE needed OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" needed "${needed}")
  set(look_beside)
  foreach(other ${KIMBO_GREETING_LIBRARIES})
    if(other IN_LIST needed)
      set(look_beside COMMAND ${KIMBO_PATCHELF} --set-rpath $ORIGIN ${copy})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy ${real} ${copy}
    ${look_beside}
    DEPENDS ${real}
    COMMENT "Placing ${soname} beside KimboApp"
    VERBATIM)
  list(APPEND kimbo_library_copies ${copy})
endforeach()
add_custom_target(kimbo_greeting_libraries ALL DEPENDS ${kimbo_library_copies})
if(TARGET KimboApp)
  add_dependencies(KimboApp kimbo_greeting_libraries)
endif()
