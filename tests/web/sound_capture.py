"""What the page's sound output plays, recorded in the browser: a recorder of the test's own is
loaded into the page's audio worklet and put between the page's sound processor and the
speakers, passes the sound on and keeps every sample the processor puts out as 16-bit integers, in blocks of 4096
frames. Compared with the song's plain decode."""
import array
import base64
import sys

# Runs before the page's own scripts. Every audio context made is listed; each module added to
# a context's worklet is followed by the recorder's, and a worklet node connected to the
# speakers is connected through a recorder.
CAPTURE = r"""
(function () {
  var capture = window.kimboCapture = { blocks: [], contexts: [] };
  var Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(options) { super(options); capture.contexts.push(this); }
  };
  function recorder() {
    class KimboTestRecorder extends AudioWorkletProcessor {
      constructor() { super(); this.block = new Int16Array(4096 * 2); this.at = 0; }
      process(inputs, outputs) {
        var input = inputs[0], n = 128, left = input[0], right = input[1] || input[0];
        var out = outputs[0];
        if (left) {
          out[0].set(left);
          out[1].set(right);
        }
        for (var i = 0; i < n; ++i) {
          for (var c = 0; c < 2; ++c) {
            var data = c ? right : left, v = data ? data[i] : 0;
            this.block[this.at++] = Math.max(-32768, Math.min(32767, Math.round(v * 32768)));
          }
          if (this.at == this.block.length) {
            this.port.postMessage(this.block);
            this.block = new Int16Array(4096 * 2);
            this.at = 0;
          }
        }
        return true;
      }
    }
    registerProcessor('kimbo-test-recorder', KimboTestRecorder);
  }
  var url = 'data:text/javascript,' + encodeURIComponent('(' + recorder + ')();');
  var add = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (module, options) {
    var worklet = this;
    return add.call(this, module, options).then(function () { return add.call(worklet, url); });
  };
  var connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target) {
    if (this instanceof AudioWorkletNode && !this.kimboRecorded && target === this.context.destination) {
      var node = new AudioWorkletNode(this.context, 'kimbo-test-recorder',
        { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2] });
      this.kimboRecorded = node.kimboRecorded = true;
      node.port.onmessage = function (event) { capture.blocks.push(event.data); };
      connect.call(this, node);
      connect.call(node, target);
      return target;
    }
    return connect.apply(this, arguments);
  };
})();
"""


def blocks(browser):
    return browser.evaluate("kimboCapture.blocks.length")


def block_is_silent(browser, index):
    return browser.evaluate(f"kimboCapture.blocks[{index}].every(function (s) {{ return s == 0; }})")


def _sound_frames(samples):
    """The stereo frames of interleaved samples that are not silent (both channels 0)."""
    return [(samples[i], samples[i + 1]) for i in range(0, len(samples) - 1, 2)
            if samples[i] or samples[i + 1]]


def compare_with_song(browser, song):
    """Frames played and the worst difference from the song's decode (raw 16-bit stereo), the
    silences of the start and of pauses left out of both."""
    captured = base64.b64decode(browser.evaluate(
        "(function () { var s = ''; kimboCapture.blocks.forEach(function (b) {"
        " var bytes = new Uint8Array(b.buffer); for (var i = 0; i < bytes.length; i += 8192)"
        " s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)); });"
        " return btoa(s); })()"))
    played = array.array("h", captured)
    expected = array.array("h", song)
    if sys.byteorder != "little":
        played.byteswap()
        expected.byteswap()
    played, expected = _sound_frames(played), _sound_frames(expected)
    n = min(len(played), len(expected))
    worst = max((max(abs(a[0] - b[0]), abs(a[1] - b[1])) for a, b in zip(played[:n], expected[:n])),
                default=99999)
    return n, worst
