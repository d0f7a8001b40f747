# The Linux player that greetings carry opens on every desktop of glibc 2.31 and later: it is
# built apart, against a Debian 11 root with the carried libraries (scripts/linux-deps), by
# cmake/linux/build-player.sh on every build, quickly when nothing changed, and laid into bin/ as
# KimboApp. The tests and the maker link the player's library built here as usual. The sanitizer
# and fuzz builds build KimboApp here, instrumented, instead.
#
# Included from player/CMakeLists.txt, where KimboApp is made; sets KIMBO_LINUX_PLAYER.
if(KIMBO_SANITIZE OR KIMBO_FUZZ OR KIMBO_LINUX_SYSROOT OR NOT KIMBO_MAKER
   OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(kimbo_linux_player_default OFF)
else()
  set(kimbo_linux_player_default ON)
endif()
option(KIMBO_LINUX_PLAYER "Build the Linux player against Debian 11, for every later desktop"
       ${kimbo_linux_player_default})

if(KIMBO_LINUX_PLAYER)
  add_custom_target(KimboApp ALL
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/linux/build-player.sh ${PROJECT_SOURCE_DIR}
      ${CMAKE_BINARY_DIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_BUILD_TYPE} ${KIMBO_WERROR}
    BYPRODUCTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/KimboApp
    COMMENT "Building the Linux player against Debian 11"
    VERBATIM)
endif()
