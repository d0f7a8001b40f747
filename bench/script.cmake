# Loading and saving a large greeting script, side by side with pugixml reading the same bytes.
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
kimbo_add_benchmark(bench_script
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_load_save.cpp
  LIBS kimbo_script PkgConfig::PUGIXML)
