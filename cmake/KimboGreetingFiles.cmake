# The files the maker copies into every greeting, read from the one table in
# script/GreetingFolder.cpp: the libraries are laid into bin/ beside the player (where the maker
# takes them from), each under its soname; a library that loads another carried one gets the run
# path $ORIGIN, so that it finds that one beside it.
#
# Sets KIMBO_GREETING_LIBRARIES (the libraries' file names) and writes greeting-files.txt into
# the build folder (every file of the table, one per line) for the tests.

file(STRINGS ${CMAKE_SOURCE_DIR}/script/GreetingFolder.cpp kimbo_table_lines
     REGEX "^ *{\"[^\"]+\", \"[^\"]+\", (true|false)},")
set(KIMBO_GREETING_LIBRARIES)
set(kimbo_greeting_files)
foreach(line ${kimbo_table_lines})
  string(REGEX MATCH "{\"([^\"]+)\", \"([^\"]+)\", (true|false)}" _ "${line}")
  set(source ${CMAKE_MATCH_1})
  set(executable ${CMAKE_MATCH_3})
  # The table's lines for another system name files with other endings.
  if(WIN32 AND NOT source MATCHES "\\.(dll|exe)$" AND NOT source STREQUAL "Kimbo.dll")
    continue()
  endif()
  if(NOT WIN32 AND source MATCHES "\\.dll$")
    continue()
  endif()
  list(APPEND kimbo_greeting_files ${source})
  if(executable STREQUAL "false")
    list(APPEND KIMBO_GREETING_LIBRARIES ${source})
  endif()
endforeach()
if(NOT KIMBO_GREETING_LIBRARIES)
  message(FATAL_ERROR "No library found in the greeting folder's file table")
endif()
list(JOIN kimbo_greeting_files "\n" kimbo_greeting_text)
file(WRITE ${CMAKE_BINARY_DIR}/greeting-files.txt "${kimbo_greeting_text}\n")

find_program(KIMBO_PATCHELF patchelf REQUIRED)
# SDL2 is our own build of Debian's source, with what the player uses alone (built once and
# cached outside the build folder); the other libraries are the system's.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/carried-sdl2
  OUTPUT_VARIABLE KIMBO_CARRIED_SDL2 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(kimbo_library_copies)
foreach(soname ${KIMBO_GREETING_LIBRARIES})
  if(soname STREQUAL "libSDL2-2.0.so.0")
    set(KIMBO_LIB_${soname} ${KIMBO_CARRIED_SDL2})
  else()
    find_file(KIMBO_LIB_${soname} ${soname}
      PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /lib/${CMAKE_LIBRARY_ARCHITECTURE}
      NO_CACHE REQUIRED NO_DEFAULT_PATH)
  endif()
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
