// Before the player starts: the greeting's files, carried in the page as base64, are written
// into the in-memory folder the player reads its greeting from.
Module['preRun'] = [function () {
  var files = Module['greetingFiles'] || {};
  FS.mkdir('/greeting');
  Object.keys(files).forEach(function (name) {
    var text = atob(files[name]);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) {
      bytes[i] = text.charCodeAt(i);
    }
    FS.writeFile('/greeting/' + name, bytes);
  });
  Module['greetingFiles'] = null;
}];
