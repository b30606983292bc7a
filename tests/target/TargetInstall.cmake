# Staged install of a target build: every file at its fixed target path under DESTDIR, the
# plug-in built for the target's architecture, the resource byte for byte the built one.
#   -DBUILD_DIR= -DROOT= (the DESTDIR) -DFILE_TYPE= (what `file` must report for the plug-in)
cmake_policy(VERSION 3.18)
file(REMOVE_RECURSE "${ROOT}")
set(ENV{DESTDIR} "${ROOT}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed (${rc})")
endif()
file(STRINGS "${BUILD_DIR}/CMakeCache.txt" work_dir REGEX "^HMI_TARGET_WORK_DIR:")
string(REGEX REPLACE "^[^=]*=" "" work_dir "${work_dir}")
get_filename_component(quorvex "${work_dir}/../lib/quorvex" ABSOLUTE)

set(expected
  /usr/bin/qml/libsystemCtrl.so /usr/bin/qml/zh_CN.qm /usr/bin/qml/vi_VN.qm /usr/bin/qml/ru_RU.qm
  /usr/bin/qml/Material/Theme_Material_Red.rcc /usr/bin/dict_pinyin.dat /etc/keyboard/hci.conf
  ${quorvex}/Quorvex.dat ${quorvex}/hanzi-writer-data/README.md)
set(missing "")
foreach(f ${expected})
  if(NOT EXISTS "${ROOT}${f}")
    string(APPEND missing " ${f}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed under ${ROOT}:${missing}")
endif()
# the stand-ins of the platform libraries stay out of a default install
file(GLOB standins "${ROOT}/usr/lib/libhmiframework*" "${ROOT}/usr/lib/libvehiclesim*" "${ROOT}/usr/lib/libhcikeyboard*")
if(standins)
  message(FATAL_ERROR "desktop stand-ins installed by default: ${standins}")
endif()

file(SHA256 "${ROOT}${quorvex}/Quorvex.dat" installed)
file(SHA256 "${BUILD_DIR}/lib/quorvex/Quorvex.dat" built)
if(NOT installed STREQUAL built)
  message(FATAL_ERROR "the installed handwriting resource differs from the built one")
endif()

execute_process(COMMAND file -b "${ROOT}/usr/bin/qml/libsystemCtrl.so" OUTPUT_VARIABLE type RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "file(1) failed on the plug-in")
endif()
string(STRIP "${type}" type)
if(NOT type MATCHES "${FILE_TYPE}")
  message(FATAL_ERROR "the installed plug-in is '${type}', expected '${FILE_TYPE}'")
endif()
message(STATUS "staged under ${ROOT}; plug-in: ${type}")
