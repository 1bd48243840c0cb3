// Tilt in the browser: the motion sensor's acceleration including gravity, turned into g with the
// device's own axes as the engine reads them (x right, y up the screen, z out of it; lying flat face
// up reads 0, 0, -1), the screen's orientation, a program's LOCKORIENTATION held by the screen where
// the browser allows it, and a tilt pad (and the arrow keys) where there is no sensor.
import type { Engine } from './engine';

const kGravity = 9.80665;
// How long the page waits for a first reading before it takes the device for one without a sensor.
const kSensorWaitMs = 1000;
const kArrowTilt = 0.5;

const kOrientations: Record<string, number> = {
  'portrait-primary': 1, 'portrait-secondary': 2, 'landscape-primary': 3, 'landscape-secondary': 4,
};

// The screen's orientation as the engine numbers it: 1 portrait, 2 upside down, 3 landscape with
// the top of the device to the left, 4 with it to the right.
export function screenOrientation(): number {
  const type = screen.orientation?.type;
  if (type && kOrientations[type]) return kOrientations[type];
  const angle = (window as any).orientation;  // browsers without the Screen Orientation API
  if (typeof angle === 'number') return angle === 180 ? 2 : angle === 90 ? 3 : angle === -90 ? 4 : 1;
  return window.innerHeight >= window.innerWidth ? 1 : 3;
}

// The sensor's m/s² (the push that holds the device up: +z lying flat) as the engine's g (the pull
// of gravity: -z lying flat).
export function gFromMotion(x: number, y: number, z: number): [number, number, number] {
  return [-x / kGravity, -y / kGravity, -z / kGravity];
}

// The reading for a lean of the screen as the person sees it (x right, y up, each -1..1) with the
// interface in the given orientation: the engine turns AccelX and AccelY back by the orientation,
// so the pad rolls a marble the same way on the screen however the screen stands.
export function padReading(x: number, y: number, orientation: number): [number, number, number] {
  const lean = (a: number, b: number): [number, number, number] => {
    a = Math.max(-1, Math.min(1, a));
    b = Math.max(-1, Math.min(1, b));
    return [a, b, -Math.sqrt(Math.max(0, 1 - a * a - b * b))];
  };
  switch (orientation) {
    case 2: return lean(-x, -y);
    case 3: return lean(y, -x);
    case 4: return lean(-y, x);
    default: return lean(x, y);
  }
}

export class Tilt {
  private sensor = false;
  private padX = 0;
  private padY = 0;
  private readonly arrows = { ArrowLeft: false, ArrowRight: false, ArrowUp: false, ArrowDown: false };
  private lock = 0;
  private pad: HTMLElement | null = null;

  constructor(private readonly engine: Engine) {}

  start(): void {
    this.followScreen();
    screen.orientation?.addEventListener('change', () => this.followScreen());
    window.addEventListener('orientationchange', () => this.followScreen());
    window.addEventListener('resize', () => this.followScreen());
    this.engine.afterSlices = () => this.followLock();
    window.addEventListener('keydown', (e) => this.arrowKey(e, true));
    window.addEventListener('keyup', (e) => this.arrowKey(e, false));
    if (typeof DeviceMotionEvent === 'undefined') {
      this.showPad();
      return;
    }
    const ask = (DeviceMotionEvent as any).requestPermission;
    if (typeof ask === 'function') {
      // The browser asks the person first, and only from a tap.
      this.showPad();
      window.addEventListener('pointerup', () => {
        ask.call(DeviceMotionEvent).then((state: string) => { if (state === 'granted') this.listen(); }).catch(() => {});
      }, { once: true, capture: true });
    } else {
      this.listen();
      window.setTimeout(() => { if (!this.sensor) this.showPad(); }, kSensorWaitMs);
    }
  }

  private listen(): void {
    window.addEventListener('devicemotion', (e) => {
      const a = e.accelerationIncludingGravity;
      if (!a || a.x === null || a.y === null || a.z === null) return;  // no sensor behind the event
      if (!this.sensor) {
        this.sensor = true;
        this.pad?.remove();
        this.pad = null;
      }
      const [x, y, z] = gFromMotion(a.x, a.y, a.z);
      this.engine.module._bw_tilt(x, y, z);
    });
  }

  private followScreen(): void {
    this.engine.module._bw_screen_orientation(screenOrientation());
    this.feedPad();  // a lean held follows the screen round
  }

  // A program's lock goes to the screen; where the browser refuses (not full screen, not
  // installed) the engine's record keeps it by itself.
  private followLock(): void {
    const lock: number = this.engine.module._bw_orientation_lock();
    if (lock === this.lock) return;
    this.lock = lock;
    const orientation = screen.orientation as any;
    if (!orientation?.lock) return;
    if (lock === 0) {
      try { orientation.unlock(); } catch { /* nothing was locked */ }
    } else {
      orientation.lock(lock === 1 ? 'portrait' : 'landscape').catch(() => {});
    }
  }

  // Only with the pad shown: until then the readings stay zero, as before a sensor's first one.
  private feedPad(): void {
    if (this.sensor || !this.pad) return;
    const ax = (this.arrows.ArrowRight ? kArrowTilt : 0) - (this.arrows.ArrowLeft ? kArrowTilt : 0);
    const ay = (this.arrows.ArrowUp ? kArrowTilt : 0) - (this.arrows.ArrowDown ? kArrowTilt : 0);
    const [x, y, z] = padReading(this.padX + ax, this.padY + ay, this.engine.module._bw_device_orientation());
    this.engine.module._bw_tilt(x, y, z);
  }

  // While a program runs and no field is open, the arrow keys tilt the screen.
  private arrowKey(e: KeyboardEvent, down: boolean): void {
    if (this.sensor || !(e.key in this.arrows)) return;
    const field = document.getElementById('field') as HTMLInputElement;
    if (down && (!this.engine.isRunning() || !field.hidden || document.getElementById('tab-output')!.hidden)) return;
    const key = e.key as keyof typeof this.arrows;
    if (this.arrows[key] === down) return;
    this.arrows[key] = down;
    this.feedPad();
  }

  // The pad in the Output tab's bar: drag the knob the way the screen should lean; let go and
  // it lies flat again.
  private showPad(): void {
    if (this.pad || this.sensor) return;
    const pad = document.createElement('div');
    pad.id = 'tilt-pad';
    pad.title = 'Tilt: drag to lean the screen';
    const knob = document.createElement('div');
    pad.append(knob);
    const set = (x: number, y: number) => {
      this.padX = x;
      this.padY = y;
      knob.style.transform = `translate(${x * 11}px, ${-y * 11}px)`;
      this.feedPad();
    };
    const leanTo = (e: PointerEvent) => {
      const r = pad.getBoundingClientRect();
      const radius = r.width / 2 - 5;
      let x = (e.clientX - r.left - r.width / 2) / radius;
      let y = (r.top + r.height / 2 - e.clientY) / radius;
      const length = Math.hypot(x, y);
      if (length > 1) x /= length, y /= length;
      set(x, y);
    };
    pad.addEventListener('pointerdown', (e) => {
      pad.setPointerCapture(e.pointerId);
      leanTo(e);
      e.preventDefault();
    });
    pad.addEventListener('pointermove', (e) => { if (pad.hasPointerCapture(e.pointerId)) leanTo(e); });
    for (const type of ['pointerup', 'pointercancel'] as const) pad.addEventListener(type, () => set(0, 0));
    document.querySelector('#tab-output .bar')!.append(pad);
    this.pad = pad;
    this.feedPad();  // without a sensor the device lies flat until leant
  }
}
