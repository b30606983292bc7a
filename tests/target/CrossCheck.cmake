# Recognises the fixed ink set with the built handwriting resource. With NATIVE_EXE (the cross
# build) it also runs the native build's program on the native build's resource and requires
# both outputs to be identical: same image bytes, same candidates, predictions and homophones.
# Without it (the native build) every record must be recognised as something.
#   -DTARGET_RUN=launcher|...|exe -DTARGET_RESOURCE= -DINK= -DOUT_DIR= [-DNATIVE_EXE= -DNATIVE_RESOURCE=]
cmake_policy(VERSION 3.18)
file(MAKE_DIRECTORY "${OUT_DIR}")
string(REPLACE "|" ";" target_run "${TARGET_RUN}")

function(recognise out_var label)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE "${OUT_DIR}/${label}.txt" "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label} run failed (${rc}): ${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

recognise(target_out target ${target_run} "${TARGET_RESOURCE}" "${INK}")
string(REGEX MATCHALL "candidates 0:" empty "${target_out}")
string(REGEX MATCH "first candidate is the written text in [0-9]+ of [0-9]+ records" summary "${target_out}")
if(NOT summary)
  message(FATAL_ERROR "no summary line in the output:\n${target_out}")
endif()
message(STATUS "${summary}")

if(NATIVE_EXE)
  if(NOT EXISTS "${NATIVE_EXE}" OR NOT EXISTS "${NATIVE_RESOURCE}")
    message(FATAL_ERROR "native build missing (${NATIVE_EXE}, ${NATIVE_RESOURCE}): ./hmi build --target armhf builds it first")
  endif()
  recognise(native_out native "${NATIVE_EXE}" "${NATIVE_RESOURCE}" "${INK}")
  if(NOT target_out STREQUAL native_out)
    execute_process(COMMAND diff "${OUT_DIR}/native.txt" "${OUT_DIR}/target.txt" OUTPUT_VARIABLE d)
    message(FATAL_ERROR "the target's results differ from the native ones (${OUT_DIR}):\n${d}")
  endif()
  message(STATUS "target and native results identical (${OUT_DIR}/target.txt)")
elseif(empty)
  message(FATAL_ERROR "records without any candidate:\n${target_out}")
endif()
