# SPDX-License-Identifier: GPL-2.0-or-later
# A cross build with Debian's cross toolchain (crossbuild-essential-ARCH) for VORLAN_CROSS_ARCH,
# a Debian architecture name (arm64, armhf, i386, s390x, ...):
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/DebianCross.cmake -DVORLAN_CROSS_ARCH=s390x ...
#
# The programs that must run here (the build-time tools, the tests) run under qemu-user, through
# CMAKE_CROSSCOMPILING_EMULATOR; i386 programs run on an x86-64 machine as they are, through env.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORLAN_CROSS_ARCH)
if(NOT VORLAN_CROSS_ARCH)
    message(FATAL_ERROR "DebianCross.cmake: set VORLAN_CROSS_ARCH to a Debian architecture")
endif()
foreach(variable GNU_TYPE GNU_CPU MULTIARCH)
    execute_process(COMMAND dpkg-architecture -a ${VORLAN_CROSS_ARCH} -qDEB_HOST_${variable}
                    OUTPUT_VARIABLE VORLAN_CROSS_${variable} OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "DebianCross.cmake: dpkg-architecture knows no ${VORLAN_CROSS_ARCH}")
    endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VORLAN_CROSS_GNU_CPU})
set(CMAKE_C_COMPILER ${VORLAN_CROSS_GNU_TYPE}-gcc)
set(CMAKE_CXX_COMPILER ${VORLAN_CROSS_GNU_TYPE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VORLAN_CROSS_MULTIARCH})
# The foreign libraries of a whole build are Debian's multiarch packages, found by the cross
# pkg-config (pkgconf's ARCH wrapper).
find_program(VORLAN_CROSS_PKG_CONFIG ${VORLAN_CROSS_GNU_TYPE}-pkg-config)
if(VORLAN_CROSS_PKG_CONFIG)
    set(PKG_CONFIG_EXECUTABLE ${VORLAN_CROSS_PKG_CONFIG} CACHE FILEPATH "")
endif()

# qemu-user's name for the processor.
set(qemu_cpus arm64 aarch64 armhf arm armel arm s390x s390x ppc64el ppc64le riscv64 riscv64
              mips64el mips64el)
list(FIND qemu_cpus ${VORLAN_CROSS_ARCH} at)
if(NOT VORLAN_CROSS_ARCH MATCHES "^(i386|amd64)$")
    if(at LESS 0)
        set(qemu_cpu ${VORLAN_CROSS_GNU_CPU})
    else()
        math(EXPR at "${at} + 1")
        list(GET qemu_cpus ${at} qemu_cpu)
    endif()
    find_program(VORLAN_CROSS_QEMU NAMES qemu-${qemu_cpu}-static qemu-${qemu_cpu} REQUIRED)
    # The foreign loader and libraries of a dynamic program are the multiarch ones in /; the
    # cross toolchain's own (a static program needs none) under /usr/TRIPLET.
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLAN_CROSS_QEMU})
else()
    # An x86 program runs here as it is; without an emulator named, CMake would not run the
    # build's own programs at all (a custom command would look for vorlan-helpgen on the PATH).
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env)
endif()
