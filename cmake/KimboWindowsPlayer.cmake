# The Windows player beside the Linux one in bin/, where the maker takes both from: cross-built
# with mingw-w64 (cmake/windows/build-player.sh) on every build, quickly when nothing changed. Its
# libraries are built from Debian's sources once and kept in KIMBO_CACHE, outside the build.
# A build that does not cross-build the player (the sanitizer and quick builds) copies the files
# from KIMBO_WINDOWS_FILES_FROM, another build's bin/, instead.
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

include(${CMAKE_SOURCE_DIR}/cmake/KimboCache.cmake)

set(kimbo_windows_files ${KIMBO_WINDOWS_LIBRARIES} ${KIMBO_WINDOWS_PROGRAM})
list(TRANSFORM kimbo_windows_files PREPEND ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/
     OUTPUT_VARIABLE kimbo_windows_paths)

if(KIMBO_WINDOWS_PLAYER)
  # The libraries, built once per machine: a target of its own that waits for nothing and is not
  # in the console's pool, so that a cold build starts them at once, beside the web player's and
  # the rest, instead of one after another.
  add_custom_target(kimbo_windows_player_libraries
    COMMAND sh -c "\"$0\" \"$1\" >/dev/null" ${CMAKE_SOURCE_DIR}/scripts/windows-deps ${KIMBO_CACHE}
    COMMENT "Building the Windows player's libraries (once per machine)"
    VERBATIM)
  add_custom_target(kimbo_windows_player ALL
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/windows/build-player.sh ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${KIMBO_CACHE}
      ${KIMBO_WINDOWS_PROGRAM} ${KIMBO_WINDOWS_LIBRARIES}
    BYPRODUCTS ${kimbo_windows_paths}
    COMMENT "Cross-building the Windows player"
    USES_TERMINAL
    VERBATIM)
  add_dependencies(kimbo_windows_player kimbo_windows_player_libraries)
elseif(KIMBO_WINDOWS_FILES_FROM)
  foreach(file ${kimbo_windows_files})
    add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${KIMBO_WINDOWS_FILES_FROM}/${file}
        ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file}
      DEPENDS ${KIMBO_WINDOWS_FILES_FROM}/${file}
      VERBATIM)
  endforeach()
  # Part of the whole build when the files are there as it is configured. `make test` configures
  # the sanitizer build before the release build has made them, builds the two side by side, and
  # builds this target once the release build is done (scripts/test-all).
  if(EXISTS ${KIMBO_WINDOWS_FILES_FROM}/${KIMBO_WINDOWS_PROGRAM})
    set(kimbo_windows_files_all ALL)
  elseif(NOT KIMBO_SANITIZE)
    # The quick build (the `dev` preset) before any release build: the maker here makes no
    # greeting until the Windows files are there (`make build`, then configure this build again).
    message(WARNING "The Windows player's files are not in ${KIMBO_WINDOWS_FILES_FROM}: the maker "
                    "of this build refuses to make greetings, and its tests that make one fail, "
                    "until a release build (make build) has made them and this build is configured "
                    "again")
  endif()
  add_custom_target(kimbo_windows_files ${kimbo_windows_files_all} DEPENDS ${kimbo_windows_paths})
endif()
