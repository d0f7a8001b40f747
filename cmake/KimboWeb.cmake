# The web player: the same player built with Emscripten into a page template, kimbo-page.html,
# laid beside the maker (which fills it with each greeting's files) and installed with it. The
# libraries it needs are built once per machine from Debian's sources (scripts/web-deps).
include(${CMAKE_SOURCE_DIR}/cmake/KimboCache.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/KimboPlayerFacts.cmake)
set(kimbo_web_page ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${KIMBO_PAGE_TEMPLATE})
# Its libraries, built once per machine, start at once, outside the console's pool (as the
# Windows player's do, cmake/KimboWindowsPlayer.cmake).
add_custom_target(kimbo_web_libraries
  COMMAND ${CMAKE_COMMAND} -E env KIMBO_CACHE=${KIMBO_CACHE}
    sh -c "\"$0\" >/dev/null" ${CMAKE_SOURCE_DIR}/scripts/web-deps
  COMMENT "Building the web player's libraries (once per machine)"
  VERBATIM)
add_custom_target(kimbo_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E env KIMBO_CACHE=${KIMBO_CACHE}
    ${CMAKE_SOURCE_DIR}/scripts/web-build ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/web
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${KIMBO_PAGE_TEMPLATE}
  BYPRODUCTS ${kimbo_web_page}
  COMMENT "Building the web player"
  USES_TERMINAL
  VERBATIM)
add_dependencies(kimbo_web_page kimbo_web_libraries)
install(FILES ${kimbo_web_page} DESTINATION ${KIMBO_PRIVATE_DIR})
