// Bytes carried in the page as the text of script elements that are not run (ScriptBytes.cpp
// writes them), read back by a small WebAssembly reader (script-bytes.wat, laid in here in base64
// as the page is made): the browser gives the text's UTF-8 (TextEncoder) straight into the
// reader's memory, and the reader lays the bytes it carries after it. What is returned is a copy,
// the memory being the next text's.
var kimboBytes = (function () {
  var program = atob('/*script bytes reader*/');
  var code = new Uint8Array(program.length);
  for (var i = 0; i < program.length; ++i) {
    code[i] = program.charCodeAt(i);
  }
  var reader = new WebAssembly.Instance(new WebAssembly.Module(code)).exports;
  var encoder = new TextEncoder();
  return function (text) {
    // At most three bytes of UTF-8 a character in, and seven bytes out for every four.
    var room = text.length * 3;
    var need = room + Math.ceil(text.length * 7 / 4) + 8;
    var memory = reader.memory;
    if (memory.buffer.byteLength < need) {
      memory.grow(Math.ceil((need - memory.buffer.byteLength) / 65536));
    }
    var written = encoder.encodeInto(text, new Uint8Array(memory.buffer, 0, room)).written;
    var size = reader.read(0, written, room);
    return new Uint8Array(memory.buffer, room, size).slice();
  };
})();
