# The fonts a greeting carries: cutting them down against copying the whole font file, and the
# whole "Make Message" of a 50-line greeting from the build's player and libraries.
if(NOT TARGET kimbo_maker)
  return()
endif()
kimbo_add_benchmark(maker_fonts SOURCES ${CMAKE_CURRENT_LIST_DIR}/maker_fonts.cpp LIBS kimbo_maker)
target_compile_definitions(maker_fonts PRIVATE KIMBO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(maker_fonts KimboApp)
