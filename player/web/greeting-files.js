// Before the player starts: the greeting's files, carried in the page as base64, are written
// into the in-memory folder the player reads its greeting from.
Module['preRun'] = [function () {
  var files = Module['greetingFiles'] || {};
  FS.mkdir('/greeting');
  Object.keys(files).forEach(function (name) {
    var bytes;
    if (Uint8Array.fromBase64) {
      bytes = Uint8Array.fromBase64(files[name]);
    } else {
      var text = atob(files[name]);
      bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) {
        bytes[i] = text.charCodeAt(i);
      }
    }
    FS.writeFile('/greeting/' + name, bytes);
  });
  Module['greetingFiles'] = null;
}];
