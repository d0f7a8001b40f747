# The Windows player beside the Linux one in bin/, where the maker takes both from: cross-built
# with mingw-w64 (cmake/windows/build-player.sh) on every build, quickly when nothing changed. Its
# libraries are built from Debian's sources once and kept in KIMBO_CACHE, outside the build.
# A build that does not cross-build the player (the sanitizer build) copies the files from
# KIMBO_WINDOWS_FILES_FROM, another build's bin/, instead.
#
# Needs KIMBO_WINDOWS_LIBRARIES and KIMBO_WINDOWS_PROGRAM (cmake/KimboGreetingFiles.cmake).

if(KIMBO_SANITIZE)
  set(kimbo_windows_default OFF)
else()
  set(kimbo_windows_default ON)
endif()
option(KIMBO_WINDOWS_PLAYER "Cross-build the Windows player with mingw-w64" ${kimbo_windows_default})
set(KIMBO_WINDOWS_FILES_FROM "" CACHE PATH
    "Where a build without the cross-built player takes the Windows files from")

# The libraries' cache: KIMBO_CACHE's, else the system's cache folder where it can be written,
# else the user's.
execute_process(COMMAND sh -c "mkdir -p /var/cache/kimbo && test -w /var/cache/kimbo"
  RESULT_VARIABLE kimbo_no_system_cache OUTPUT_QUIET ERROR_QUIET)
if(DEFINED ENV{KIMBO_CACHE})
  set(kimbo_cache_default $ENV{KIMBO_CACHE})
elseif(kimbo_no_system_cache EQUAL 0)
  set(kimbo_cache_default /var/cache/kimbo)
else()
  set(kimbo_cache_default $ENV{HOME}/.cache/kimbo)
endif()
set(KIMBO_CACHE ${kimbo_cache_default} CACHE PATH "Where libraries built once are kept")

set(kimbo_windows_files ${KIMBO_WINDOWS_LIBRARIES} ${KIMBO_WINDOWS_PROGRAM})
list(TRANSFORM kimbo_windows_files PREPEND ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/
     OUTPUT_VARIABLE kimbo_windows_paths)

if(KIMBO_WINDOWS_PLAYER)
  add_custom_target(kimbo_windows_player ALL
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/windows/build-player.sh ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${KIMBO_CACHE}
      ${KIMBO_WINDOWS_PROGRAM} ${KIMBO_WINDOWS_LIBRARIES}
    BYPRODUCTS ${kimbo_windows_paths}
    COMMENT "Cross-building the Windows player"
    USES_TERMINAL
    VERBATIM)
elseif(KIMBO_WINDOWS_FILES_FROM)
  set(kimbo_windows_copies)
  foreach(file ${kimbo_windows_files})
    add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${KIMBO_WINDOWS_FILES_FROM}/${file}
        ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file}
      DEPENDS ${KIMBO_WINDOWS_FILES_FROM}/${file}
      VERBATIM)
  endforeach()
  add_custom_target(kimbo_windows_files ALL DEPENDS ${kimbo_windows_paths})
endif()
