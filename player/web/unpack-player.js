// The player travels in the page packed (gzip, then base64). Its WebAssembly is compiled as it
// is unpacked, the browser compiling the stream while the bytes arrive, and its script is run
// once unpacked; the script then takes the compiled program (Module.instantiateWasm).
(function () {
  if (typeof DecompressionStream === 'undefined') {
    var note = 'This browser is too old to play the greeting: please open it in a newer one.';
    (Module.kimboShowMessage || alert)('Loving Kimbo Bear', note);
    return;
  }
  function bytesOf(text) {
    if (Uint8Array.fromBase64) {
      return Uint8Array.fromBase64(text);
    }
    var packed = atob(text);
    var bytes = new Uint8Array(packed.length);
    for (var i = 0; i < packed.length; ++i) {
      bytes[i] = packed.charCodeAt(i);
    }
    return bytes;
  }
  function unpacked(text, type) {
    var stream = new Response(bytesOf(text)).body.pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream, { headers: { 'Content-Type': type } });
  }
  var wasm = unpacked(kimboPlayer.wasm, 'application/wasm');
  var compiled = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(wasm)
    : wasm.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  Module.instantiateWasm = function (imports, receive) {
    compiled.then(function (program) { return WebAssembly.instantiate(program, imports); })
      .then(function (instance) { receive(instance); }, function (error) {
        (Module.kimboShowMessage || alert)('Loving Kimbo Bear', 'The greeting cannot start: ' + error);
      });
    return {};
  };
  unpacked(kimboPlayer.script, 'text/javascript').text().then(function (text) {
    var script = document.createElement('script');
    script.textContent = text;
    document.body.appendChild(script);
  });
  kimboPlayer = null;
})();
