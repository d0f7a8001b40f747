# Greeting maker benchmarks: the whole-file copy against the file system's own copy, and the
# script of a long message filled and written.
if(NOT TARGET kimbo_maker)
  return()
endif()
kimbo_add_benchmark(maker_make SOURCES ${CMAKE_CURRENT_LIST_DIR}/maker_make.cpp LIBS kimbo_maker)
