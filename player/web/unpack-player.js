// The player travels in the page packed (gzip, then as text that kimboBytes reads) in pieces
// after this script, each the text of an element that is not run, then a call that reads it. Each piece is unpacked as soon as
// it is read. The program's WebAssembly is compiled from the unpacked stream while the bytes
// arrive and the rest of the page is still being read; its script is run once unpacked, and
// then takes the compiled program (Module.instantiateWasm).
var kimboPlayer = (function () {
  if (typeof DecompressionStream === 'undefined') {
    var note = 'This browser is too old to play the greeting: please open it in a newer one.';
    (Module.kimboShowMessage || alert)('@KIMBO_PLAYER_TITLE@', note);
    var nothing = function () {};
    return { wasm: nothing, script: nothing, end: nothing };
  }
  // One packed file: its pieces go in, its unpacked bytes come out of `response`.
  function unpacker(type) {
    var unpack = new DecompressionStream('gzip');
    var writer = unpack.writable.getWriter();
    return {
      add: function () {
        writer.write(kimboBytes(document.currentScript.previousElementSibling.text));
      },
      end: function () { writer.close(); },
      response: new Response(unpack.readable, { headers: { 'Content-Type': type } })
    };
  }
  var wasm = unpacker('application/wasm');
  var script = unpacker('text/javascript');
  var compiled = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(wasm.response)
    : wasm.response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  Module.instantiateWasm = function (imports, receive) {
    compiled.then(function (program) { return WebAssembly.instantiate(program, imports); })
      .then(function (instance) { receive(instance); }, function (error) {
        (Module.kimboShowMessage || alert)('@KIMBO_PLAYER_TITLE@', 'The greeting cannot start: ' + error);
      });
    return {};
  };
  script.response.text().then(function (text) {
    var element = document.createElement('script');
    element.textContent = text;
    document.body.appendChild(element);
  });
  return {
    wasm: wasm.add,
    script: script.add,
    end: function () {
      wasm.end();
      script.end();
    }
  };
})();
