# The stall of the GUI thread the four blocks survive at each common rate, in real time through
# SDL's dummy driver.
if(NOT TARGET kimbo_test_songs OR NOT TARGET kimbo_test_support)
  return()
endif()
kimbo_add_benchmark(music_stall SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_stall.cpp
  LIBS kimbo_music kimbo_test_songs kimbo_test_support)
