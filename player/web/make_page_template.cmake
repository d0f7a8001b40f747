# Lays the player into a page: PAGE (the page's frame, with <!--player--> where the player's
# script elements go), SCRIPT and WASM (the program as Emscripten writes it), UNPACK (the script
# that unpacks it), OUTPUT (the page). The program is packed in gzip's format and carried as
# base64, about half the size of the plain base64 of Emscripten's own single-file output. zopfli
# packs it a thirtieth smaller than gzip -9, and every byte less is a byte less for the browser
# to read before the first frame; five iterations get nearly all of that. The base64 is cut into
# pieces of 64 KiB (whole groups of four characters), each in a script element of its own.
set(piece_size 65536)
set(pieces "")
foreach(part SCRIPT WASM)
  execute_process(COMMAND zopfli --gzip --i5 -c ${${part}} COMMAND base64 -w0
    OUTPUT_VARIABLE packed RESULT_VARIABLE failed COMMAND_ERROR_IS_FATAL ANY)
  string(TOLOWER ${part} call)
  string(LENGTH "${packed}" length)
  foreach(begin RANGE 0 ${length} ${piece_size})
    if(begin LESS length)
      string(SUBSTRING "${packed}" ${begin} ${piece_size} piece)
      string(APPEND pieces "<script>kimboPlayer.${call}(\"${piece}\");</script>\n")
    endif()
  endforeach()
endforeach()
file(READ ${PAGE} page)
file(READ ${UNPACK} unpack)
string(FIND "${page}" "<!--player-->" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no place for the player")
endif()
string(REPLACE "<!--player-->"
  "<script>\n${unpack}</script>\n${pieces}<script>kimboPlayer.end();</script>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
