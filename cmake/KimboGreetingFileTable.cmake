# Reads the greeting folder's file table, script/greeting-files.txt (the one list of the files
# the maker copies into every greeting), into lists of the including scope, each entry
# "system|source|target|kind" in the table's order:
#   KIMBO_GREETING_FILE_ROWS     every row
#   KIMBO_GREETING_FILES_<system>  the file names beside the maker of that system's rows
# kimbo_greeting_file_fields(ROW) sets system, source, target and kind from one of those rows.
# A change of the table configures anew.
macro(kimbo_greeting_file_fields row)
  string(REPLACE "|" ";" kimbo_greeting_file_fields "${row}")
  list(GET kimbo_greeting_file_fields 0 system)
  list(GET kimbo_greeting_file_fields 1 source)
  list(GET kimbo_greeting_file_fields 2 target)
  list(GET kimbo_greeting_file_fields 3 kind)
endmacro()

set(kimbo_greeting_file_table ${CMAKE_SOURCE_DIR}/script/greeting-files.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kimbo_greeting_file_table})
file(STRINGS ${kimbo_greeting_file_table} kimbo_table_lines REGEX "^[^#]")
set(KIMBO_GREETING_FILE_ROWS)
set(KIMBO_GREETING_FILES_Linux)
set(KIMBO_GREETING_FILES_Windows)
foreach(line ${kimbo_table_lines})
  if(NOT line MATCHES "^(Linux|Windows) +([^ ]+) +([^ ]+) +(library|engine|player) *$")
    message(FATAL_ERROR "${kimbo_greeting_file_table}: not a row of the table: \"${line}\"")
  endif()
  list(APPEND KIMBO_GREETING_FILE_ROWS
       "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}|${CMAKE_MATCH_4}")
  list(APPEND KIMBO_GREETING_FILES_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
if(NOT KIMBO_GREETING_FILES_Linux OR NOT KIMBO_GREETING_FILES_Windows)
  message(FATAL_ERROR "${kimbo_greeting_file_table} lacks a system's files")
endif()
