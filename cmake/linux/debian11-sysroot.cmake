# Builds for every Linux desktop of glibc 2.31 and later: this machine's gcc, compiling and
# linking against the Debian 11 root in KIMBO_LINUX_DEPS (scripts/linux-deps), whose /usr/local
# holds the libraries the greeting carries. Used for those libraries and for the player that
# greetings carry (cmake/linux/build-player.sh).
set(CMAKE_SYSROOT ${KIMBO_LINUX_DEPS})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIMBO_LINUX_DEPS)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Read by the player's build: it links the C++ runtime in and supplies what that runtime takes
# from a newer glibc.
set(KIMBO_LINUX_SYSROOT ON)

# gcc searches its own library folders before the sysroot's, and one of them is this machine's
# /usr/lib/x86_64-linux-gnu: without the root's folders named first, the newer libc, libm and
# libpthread of this machine would be linked, and its start-up files, whose start of a program
# leaves the program's constructors to the newer libc (glibc 2.31 would then never run them).
set(kimbo_pinned_libraries "-B${CMAKE_SYSROOT}/usr/lib/x86_64-linux-gnu/")
foreach(folder usr/local/lib usr/lib/x86_64-linux-gnu lib/x86_64-linux-gnu)
  string(APPEND kimbo_pinned_libraries
    " -L${CMAKE_SYSROOT}/${folder} -Wl,-rpath-link,${CMAKE_SYSROOT}/${folder}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${kimbo_pinned_libraries}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${kimbo_pinned_libraries}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${kimbo_pinned_libraries}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_SYSROOT}/usr/local/lib/pkgconfig:${CMAKE_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
