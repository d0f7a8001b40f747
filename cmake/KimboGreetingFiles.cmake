# The files the maker copies into every greeting, read from their one table,
# script/greeting-files.txt (cmake/KimboGreetingFileTable.cmake), for both systems. The Linux
# libraries are laid into bin/ beside the player (where the maker takes them from), each under
# its soname; a library that loads another carried one gets the run path $ORIGIN, so that it
# finds that one beside it. The Windows player and its libraries are cross-built and laid beside
# them (cmake/KimboWindowsPlayer.cmake).
#
# Sets KIMBO_GREETING_LIBRARIES (the Linux libraries' file names), KIMBO_WINDOWS_LIBRARIES and
# KIMBO_WINDOWS_PROGRAM (the Windows files' names beside the maker), and writes into the build
# folder for the tests greeting-files.txt (every file of the table, one per line) and
# greeting-files-Linux.txt and greeting-files-Windows.txt (each system's own).

include(${CMAKE_SOURCE_DIR}/cmake/KimboGreetingFileTable.cmake)
set(KIMBO_GREETING_LIBRARIES)
set(KIMBO_WINDOWS_LIBRARIES)
set(KIMBO_WINDOWS_PROGRAM)
set(kimbo_greeting_files)
foreach(row ${KIMBO_GREETING_FILE_ROWS})
  kimbo_greeting_file_fields(${row})
  list(APPEND kimbo_greeting_files ${source})
  if(system STREQUAL "Linux" AND NOT kind STREQUAL "player")
    list(APPEND KIMBO_GREETING_LIBRARIES ${source})
  elseif(system STREQUAL "Windows" AND NOT kind STREQUAL "player")
    list(APPEND KIMBO_WINDOWS_LIBRARIES ${source})
  elseif(system STREQUAL "Windows")
    set(KIMBO_WINDOWS_PROGRAM ${source})
  endif()
endforeach()
set(kimbo_greeting_files_Linux ${KIMBO_GREETING_FILES_Linux})
set(kimbo_greeting_files_Windows ${KIMBO_GREETING_FILES_Windows})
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
include(${CMAKE_SOURCE_DIR}/cmake/KimboCache.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E env KIMBO_CACHE=${KIMBO_CACHE}
  ${CMAKE_SOURCE_DIR}/scripts/linux-deps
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
