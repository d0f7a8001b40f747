# Windows programs the Wine tests run, cross-built in the Windows player's build (build/windows).

# The maker's file writing (AtomicFileWriter on Windows' staging folder), driven one step per run
# by WineFileWriterTest.cpp. Wide-character arguments (-municode), as names beyond ASCII need.
add_executable(file_writer_wine ${CMAKE_SOURCE_DIR}/tests/windows/file_writer_wine.cpp
  ${CMAKE_SOURCE_DIR}/maker/greeting/AtomicFileWriter.cpp
  ${CMAKE_SOURCE_DIR}/maker/greeting/WindowsStagingFolder.cpp)
target_include_directories(file_writer_wine PRIVATE ${CMAKE_SOURCE_DIR}/maker)
target_link_libraries(file_writer_wine PRIVATE kimbo_script)
target_link_options(file_writer_wine PRIVATE -municode)
