# The player as one web page: KimboApp compiled to JavaScript and WebAssembly, both laid into the
# page template kimbo-page.html that the maker fills with each greeting's files.

# kimbo_web_page(TARGET FRAME OUTPUT): links TARGET into a script and its WebAssembly, and lays
# both, packed, into the page FRAME (at its <!--player-->) as OUTPUT, in the target <TARGET>_page.
# The page travels in every greeting: small code, the small allocator. SDL's sound output calls
# back into the program through dynCall and resumes its audio context through
# autoResumeAudioContext; neither is kept unless asked for (their names, with the $ of
# JavaScript library functions, are read from a file, out of the reach of the shell).
function(kimbo_web_page target frame output)
  get_filename_component(work ${output} NAME_WE)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${work}-packed)
  file(MAKE_DIRECTORY ${work})
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  target_link_options(${target} PRIVATE
    -Oz -fexceptions
    -sENVIRONMENT=web
    -sMALLOC=emmalloc
    -sALLOW_MEMORY_GROWTH=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KIMBO_WEB_DIR}/library-functions.json)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${frame} -DSCRIPT=$<TARGET_FILE:${target}>
      -DWASM=$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.wasm
      -DREADER=${KIMBO_WEB_DIR}/script-bytes.js -DREADER_PROGRAM=${KIMBO_WEB_DIR}/script-bytes.wat
      -DUNPACK=${KIMBO_WEB_MADE_DIR}/unpack-player.js
      -DPIECES=${KIMBO_PAGE_PIECES} -DWORK=${work} -DOUTPUT=${output}
      -P ${KIMBO_WEB_DIR}/make_page_template.cmake
    DEPENDS ${target} ${frame} ${KIMBO_WEB_DIR}/make_page_template.cmake
      ${KIMBO_WEB_DIR}/script-bytes.js ${KIMBO_WEB_DIR}/script-bytes.wat
      ${KIMBO_WEB_MADE_DIR}/unpack-player.js ${KIMBO_PAGE_PIECES}
    COMMENT "Laying ${target} into ${output}"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${output})
endfunction()
set(KIMBO_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
# The page and the scripts that show the player's title have it written in (KimboPlayerFacts).
set(KIMBO_WEB_MADE_DIR ${CMAKE_CURRENT_BINARY_DIR}/web)
foreach(file kimbo-page.html unpack-player.js web-sound.js)
  configure_file(${KIMBO_WEB_DIR}/${file} ${KIMBO_WEB_MADE_DIR}/${file} @ONLY)
endforeach()

# kimbo_page_pieces, which writes the packed program into the page's script pieces, runs here
# while the page is laid: it is built for this machine, by its own compiler, not by Emscripten.
find_program(KIMBO_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(KIMBO_PAGE_PIECES ${CMAKE_BINARY_DIR}/host/kimbo_page_pieces)
add_custom_command(OUTPUT ${KIMBO_PAGE_PIECES}
  COMMAND ${KIMBO_HOST_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR}/player -o ${KIMBO_PAGE_PIECES}
    ${KIMBO_WEB_DIR}/page_pieces.cpp ${KIMBO_WEB_DIR}/ScriptBytes.cpp
  DEPENDS ${KIMBO_WEB_DIR}/page_pieces.cpp ${KIMBO_WEB_DIR}/ScriptBytes.cpp
    ${KIMBO_WEB_DIR}/ScriptBytes.h
  COMMENT "Building kimbo_page_pieces for this machine"
  VERBATIM)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host)

add_executable(KimboApp ${KIMBO_WEB_DIR}/main_web.cpp)
target_link_libraries(KimboApp PRIVATE kimbo_player)
# The page lays the greeting's files into the in-memory folder before the program starts.
# Its sound plays through a processor of the page's own (web-sound.js).
target_link_options(KimboApp PRIVATE
  -sEXPORTED_FUNCTIONS=[_main,_kimbo_open,_kimbo_sound_played]
  "SHELL:--pre-js ${KIMBO_WEB_DIR}/greeting-files.js"
  "SHELL:--pre-js ${KIMBO_WEB_MADE_DIR}/web-sound.js")
set_property(TARGET KimboApp APPEND PROPERTY LINK_DEPENDS ${KIMBO_WEB_DIR}/greeting-files.js
  ${KIMBO_WEB_MADE_DIR}/web-sound.js)
kimbo_web_page(KimboApp ${KIMBO_WEB_MADE_DIR}/kimbo-page.html
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${KIMBO_PAGE_TEMPLATE})

# The benchmarks' anchor: a blank SDL page of the same build, which draws one frame.
add_executable(web_blank_page ${CMAKE_SOURCE_DIR}/bench/web_blank_page.c)
target_link_libraries(web_blank_page PRIVATE SDL2::SDL2)
kimbo_web_page(web_blank_page ${CMAKE_SOURCE_DIR}/bench/web_blank_page.html
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/web-blank-page.html)
