# Greeting maker benchmarks: the whole-file copy against the file system's own copy, and the
# script of a long message filled and written.
if(NOT TARGET kimbo_maker)
  return()
endif()
kimbo_add_benchmark(maker_make SOURCES ${CMAKE_CURRENT_LIST_DIR}/maker_make.cpp LIBS kimbo_maker)

# "Make Message" against `cp -r`, with an emoji carried, and "Open greeting..." of a long
# greeting. Its fonts are DejaVu and Noto Color Emoji (scripts/install-deps), nothing else.
if(TARGET kimbo_test_songs)
  set(bench_fonts_conf ${CMAKE_CURRENT_BINARY_DIR}/bench-fonts.conf)
  file(WRITE ${bench_fonts_conf}
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
    "<fontconfig>\n"
    "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
    "  <dir>/usr/share/fonts/truetype/noto</dir>\n"
    "  <cachedir>${CMAKE_CURRENT_BINARY_DIR}/fontconfig-cache</cachedir>\n"
    "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
    "  <selectfont>\n"
    "    <rejectfont><glob>*</glob></rejectfont>\n"
    "    <acceptfont><glob>/usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf</glob>\n"
    "      <glob>/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf</glob></acceptfont>\n"
    "  </selectfont>\n"
    "</fontconfig>\n")
  kimbo_add_benchmark(maker_greeting SOURCES ${CMAKE_CURRENT_LIST_DIR}/maker_greeting.cpp
    LIBS kimbo_maker kimbo_test_songs)
  target_include_directories(maker_greeting PRIVATE ${CMAKE_SOURCE_DIR}/tests/maker)
  target_compile_definitions(maker_greeting PRIVATE KIMBO_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KIMBO_BENCH_FONTS_CONF="${bench_fonts_conf}")
endif()
