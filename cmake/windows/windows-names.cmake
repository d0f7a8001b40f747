# Loaded after CMake's own rules for Windows: libraries are named as Windows names them
# (SDL2.dll, ogg.dll), without a "lib" in front.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
