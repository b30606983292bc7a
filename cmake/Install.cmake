# Install rules: every file at its fixed path on the head unit, for a staged install
#   DESTDIR=<root> cmake --install <build>     (./hmi build --target armhf: build-armhf/target-root)
# The fixed paths are absolute, so CMAKE_INSTALL_PREFIX plays no part.
#   /usr/bin/qml/libsystemCtrl.so                  the plug-in the HMI host loads
#   /usr/bin/qml/{zh_CN,vi_VN,ru_RU}.qm            translations
#   /usr/bin/qml/Material/Theme_Material_Red.rcc   theme
#   /usr/bin/dict_pinyin.dat                       pinyin system dictionary
#   <HMI_TARGET_WORK_DIR>/../lib/quorvex/Quorvex.dat   handwriting resource (read relative to the
#                                                  host's working folder) and its data licences
# The desktop stand-ins of the platform libraries, and the keyboard stand-in's deployment file and
# word data (/etc/keyboard/), are the platform's own on the head unit; they install only on
# request: cmake --install <build> --component standins.
set(HMI_TARGET_WORK_DIR /usr/bin CACHE PATH "Working folder of the HMI host on the target")
get_filename_component(hmi_target_quorvex "${HMI_TARGET_WORK_DIR}/../lib/quorvex" ABSOLUTE)

install(TARGETS systemCtrl LIBRARY DESTINATION /usr/bin/qml)
install(DIRECTORY ${HMI_STAGE_DIR}/usr/bin/qml/ DESTINATION /usr/bin/qml OPTIONAL)
install(FILES ${HMI_STAGE_DIR}/usr/bin/dict_pinyin.dat DESTINATION /usr/bin OPTIONAL)
if(HWR_RESOURCE)
  install(FILES ${HWR_RESOURCE} DESTINATION ${hmi_target_quorvex})
  get_filename_component(hwr_dir ${HWR_RESOURCE} DIRECTORY)
  install(DIRECTORY ${hwr_dir}/hanzi-writer-data DESTINATION ${hmi_target_quorvex} OPTIONAL)
endif()

install(TARGETS hmiframework vehiclesim hcikeyboard LIBRARY DESTINATION /usr/lib COMPONENT standins EXCLUDE_FROM_ALL)
install(DIRECTORY ${HMI_STAGE_DIR}/etc/keyboard/ DESTINATION /etc/keyboard COMPONENT standins EXCLUDE_FROM_ALL
  PATTERN hci.conf PERMISSIONS OWNER_READ OWNER_WRITE)
