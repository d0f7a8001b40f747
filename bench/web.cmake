# The greeting's web page: its size without a song, and navigation to its first frame beside a
# blank SDL page of the same build, in headless Chromium. Run it with
# `cmake --build build --target web_page_bench`; it prints its figures and whether the goals are met.
if(NOT KIMBO_WEB OR NOT TARGET make_web_greeting)
  return()
endif()
include(${PROJECT_SOURCE_DIR}/cmake/KimboPlayerFacts.cmake)
add_custom_target(web_page_bench
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-build ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/web
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${KIMBO_PAGE_TEMPLATE} web_blank_page_page
  COMMAND ${CMAKE_COMMAND} -E env PYTHONDONTWRITEBYTECODE=1
    ${KIMBO_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/web_page_bench.py
    --make-greeting $<TARGET_FILE:make_web_greeting> --maker-folder ${CMAKE_BINARY_DIR}/bin
    --blank ${CMAKE_BINARY_DIR}/web/bin/web-blank-page.html --chromium ${KIMBO_CHROMIUM}
  DEPENDS make_web_greeting
  USES_TERMINAL
  VERBATIM)
