# KIMBO_CACHE: where the libraries built once from Debian's sources are kept, outside the build.
# Its rule has one home, cache_root in scripts/carried-cache.bash ($KIMBO_CACHE, else
# /var/cache/kimbo where it can be written, else the user's cache folder); the build asks it
# once and hands the answer to every script it runs.
include_guard(GLOBAL)
execute_process(
  COMMAND bash -c ". \"$1\" && cache_root" bash ${CMAKE_SOURCE_DIR}/scripts/carried-cache.bash
  OUTPUT_VARIABLE kimbo_cache_default OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(KIMBO_CACHE ${kimbo_cache_default} CACHE PATH "Where libraries built once are kept")
