# Cross-build for the head unit (armhf, i.MX6 class) with Debian's cross toolchain and its
# multiarch armhf libraries. Host tools (moc, rcc, lrelease, python generators) run natively;
# target executables (tests, build-time generators) run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabihf)

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
# i.MX6: Cortex-A9 with VFPv3/NEON, hard float.
# 64-bit file offsets as on the desktop: files over 2 GiB (USB media, the resource checks) stay sizeable.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard -D_FILE_OFFSET_BITS=64")
# -Wno-psabi: the notes on the GCC 7.1 parameter-passing change concern mixing old and new objects.
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard -D_FILE_OFFSET_BITS=64 -Wno-psabi")

set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
set(CMAKE_FIND_ROOT_PATH /usr/${triple} /usr/lib/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_PREFIX_PATH /usr/lib/${triple}/cmake)

set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig")

# Run against the multiarch armhf libraries (libc6:armhf comes with Qt), not the cross
# toolchain's own libc copy under /usr/${triple}: mixing the two crashes threads.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-L;/)
