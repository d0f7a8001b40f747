# Lays the player into a page: PAGE (the page's frame, with /*player*/ inside a script element),
# SCRIPT and WASM (the program as Emscripten writes it), UNPACK (the script that unpacks it),
# OUTPUT (the page). The program is packed with gzip and carried as base64, about half the size
# of the plain base64 of Emscripten's own single-file output.
foreach(part SCRIPT WASM)
  execute_process(COMMAND gzip -9 -n -c ${${part}} COMMAND base64 -w0
    OUTPUT_VARIABLE packed_${part} RESULT_VARIABLE failed COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(READ ${PAGE} page)
file(READ ${UNPACK} unpack)
string(FIND "${page}" "/*player*/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no place for the player")
endif()
string(REPLACE "/*player*/"
  "var kimboPlayer = {wasm: \"${packed_WASM}\", script: \"${packed_SCRIPT}\"};\n${unpack}"
  page "${page}")
file(WRITE ${OUTPUT} "${page}")
