# The Windows maker's start-up under Wine, to its mapped window, beside a minimal Qt Widgets window
# built with the same Qt, both started by turns from the folder the setup program installs.
if(NOT KIMBO_WINDOWS_MAKER)
  return()
endif()
find_package(X11 REQUIRED)
kimbo_add_benchmark(maker_wine_bench SOURCES maker_wine_bench.cpp
  LIBS kimbo_player_screen_checks X11::X11)
target_include_directories(maker_wine_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
find_program(KIMBO_WINE wine REQUIRED)
find_program(KIMBO_WINESERVER wineserver REQUIRED)
target_compile_definitions(maker_wine_bench PRIVATE KIMBO_WINE="${KIMBO_WINE}"
  KIMBO_WINESERVER="${KIMBO_WINESERVER}"
  KIMBO_WINDOWS_SETUP_FOLDER="${CMAKE_BINARY_DIR}/windows-setup"
  KIMBO_MINIMAL_QT_WINDOW="${CMAKE_BINARY_DIR}/windows-maker/bin/maker_minimal_qt_window.exe"
  KIMBO_WINDOWS_SETUP="${KIMBO_WINDOWS_SETUP}")
add_dependencies(maker_wine_bench kimbo_windows_maker)
