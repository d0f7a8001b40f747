# "Make Video" of a 60-second greeting beside Debian's ffmpeg encoding the same raw frames and
# sound with the same encoders and settings, and the maker's peak memory making it beside its
# peak after "Make Message". Needs ffmpeg on the PATH (scripts/install-deps).
if(NOT TARGET kimbo_maker)
  return()
endif()
add_executable(video_bench ${CMAKE_CURRENT_LIST_DIR}/video_bench.cpp)
target_include_directories(video_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/maker)
target_compile_definitions(video_bench PRIVATE KIMBO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
target_link_libraries(video_bench PRIVATE kimbo_maker kimbo_test_songs Qt6::Widgets)
set_target_properties(video_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks video_bench)
