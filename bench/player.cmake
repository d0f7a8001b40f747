# KimboApp: start-up to the mapped window and peak memory beside a minimal SDL shaped window and a
# minimal Qt frameless window; the Windows player's start-up under Wine beside the same minimal
# SDL window built for Windows; CPU and memory of a whole greeting playing beside a minimal SDL
# player of the same song and mpv; the size of the greeting folder. Run under an X display
# (xvfb-run).
add_executable(player_minimal_window player_minimal_window.cpp)
target_link_libraries(player_minimal_window PRIVATE Qt6::Widgets)
add_executable(player_minimal_sdl_window player_minimal_sdl_window.c)
target_link_libraries(player_minimal_sdl_window PRIVATE SDL2::SDL2)
set_target_properties(player_minimal_window player_minimal_sdl_window PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

find_package(X11 REQUIRED)
kimbo_add_benchmark(player_bench SOURCES player_bench.cpp LIBS kimbo_test_songs kimbo_script X11::X11)
target_compile_definitions(player_bench PRIVATE
  KIMBO_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
  KIMBO_BENCH_DIR="${CMAKE_BINARY_DIR}/bench")
add_dependencies(player_bench KimboApp player_minimal_window player_minimal_sdl_window
  music_play_minimal)

# The minimal SDL window for Windows, from the Windows player's build, with SDL2.dll beside it.
if(KIMBO_WINDOWS_PLAYER)
  set(windows_bench ${CMAKE_BINARY_DIR}/bench/windows)
  add_custom_target(player_minimal_sdl_window_exe
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/windows --target player_minimal_sdl_window
    COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_bench}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
      ${CMAKE_BINARY_DIR}/windows/bin/player_minimal_sdl_window.exe ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/SDL2.dll
      ${windows_bench}
    VERBATIM)
  add_dependencies(player_minimal_sdl_window_exe kimbo_windows_player)
  add_dependencies(player_bench player_minimal_sdl_window_exe)
endif()
