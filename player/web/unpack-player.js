// The player travels in the page packed (gzip, then base64): its WebAssembly is unpacked into
// Module.wasmBinary and its script is run once both are ready.
(function () {
  function unpack(text) {
    var packed = atob(text);
    var bytes = new Uint8Array(packed.length);
    for (var i = 0; i < packed.length; ++i) {
      bytes[i] = packed.charCodeAt(i);
    }
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }
  if (typeof DecompressionStream === 'undefined') {
    var note = 'This browser is too old to play the greeting: please open it in a newer one.';
    (Module.kimboShowMessage || alert)('Loving Kimbo Bear', note);
    return;
  }
  Promise.all([unpack(kimboPlayer.wasm), unpack(kimboPlayer.script)]).then(function (parts) {
    Module.wasmBinary = parts[0];
    var script = document.createElement('script');
    script.textContent = new TextDecoder().decode(parts[1]);
    document.body.appendChild(script);
    kimboPlayer = null;
  });
})();
