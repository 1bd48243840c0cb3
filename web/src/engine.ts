// The wasm engine (web/engine/web_engine.cpp) as the page sees it: loading, the calls it offers,
// and the run loop that gives it slices of about 8 ms per animation frame while it is busy and
// nothing while it waits, so an idle page uses no CPU and Break is answered within a frame.

export interface EngineHost {
  openField(x: number, y: number, w: number, h: number, text: string, numeric: boolean): void;
  closeField(): void;
  repaint(): void;
  codeError(message: string, line: number): void;
  breakMessage(line: number): void;
  fault(message: string): void;
  programChanged(): void;
  persist(): void;
  editorText(): string;
  clipboard(text: string): void;
  clipboardPng(png: Uint8Array<ArrayBuffer>): void;
  sound: Sound;
}

import type { Sound } from './sound';

declare const BrindleEngine: (module: object) => Promise<any>;

// What bw_slices reports.
// Peer: the program waits on the link, whose page side wakes the engine when something arrives.
const enum Wait { Idle = 0, More = 1, Line = 2, Touch = 3, Sleep = 4, Peer = 5 }

const kSliceMs = 8;

export class Engine {
  private m: any;
  private pumping = false;
  private timer = 0;
  private wasRunning = false;
  private persistTimer = 0;
  // A running program advances only while the output is shown.
  active = true;
  // Called after every turn of slices (the devices follow what the program asked for).
  afterSlices: (() => void) | null = null;
  // Work the page does before a committed line reaches the engine (null: none for this line).
  beforeCommit: (text: string) => Promise<void> | null = () => null;

  static async load(host: EngineHost): Promise<Engine> {
    const m = await BrindleEngine({ brindleHost: host, locateFile: (file: string) => file });
    return new Engine(m);
  }

  private constructor(m: any) {
    this.m = m;
  }

  // The emscripten module itself, for the pieces that call the engine on their own (the store,
  // the archive, tilt and faces).
  get module(): any { return this.m; }

  get canvas(): { adopt(ctx: CanvasRenderingContext2D): number; free(id: number): void } {
    return this.m.brindleCanvas;
  }

  create(width: number, height: number, scale: number, tablet: boolean): void {
    this.m.ccall('bw_create', null, ['number', 'number', 'number', 'number'], [width, height, scale, tablet ? 1 : 0]);
  }
  initTerminal(): void { this.m._bw_init_terminal(); this.openPrompt(); }
  resize(width: number, height: number): void { this.m._bw_resize(width, height); }
  program(): string { return this.m.UTF8ToString(this.m._bw_program()); }
  setProgram(text: string): void { this.m.ccall('bw_set_program', null, ['string'], [text]); }
  run(text: string): void {
    this.m.ccall('bw_run', null, ['string'], [text]);
    this.wasRunning = true;  // a short run may end within its first frame
    this.wake();
  }
  break(): void {
    this.m._bw_break();
    this.wake();
  }
  commit(text: string): void {
    const go = () => {
      this.m.ccall('bw_commit', null, ['string'], [text]);
      this.wake();
    };
    const before = this.beforeCommit(text);
    if (before) void before.then(go); else go();
  }
  setFieldText(text: string): void { this.m.ccall('bw_field_text', null, ['string'], [text]); }
  key(key: number): string { return this.m.UTF8ToString(this.m._bw_key(key)); }
  touch(phase: number, id: number, x: number, y: number): void {
    this.m._bw_touch(phase, id, x, y);
    this.wake();
  }
  paint(screen: number): void { this.m._bw_paint(screen); }
  isRunning(): boolean { return this.m._bw_is_running() !== 0; }
  terminalText(): string { return this.m.UTF8ToString(this.m._bw_terminal_text()); }
  save(): void { this.m._bw_save(); }
  recalibrate(): void { this.m._bw_recalibrate(); }
  openPrompt(): void { this.m._bw_open_prompt(); }

  // Writes the documents folder to the browser's storage soon (changes come in bursts).
  persist(): void {
    if (this.persistTimer) return;
    this.persistTimer = window.setTimeout(() => {
      this.persistTimer = 0;
      this.m.brindlePersist();
    }, 200);
  }
  persistNow(): void {
    window.clearTimeout(this.persistTimer);
    this.persistTimer = 0;
    this.m.brindlePersist();
  }

  // Something happened that may give the engine work: run it on the next frame.
  wake(): void {
    if (this.pumping || !this.active) return;
    window.clearTimeout(this.timer);
    this.timer = 0;
    this.pumping = true;
    requestAnimationFrame(() => this.pump());
  }

  private pump(): void {
    this.pumping = false;
    if (!this.active) return;
    const wait: Wait = this.m._bw_slices(kSliceMs);
    const running = this.isRunning();
    this.afterSlices?.();
    if (wait === Wait.More) {
      this.pumping = true;
      requestAnimationFrame(() => this.pump());
    } else if (wait === Wait.Sleep) {
      this.timer = window.setTimeout(() => this.wake(), Math.max(0, Math.min(this.m._bw_sleep_left(), 1000)));
    } else if (wait === Wait.Idle) {
      // A run or an immediate command may have written files.
      this.persist();
      this.openPrompt();
    }
    // A page may be closed or discarded at any moment without a word: the end of a run saves the
    // program and the colours, as leaving the application does.
    if (this.wasRunning && !running) {
      this.save();
      this.persist();
    }
    this.wasRunning = running;
  }
}
