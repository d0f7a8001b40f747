# Laying out and drawing a mixed line (Latin, Arabic, emoji) through the text library, side by
# side with shaping the same runs with HarfBuzz alone and drawing their glyphs with FreeType alone.
pkg_check_modules(KIMBO_BENCH_TEXT REQUIRED IMPORTED_TARGET harfbuzz freetype2)
kimbo_add_benchmark(bench_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_line.cpp
  LIBS kimbo_text PkgConfig::KIMBO_BENCH_TEXT)
target_compile_definitions(bench_text PRIVATE
  KIMBO_TEST_FONTCONFIG="${CMAKE_BINARY_DIR}/tests/fonts.conf")
