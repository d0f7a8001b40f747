# kimbo_add_test(NAME SOURCES ... LIBS ... [QT] [X11] [TIMEOUT s] [ENV VAR=VALUE ...]
#                [WRAPPER command ...])
# One test program, one ctest entry. QT gives it a QApplication-creating main; every test runs
# without a display or a sound card unless it sets its own environment. X11 marks a test that
# shows windows on the shared X display and looks at the screen: such tests run one at a time.

# Any sanitizer report fails the test; leaks count, except the third-party ones named in the file.
set(KIMBO_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=23"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# The environment of every test: no display, no sound card, no session bus (SDL would start one
# for every program that opens a display), and the sanitizers' settings. tests/ adds the tests'
# own fonts.
set(KIMBO_TEST_ENV "QT_QPA_PLATFORM=offscreen" "SDL_AUDIODRIVER=dummy"
    "DBUS_SESSION_BUS_ADDRESS=disabled:")
if(KIMBO_SANITIZE)
  list(APPEND KIMBO_TEST_ENV ${KIMBO_SANITIZER_ENV})
endif()

function(kimbo_add_test name)
  cmake_parse_arguments(T "QT;X11" "TIMEOUT" "SOURCES;LIBS;ENV;WRAPPER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE kimbo_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    KIMBO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    KIMBO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # WRAPPER: a command line the test program runs under (it comes first, then the program).
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${KIMBO_TEST_ENV};${T_ENV}")
  if(T_X11)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_display)
    # The end-to-end tests start the real programs and wait for what appears on screen; the
    # sanitized programs are several times slower and their waits would only measure that. The
    # same code runs sanitized in the in-process tests.
    if(KIMBO_SANITIZE)
      set_tests_properties(${name} PROPERTIES DISABLED TRUE)
    endif()
  endif()
endfunction()

# kimbo_fuzz_instrument(TARGET): builds a library for the fuzz targets: coverage for libFuzzer, and
# address and undefined-behaviour checks that stop at the first finding.
function(kimbo_fuzz_instrument target)
  target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=all)
  target_link_options(${target} PUBLIC -fsanitize=fuzzer,address,undefined)
endfunction()

# kimbo_add_fuzz_target(NAME AREA area SOURCES ... LIBS ... ARGS ... [LSAN_SUPPRESSIONS file])
# A libFuzzer target and its bounded run over the seeds in tests/corpus/<area>/ (ARGS bound it).
# What the run finds goes to a folder of the build, so the seed folder is only read; scripts/fuzz
# runs the same targets for longer.
function(kimbo_add_fuzz_target name)
  cmake_parse_arguments(F "" "AREA;LSAN_SUPPRESSIONS" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  # Optimised as the build is, without the tests' quick-compile options (tests/CMakeLists.txt).
  get_target_property(options ${name} COMPILE_OPTIONS)
  list(REMOVE_ITEM options ${KIMBO_TEST_QUICK_COMPILE})
  set_property(TARGET ${name} PROPERTY COMPILE_OPTIONS ${options})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

  set(found_dir ${CMAKE_BINARY_DIR}/fuzz/${F_AREA})
  file(MAKE_DIRECTORY ${found_dir})
  add_test(NAME ${name}
    COMMAND ${name} ${found_dir} ${CMAKE_SOURCE_DIR}/tests/corpus/${F_AREA} ${F_ARGS}
      -timeout=10 -artifact_prefix=${found_dir}/)
  # Fuzz targets are instrumented whatever the build: they always take the sanitizers' settings.
  set(env ${KIMBO_TEST_ENV} ${KIMBO_SANITIZER_ENV})
  list(REMOVE_DUPLICATES env)
  if(F_LSAN_SUPPRESSIONS)
    list(FILTER env EXCLUDE REGEX "^LSAN_OPTIONS=")
    list(APPEND env "LSAN_OPTIONS=suppressions=${F_LSAN_SUPPRESSIONS}:print_suppressions=0")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 ENVIRONMENT "${env}")
endfunction()
