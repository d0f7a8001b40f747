# Lays the player into a page: PAGE (the page's frame, with <!--player--> where the player's
# script elements go), SCRIPT and WASM (the program as Emscripten writes it), READER (the script
# that reads the pieces), READER_PROGRAM (its WebAssembly, as text), UNPACK (the script that
# unpacks them), PIECES (kimbo_page_pieces), WORK (a folder for the packed files and the reader as
# the page holds it), OUTPUT (the page). The program is packed in gzip's format, about half the size of
# Emscripten's own single-file output. zopfli packs it a thirtieth smaller than gzip -9, and
# every byte less is a byte less for the browser to read before the first frame; five iterations
# get nearly all of that. The packed bytes are carried in script pieces as kimbo_page_pieces
# writes them: 8 bytes of page for about 7 packed (base64 takes 4 for 3).
set(pieces "")
foreach(part SCRIPT WASM)
  string(TOLOWER ${part} call)
  set(packed ${WORK}/${call}.gz)
  execute_process(COMMAND zopfli --gzip --i5 -c ${${part}} OUTPUT_FILE ${packed}
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${PIECES} ${call} ${packed} OUTPUT_VARIABLE part_pieces
    COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND pieces "${part_pieces}")
endforeach()
file(READ ${PAGE} page)
execute_process(COMMAND wasm-as ${READER_PROGRAM} -o ${WORK}/script-bytes.wasm
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND base64 -w0 ${WORK}/script-bytes.wasm OUTPUT_VARIABLE reader_program
  COMMAND_ERROR_IS_FATAL ANY)
file(READ ${READER} reader)
string(REPLACE "/*script bytes reader*/" "${reader_program}" reader "${reader}")
file(WRITE ${WORK}/script-bytes.js "${reader}")
file(READ ${UNPACK} unpack)
string(FIND "${page}" "<!--player-->" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no place for the player")
endif()
string(REPLACE "<!--player-->"
  "<script>\n${reader}${unpack}</script>\n${pieces}<script>kimboPlayer.end();</script>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
