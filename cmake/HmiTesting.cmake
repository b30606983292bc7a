# hmi_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>] [QT]
#              [PINYIN_DECODER])
#   Builds one test executable and registers it with CTest. QT links QtTest and runs
#   offscreen. Every test gets its own settings folder and vehicle socket, so tests
#   run in parallel without sharing state. Label "threads" also runs it under TSan.
#   PINYIN_DECODER: the test opens libgooglepinyin, which frees some of its arrays with the
#   wrong delete (not ours to mend): ASan does not report that mismatch there.
function(hmi_add_test)
  cmake_parse_arguments(T "QT;PINYIN_DECODER" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  # A build folder made for an area of an earlier test tree would stand where the executable goes.
  set(exe_path ${CMAKE_BINARY_DIR}/tests/${T_NAME})
  if(IS_DIRECTORY ${exe_path} AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${T_NAME})
    file(REMOVE_RECURSE ${exe_path})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test)
  endif()
  set(work ${CMAKE_BINARY_DIR}/test-work/${T_NAME})
  set(asan detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1)
  if(T_PINYIN_DECODER)
    string(APPEND asan :alloc_dealloc_mismatch=0)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-test ${work} ${HMI_TOOL_LAUNCHER} $<TARGET_FILE:${T_NAME}>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;HMI_SETTINGS_DIR=${work}/settings;VEHICLE_SIM_SOCKET=${work}/vehicle.sock;HMI_IPC_DIR=${work}/ipc;HMI_ROOT_PREFIX=${HMI_STAGE_DIR};HMI_TEST_WORK=${work};ASAN_OPTIONS=${asan};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
endfunction()

# hmi_add_bench(NAME <name> SOURCES <files...> [LIBS <targets...>])
#   A benchmark executable bench/<name> (target <name>_bench), run by `./hmi bench <name>`; it
#   prints its figures. Benchmarks are declared in bench/CMakeLists.txt, which lists them for
#   `./hmi bench`.
function(hmi_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME}_bench ${B_SOURCES})
  set_target_properties(${B_NAME}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    OUTPUT_NAME ${B_NAME})
  target_link_libraries(${B_NAME}_bench PRIVATE ${B_LIBS})
  set_property(GLOBAL APPEND PROPERTY HMI_BENCHMARKS ${B_NAME})
endfunction()

# hmi_no_qemu(<test> <reason>)
#   Marks a test that cannot run under qemu-user (label no-qemu, excluded by
#   `./hmi test --target armhf`). In a cross build it is also disabled, so that a plain
#   ctest there skips it too. The reason is kept at the call, beside the test it excuses.
function(hmi_no_qemu test reason)
  set_property(TEST ${test} APPEND PROPERTY LABELS no-qemu)
  if(CMAKE_CROSSCOMPILING)
    set_property(TEST ${test} PROPERTY DISABLED TRUE)
  endif()
endfunction()
