// The page's packed bytes, both ways: kimbo_page_pieces (ScriptBytes) writes the pieces of a
// file, the page's own reader (script-bytes.js with its WebAssembly, as the page holds it) reads
// each back, and every case comes out as it went in. Each piece's text must also be safe where
// the page puts it, inside a script element of a UTF-8 page, and be one byte a character to the
// browser (nothing past U+00FF).
//
//   node script_bytes_test.js <kimbo_page_pieces> <script-bytes.js>
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const vm = require('vm');

const [pieces, reader] = process.argv.slice(2);
vm.runInThisContext(fs.readFileSync(reader, 'utf8'), { filename: reader });

// A reproducible stream of bytes that look like packed data.
function randomBytes(size, seed) {
  const bytes = new Uint8Array(size);
  let state = seed >>> 0;
  for (let i = 0; i < size; ++i) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

// Bytes whose seven-bit groups are `values`, again and again.
function groupsOf(values, size) {
  const bytes = new Uint8Array(size);
  for (let bit = 0; bit < size * 8; ++bit) {
    if (values[Math.floor(bit / 7) % values.length] >> (6 - bit % 7) & 1) {
      bytes[bit >> 3] |= 0x80 >> (bit & 7);
    }
  }
  return bytes;
}

const everyByte = Uint8Array.from({ length: 256 }, (_, i) => i);
const cases = [
  ['nothing', new Uint8Array(0)],
  ['every byte value', everyByte],
  ['every byte value, backwards', everyByte.slice().reverse()],
  ['random, 1 MB and some (many pieces, the last short)', randomBytes(1048576 + 13, 1)],
  ['random, exactly two pieces', randomBytes(2 * 57344, 2)],
];
for (let size = 1; size <= 16; ++size) {
  cases.push([`random, ${size} bytes`, randomBytes(size, 100 + size)]);
}
// Runs of the values the text cannot always hold ('<' before '/' and '!' as in "</script" and
// "<!--", '<' alone), so that one is the last group of a piece, of the padding and of the file.
const runs = [[0], [13], [60], [60, 47], [60, 33], [60, 60, 47], [10], [34], [92], [127]];
for (const values of runs) {
  for (const size of [1, 6, 7, 8, 57344, 57345]) {
    cases.push([`groups of ${values}, ${size} bytes`, groupsOf(values, size)]);
  }
}
cases.push(['zeros, 200 KB', new Uint8Array(200000)]);
cases.push(['0xff, 200 KB', new Uint8Array(200000).fill(255)]);

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'script-bytes-'));
const strict = new TextDecoder('utf-8', { fatal: true });
let failures = 0;
for (const [name, bytes] of cases) {
  try {
    const file = path.join(folder, 'bytes');
    fs.writeFileSync(file, bytes);
    const page = childProcess.execFileSync(pieces, ['wasm', file], { maxBuffer: 1 << 26 });
    const text = strict.decode(page); // throws where the page would not be UTF-8
    const piece = new RegExp('<script type="text/x-kimbo-bytes">([^]*?)</script>' +
      '<script>kimboPlayer\\.wasm\\(\\);</script>\n', 'y');
    const back = [];
    let elements = 0;
    while (piece.lastIndex < text.length) {
      const found = piece.exec(text);
      assert.ok(found, `piece ${elements + 1} is an element of text and a call`);
      const inside = found[1];
      assert.ok(!/[\0\r]|<[/!]/.test(inside), 'text markup would not hand back as it is');
      assert.ok(!/[^\0-\u00ff]/.test(inside), 'a character past U+00FF');
      back.push(kimboBytes(inside));
      ++elements;
    }
    assert.strictEqual(elements, Math.ceil(bytes.length / 57344), 'pieces');
    assert.deepStrictEqual(new Uint8Array(Buffer.concat(back)), bytes, 'the bytes read back');
    // About eight bytes of page for seven of data like a packed program's (base64: 1.33).
    if (bytes.length >= 65536 && name.startsWith('random')) {
      assert.ok(page.length < bytes.length * 1.155, `${page.length} bytes of page`);
    }
  } catch (error) {
    ++failures;
    console.error(`FAILED ${name}: ${error.message}`);
  }
}
fs.rmSync(folder, { recursive: true });
console.log(`${cases.length - failures} of ${cases.length} cases read back as written`);
process.exit(failures ? 1 : 0);
