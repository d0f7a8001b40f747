# Music playback benchmarks: decode cost, playing cost in real time, and GUI-thread holds.
# Each prints its figures and ratios after Google Benchmark's table.
# The song is written with the tests' song helper; the completions run through the tests' poster.
if(NOT TARGET kimbo_test_songs OR NOT TARGET kimbo_test_support)
  return()
endif()

add_library(kimbo_music_bench_song STATIC ${CMAKE_CURRENT_LIST_DIR}/music_BenchSong.cpp)
target_include_directories(kimbo_music_bench_song PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kimbo_music_bench_song PUBLIC kimbo_test_songs)
target_compile_definitions(kimbo_music_bench_song PUBLIC KIMBO_BENCH_DIR="${CMAKE_BINARY_DIR}/bench")

kimbo_add_benchmark(music_decode SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_decode.cpp
  LIBS kimbo_music kimbo_music_bench_song kimbo_test_support)
kimbo_add_benchmark(music_hold SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_hold.cpp
  LIBS kimbo_music kimbo_music_bench_song kimbo_test_support)
kimbo_add_benchmark(music_play SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_play.cpp
  LIBS kimbo_music_bench_song)

# The two programs the playing-cost benchmark runs side by side.
add_executable(music_play_probe ${CMAKE_CURRENT_LIST_DIR}/music_play_probe.cpp)
target_link_libraries(music_play_probe PRIVATE kimbo_music kimbo_test_support)
add_executable(music_play_minimal ${CMAKE_CURRENT_LIST_DIR}/music_play_minimal.c)
target_link_libraries(music_play_minimal PRIVATE SDL2::SDL2 PkgConfig::VORBIS)
set_target_properties(music_play_probe music_play_minimal PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(music_play music_play_probe music_play_minimal)
kimbo_add_benchmark(music_gap SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_gap.cpp
  LIBS kimbo_music kimbo_music_bench_song kimbo_test_support)
