# The Windows maker and its setup program, KimboMakerSetup.exe in the build folder: the maker
# cross-built with mingw-w64 against Qt built from Debian's source (cmake/windows/build-maker.sh),
# with every file a greeting takes beside it, as this build lays them into bin/. Its libraries are
# built from Debian's sources once and kept in KIMBO_CACHE, outside the build.
#
# Needs KIMBO_WINDOWS_PLAYER and KIMBO_WEB (the files of both systems' players and the page
# template travel with it), and the file lists of cmake/KimboGreetingFiles.cmake.

# On in the release build (CMakePresets.json); a cold build of Qt for Windows takes about a quarter
# of an hour at two cores.
option(KIMBO_WINDOWS_MAKER "Cross-build the Windows maker and its setup program (NSIS)" OFF)
if(NOT KIMBO_WINDOWS_MAKER)
  return()
endif()
if(NOT KIMBO_WINDOWS_PLAYER OR NOT KIMBO_WEB)
  message(FATAL_ERROR "The Windows maker carries the Windows player and the page template: "
                      "it needs KIMBO_WINDOWS_PLAYER and KIMBO_WEB")
endif()
find_program(KIMBO_MAKENSIS makensis REQUIRED)

set(KIMBO_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/KimboMakerSetup.exe)
include(${PROJECT_SOURCE_DIR}/cmake/KimboPlayerFacts.cmake)
set(kimbo_windows_maker_files ${kimbo_greeting_files} ${KIMBO_PAGE_TEMPLATE})
# Qt and the maker's other libraries, built once per machine: a target of their own that waits for
# nothing, so that the build starts them at once and the rest goes on beside them. It is not in
# the console's pool, where the players' builds wait for each other.
add_custom_target(kimbo_windows_maker_libraries
  COMMAND ${CMAKE_SOURCE_DIR}/cmake/windows/build-maker.sh --libraries ${CMAKE_SOURCE_DIR}
    ${KIMBO_CACHE}
  COMMENT "Building the Windows maker's libraries (Qt, libarchive, HarfBuzz; once per machine)"
  VERBATIM)
add_custom_target(kimbo_windows_maker ALL
  COMMAND ${CMAKE_SOURCE_DIR}/cmake/windows/build-maker.sh ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${KIMBO_CACHE} ${KIMBO_WINDOWS_SETUP}
    ${kimbo_windows_maker_files}
  BYPRODUCTS ${KIMBO_WINDOWS_SETUP}
  COMMENT "Cross-building the Windows maker and its setup program"
  USES_TERMINAL
  VERBATIM)
add_dependencies(kimbo_windows_maker kimbo_windows_maker_libraries kimbo_windows_player kimbo_greeting_libraries KimboApp
  kimbo_web_page)
