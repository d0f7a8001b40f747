// The greeting's sound output on the page (WebWaveOutBackend): a processor on the browser's
// audio thread plays the blocks the program writes, one after another, and tells the program
// when each has played. The page makes the audio context at the friend's first click or tap
// (Module.kimboAudioContext), since browsers start sound only then.
Module['kimboSound'] = (function () {
  // The processor, run in the audio context's worklet scope from its own source text.
  function processor() {
    class KimboSound extends AudioWorkletProcessor {
      constructor() {
        super();
        this.blocks = [];
        this.at = 0; // frames of the front block played
        this.paused = false;
        this.run = 0;
        this.frames = 0; // song frames of the blocks played since the open or reset
        this.format = { channels: 2, rate: sampleRate, bits: 16 };
        this.restart();
        this.port.onmessage = (event) => this.take(event.data);
      }
      restart() {
        this.blocks = [];
        this.at = 0;
        this.frames = 0;
        this.phase = 0; // where the next frame falls, in frames of the next block (resampling)
        this.last = [0, 0];
      }
      take(message) {
        if (message.type == 'open' || message.type == 'reset') {
          this.restart();
          this.run = message.run;
          if (message.type == 'open') {
            this.format = message;
            this.paused = false;
          }
        } else if (message.type == 'pause') {
          this.paused = message.paused;
        } else if (message.type == 'block') {
          this.blocks.push(this.convert(message));
        }
      }
      // A block's PCM as one array of samples per channel at the context's rate.
      convert(message) {
        const format = this.format;
        const channels = format.channels;
        const data = format.bits == 8 ? new Uint8Array(message.bytes)
          : new Int16Array(message.bytes, 0, message.bytes.byteLength >> 1);
        const frames = Math.floor(data.length / channels);
        const left = new Float32Array(frames);
        const right = new Float32Array(frames);
        const zero = format.bits == 8 ? 128 : 0;
        const unit = format.bits == 8 ? 128 : 32768;
        for (let i = 0; i < frames; ++i) {
          left[i] = (data[i * channels] - zero) / unit;
          right[i] = (data[i * channels + channels - 1] - zero) / unit;
        }
        const block = { number: message.number, frames: frames, left: left, right: right };
        return format.rate == sampleRate ? block : this.resample(block);
      }
      // Linear resampling, carried on from one block to the next.
      resample(block) {
        const step = this.format.rate / sampleRate;
        const n = block.frames;
        const room = Math.max(0, Math.ceil((n - 1 - this.phase) / step) + 1);
        const left = new Float32Array(room);
        const right = new Float32Array(room);
        let count = 0;
        let at = this.phase;
        for (; at <= n - 1 && count < room; at += step, ++count) {
          const i = Math.floor(at);
          const t = at - i;
          const l0 = i < 0 ? this.last[0] : block.left[i];
          const r0 = i < 0 ? this.last[1] : block.right[i];
          const l1 = i + 1 < n ? block.left[i + 1] : l0;
          const r1 = i + 1 < n ? block.right[i + 1] : r0;
          left[count] = l0 + (l1 - l0) * t;
          right[count] = r0 + (r1 - r0) * t;
        }
        if (n > 0) {
          this.phase = at - n;
          this.last = [block.left[n - 1], block.right[n - 1]];
        }
        block.left = left.subarray(0, count);
        block.right = right.subarray(0, count);
        return block;
      }
      process(inputs, outputs) {
        const out = outputs[0];
        const left = out[0];
        const right = out.length > 1 ? out[1] : null;
        let filled = 0;
        let played = 0;
        while (!this.paused && filled < left.length && this.blocks.length) {
          const block = this.blocks[0];
          const n = Math.min(left.length - filled, block.left.length - this.at);
          left.set(block.left.subarray(this.at, this.at + n), filled);
          if (right) {
            right.set(block.right.subarray(this.at, this.at + n), filled);
          }
          filled += n;
          this.at += n;
          if (this.at >= block.left.length) {
            this.blocks.shift();
            this.at = 0;
            this.frames += block.frames;
            played = block.number;
          }
        }
        left.fill(0, filled);
        if (right) {
          right.fill(0, filled);
        }
        if (played) {
          this.port.postMessage({ run: this.run, block: played, frames: this.frames });
        }
        return true;
      }
    }
    registerProcessor('kimbo-sound', KimboSound);
  }

  var node = null;
  var waiting = [];
  var started = false;
  function context() {
    return Module['kimboAudioContext'];
  }
  function send(message, transfer) {
    if (node) {
      node.port.postMessage(message, transfer || []);
    } else {
      waiting.push([message, transfer]);
    }
  }
  // The processor is loaded at the first song; what is written meanwhile waits for it.
  function start() {
    if (started) {
      return;
    }
    started = true;
    // A page opened from a file may not load a blob's address, but may load a data address.
    var url = 'data:text/javascript,' + encodeURIComponent('(' + processor.toString() + ')();');
    context().audioWorklet.addModule(url).then(function () {
      node = new AudioWorkletNode(context(), 'kimbo-sound',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      node.port.onmessage = function (event) {
        Module['_kimbo_sound_played'](event.data.run, event.data.block, event.data.frames);
      };
      node.connect(context().destination);
      waiting.forEach(function (item) { node.port.postMessage(item[0], item[1] || []); });
      waiting = [];
    }, function (error) {
      Module['kimboShowMessage']('@KIMBO_PLAYER_TITLE@', 'The song cannot play: ' + error);
    });
  }
  return {
    available: function () {
      return !!(context() && context().audioWorklet && window.AudioWorkletNode);
    },
    open: function (run, channels, rate, bits) {
      start();
      send({ type: 'open', run: run, channels: channels, rate: rate, bits: bits });
    },
    write: function (number, data, length) {
      var bytes = HEAPU8.slice(data, data + length).buffer;
      send({ type: 'block', number: number, bytes: bytes }, [bytes]);
    },
    pause: function (paused) {
      send({ type: 'pause', paused: paused });
    },
    reset: function (run) {
      send({ type: 'reset', run: run });
    },
    // The greeting has ended: the sound stops for good.
    close: function () {
      if (node) {
        node.disconnect();
        node = null;
      }
      waiting = [];
      if (context() && context().state != 'closed') {
        context().close();
      }
    }
  };
})();
