// The page's tone player (web/engine/web_sound.cpp calls it): three channels of notes, each note
// the tone's sample looped at its pitch for its duration times the speed, at the volume set when
// it starts, as the desktop's sequencer plays them. It ticks only while music is pending.

interface QueuedNote { tone: number; pitch: number; duration: number }
interface Channel { notes: QueuedNote[]; source: AudioBufferSourceNode | null; start: number; note: QueuedNote | null }

const kToneFiles = ['Tone.wav', 'Tone2.wav', 'Tone3.wav', 'Tone4.wav'];

export class Sound {
  volume = 1;
  speed = 1;
  private context: AudioContext | null = null;
  private buffers: (AudioBuffer | null)[] = [null, null, null, null];
  private channels: Channel[] = [0, 1, 2].map(() => ({ notes: [], source: null, start: 0, note: null }));
  private timer = 0;


  // Browsers let sound start only from a person's gesture (Run, a tap).
  unlock(): void {
    if (!this.context) {
      this.context = new AudioContext();
      // The samples are fetched now, not with the engine: the banner need not wait for them.
      kToneFiles.forEach((file, i) => {
        fetch('tones/' + file)
          .then((r) => r.arrayBuffer())
          .then((bytes) => this.context!.decodeAudioData(bytes))
          .then((b) => { this.buffers[i] = b; })
          .catch(() => {});
      });
    }
    void this.context.resume();
  }

  queue(channel: number, tone: number, pitch: number, duration: number): void {
    this.channels[channel].notes.push({ tone, pitch, duration });
    this.tick();
  }

  stop(channel: number): void {
    const c = this.channels[channel];
    c.notes = [];
    this.silence(c);
  }

  stopAll(): void {
    for (let i = 0; i < 3; i++) this.stop(i);
    this.volume = 1;
    this.speed = 1;
  }

  pending(): boolean {
    return this.channels.some((c) => c.notes.length > 0 || c.note !== null);
  }

  private silence(c: Channel): void {
    c.source?.stop();
    c.source = null;
    c.note = null;
  }

  private now(): number {
    return this.context ? this.context.currentTime : performance.now() / 1000;
  }

  // Ends notes whose time is up and starts the next ones; looks again soon while music is pending.
  private tick(): void {
    window.clearTimeout(this.timer);
    this.timer = 0;
    const now = this.now();
    for (const c of this.channels) {
      while (c.note && now >= c.start + c.note.duration * this.speed) {
        const due = c.start + c.note.duration * this.speed;
        this.silence(c);
        const next = c.notes.shift();
        if (next) this.begin(c, next, due);
      }
      if (!c.note && c.notes.length) this.begin(c, c.notes.shift()!, now);
    }
    if (this.pending()) this.timer = window.setTimeout(() => this.tick(), 10);
  }

  private begin(c: Channel, note: QueuedNote, at: number): void {
    c.note = note;
    c.start = at;
    const buffer = note.tone >= 0 ? this.buffers[note.tone] : null;
    if (!this.context || !buffer) return;  // a rest, or no sound yet: the note still takes its time
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    source.playbackRate.value = note.pitch;
    const gain = this.context.createGain();
    gain.gain.value = Math.max(0, Math.min(1, this.volume));
    source.connect(gain).connect(this.context.destination);
    source.start();
    c.source = source;
  }
}
