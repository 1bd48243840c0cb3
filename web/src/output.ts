// The Output tab: the screen canvas at the device's pixel ratio (the graphics layer with the
// terminal text over it, painted by the engine), the input line as a real text field over the
// terminal line, the toolbar, and touches from pointer events.
import { Engine } from './engine';
import { download, pictureFile } from './share';

export class Output {
  private screenId = 0;
  private dirty = false;
  private width = 0;
  private height = 0;
  private readonly canvas = document.getElementById('screen') as HTMLCanvasElement;
  private readonly box = document.getElementById('screen-box') as HTMLElement;
  readonly field = document.getElementById('field') as HTMLInputElement;
  engine!: Engine;
  // Takes the screenshot (PNG bytes) instead of a download, when set.
  onScreenshot: ((png: Uint8Array<ArrayBuffer>) => void) | null = null;

  // The size in points the view gets: the tab's room.
  measure(): { width: number; height: number } {
    const r = this.box.getBoundingClientRect();
    return { width: Math.max(1, Math.floor(r.width)), height: Math.max(1, Math.floor(r.height)) };
  }

  attach(engine: Engine): void {
    this.engine = engine;
    this.fit();
    this.field.addEventListener('keydown', (e) => this.onKey(e));
    this.field.addEventListener('input', () => {
      engine.setFieldText(this.field.value);
      this.repaint();
    });
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'] as const)
      this.canvas.addEventListener(type, (e) => this.onPointer(e));
    document.getElementById('break')!.addEventListener('click', () => engine.break());
    document.getElementById('shot')!.addEventListener('click', () => this.screenshot());
    for (const b of document.querySelectorAll<HTMLButtonElement>('.key'))
      b.addEventListener('click', () => {
        this.field.value = engine.key(Number(b.dataset.key));
        this.field.focus();
      });
  }

  // Sizes the canvas to the tab at the device's pixel ratio; true when the size in points changed.
  fit(): boolean {
    const { width, height } = this.measure();
    const ratio = window.devicePixelRatio || 1;
    const changed = width !== this.width || height !== this.height;
    this.width = width;
    this.height = height;
    this.canvas.style.width = width + 'px';
    this.canvas.style.height = height + 'px';
    this.canvas.width = Math.round(width * ratio);
    this.canvas.height = Math.round(height * ratio);
    const ctx = this.canvas.getContext('2d')!;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    if (this.screenId) this.engine.canvas.free(this.screenId);
    this.screenId = this.engine.canvas.adopt(ctx);
    this.repaint();
    return changed;
  }

  repaint(): void {
    if (this.dirty) return;
    this.dirty = true;
    requestAnimationFrame(() => {
      this.dirty = false;
      if (this.screenId) this.engine.paint(this.screenId);
    });
  }

  openField(x: number, y: number, w: number, h: number, text: string, numeric: boolean): void {
    const f = this.field;
    f.hidden = false;
    f.style.left = x + 'px';
    f.style.top = y + 'px';
    f.style.width = Math.max(8, w) + 'px';
    f.style.height = h + 'px';
    f.style.fontSize = Math.round(h * 0.8) + 'px';
    f.inputMode = numeric ? 'decimal' : 'text';
    f.value = text;
    if (!document.getElementById('tab-output')!.hidden) f.focus({ preventScroll: true });
  }

  closeField(): void {
    this.field.hidden = true;
  }


  private onKey(e: KeyboardEvent): void {
    if (e.key === 'Enter') {
      e.preventDefault();
      const text = this.field.value;
      this.field.value = '';
      this.engine.commit(text);
    } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
      e.preventDefault();
      this.field.value = this.engine.key(e.key === 'ArrowUp' ? 2 : 3);
    }
  }

  private onPointer(e: PointerEvent): void {
    const r = this.canvas.getBoundingClientRect();
    const x = e.clientX - r.left, y = e.clientY - r.top;
    const phase = e.type === 'pointerdown' ? 0 : e.type === 'pointermove' ? 1 : 2;
    if (phase === 1 && e.buttons === 0 && e.pointerType === 'mouse') return;
    if (phase === 0) this.canvas.setPointerCapture(e.pointerId);
    this.engine.touch(phase, e.pointerId, x, y);
    e.preventDefault();
  }

  // The screen composed by the engine as natively (the layer at its own size, the text over it),
  // under the notice while it is taken; offered for saving, else downloaded.
  private screenshot(): void {
    const notice = document.createElement('div');
    notice.className = 'notice';
    notice.textContent = 'Taking a Screenshot...';
    this.box.append(notice);
    requestAnimationFrame(() => window.setTimeout(() => {
      notice.remove();
      const m = this.engine.module;
      const size: number = m._bw_screenshot();
      if (!size) return;
      const at: number = m._bw_screenshot_data();
      const png: Uint8Array<ArrayBuffer> = m.HEAPU8.slice(at, at + size);
      if (this.onScreenshot) return this.onScreenshot(png);
      download(pictureFile('Screenshot', png));
    }, 0));
  }
}
