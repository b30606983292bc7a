# hmi_add_fuzz(NAME <name> SOURCES <files...> [LIBS <targets...>] [MAX_LEN <bytes>])
#   One fuzz target: its sources define LLVMFuzzerTestOneInput (and may define
#   LLVMFuzzerInitialize). With HMI_FUZZ=ON (clang) it is the libFuzzer executable
#   fuzz/fuzz_<name>, run by `./hmi fuzz`; MAX_LEN (default 4096) is the longest input its
#   campaigns try, kept beside it in fuzz_<name>.options. In every other build the same
#   sources are linked with a replay main and the test fuzz_replay_<name> runs each file of
#   the committed corpus tests/corpora/<name>/ through them, under the build's sanitizers.
option(HMI_FUZZ "Build the libFuzzer targets (clang; scripts/fuzz configures build-fuzz with it)" OFF)
if(HMI_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_custom_target(fuzz-targets)
endif()

function(hmi_add_fuzz)
  cmake_parse_arguments(F "" "NAME;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  set(corpus ${PROJECT_SOURCE_DIR}/tests/corpora/${F_NAME})
  if(HMI_FUZZ)
    add_executable(fuzz_${F_NAME} ${F_SOURCES})
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/fuzz_${F_NAME}.options "max_len=${F_MAX_LEN}\ncorpus=${corpus}\n")
    add_dependencies(fuzz-targets fuzz_${F_NAME})
  else()
    hmi_add_test(NAME fuzz_replay_${F_NAME} SOURCES ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz_replay.c
                 LIBS ${F_LIBS} LABELS fuzz)
    target_compile_definitions(fuzz_replay_${F_NAME} PRIVATE HMI_FUZZ_CORPUS="${corpus}")
    # a target whose corpus is not committed yet is skipped, not passed
    set_tests_properties(fuzz_replay_${F_NAME} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()

# hmi_fuzz_target(<name> <out-var>): the executable target of fuzz target <name> in this build
# (the libFuzzer one or the replay test), for settings of its own.
function(hmi_fuzz_target name out)
  if(HMI_FUZZ)
    set(${out} fuzz_${name} PARENT_SCOPE)
  else()
    set(${out} fuzz_replay_${name} PARENT_SCOPE)
  endif()
endfunction()
