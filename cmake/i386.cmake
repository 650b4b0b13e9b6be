# The 32-bit x86 build on a 64-bit Debian host: the host compiler with -m32
# (g++-multilib) and the i386 libraries of Debian's multiarch folders. The
# programs run on the host, so this is no cross build.
# Floating point in SSE2 registers, as the 32-bit Windows compilers do since
# long: the x87 unit's 80-bit intermediates would round values differently
# from the 64-bit build (a piece size typed at its maximum read as above it).
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
# Libraries and their CMake packages from the i386 folders only, never the
# host's 64-bit ones.
set(CMAKE_PREFIX_PATH /usr/lib/i386-linux-gnu/cmake)
set(CMAKE_IGNORE_PREFIX_PATH "")
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
