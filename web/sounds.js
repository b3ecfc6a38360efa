// The click sounds the gauges play, played by the page: each file fetched and
// decoded once, then started as often as the gauges ask.
export class Sounds {
  constructor() {
    this.context = null;
    this.buffers = new Map(); // file -> Promise<AudioBuffer | null>
    this.played = 0;
  }

  // Browsers let a page make sound only after a gesture: the first click.
  unlock() {
    if (!this.context) this.context = new AudioContext();
    if (this.context.state === 'suspended') this.context.resume();
  }

  buffer(file) {
    if (!this.buffers.has(file)) {
      this.buffers.set(
        file,
        fetch(`/sound/${encodeURIComponent(file)}`)
          .then((res) => (res.ok ? res.arrayBuffer() : Promise.reject(new Error(res.status))))
          .then((bytes) => this.context.decodeAudioData(bytes))
          .catch(() => null),
      );
    }
    return this.buffers.get(file);
  }

  async play(file) {
    this.played += 1;
    if (!this.context) return;
    const buffer = await this.buffer(file);
    if (!buffer) return;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.context.destination);
    source.start();
  }
}
