// Faces in the browser: the front camera through getUserMedia, about 15 frames a second handed to
// a worker (face_worker.ts) that finds faces with the same cascade and parameters as the native
// build. A frame is sent only when the worker has finished the last one, so a slow device sees
// the latest frames. The camera is released when the engine stops the recognizer (FACERECOGNIZER
// OFF, the end of a run, the screen turned away from portrait).
import type { Engine } from './engine';

const kFrameMs = 1000 / 15;

export interface FaceResult {
  generation: number;
  found: boolean;
  x: number; y: number; width: number; height: number;
  frameWidth: number; frameHeight: number;
}

export class Faces {
  private worker: Worker | null = null;
  private stream: MediaStream | null = null;
  private video: HTMLVideoElement | null = null;
  private timer = 0;
  private busy = false;
  // Each start is a new generation: frames of an earlier one are dropped.
  private generation = 0;

  constructor(
    private readonly engine: Engine,
    private readonly alert: (title: string, message: string, buttons: string[]) => Promise<number>,
  ) {}

  start(): void {
    const devices = (this.engine.module.brindleDevices ??= {});
    devices.faceStart = () => this.open();
    devices.faceStop = () => this.close();
    devices.faceError = (title: string, message: string, button: string) => void this.alert(title, message, [button]);
    // CanRecognizeFace: a camera is there (its labels and facing need a permission not yet asked).
    navigator.mediaDevices?.enumerateDevices?.()
      .then((list) => this.engine.module._bw_face_camera(list.some((d) => d.kind === 'videoinput') ? 1 : 0))
      .catch(() => {});
  }

  private open(): void {
    const generation = ++this.generation;
    if (!this.worker) {
      // OpenCV and the cascade load on the first start, never with the page.
      this.worker = new Worker('face-worker.js');
      this.worker.onmessage = (e: MessageEvent<FaceResult>) => this.take(e.data);
    }
    navigator.mediaDevices.getUserMedia({ video: { facingMode: 'user' }, audio: false }).then((stream) => {
      if (generation !== this.generation) {
        for (const track of stream.getTracks()) track.stop();
        return;
      }
      this.stream = stream;
      const video = document.createElement('video');
      video.muted = true;
      video.playsInline = true;
      video.setAttribute('aria-hidden', 'true');
      // In the page (some browsers give a detached video no frames), but not to be seen.
      video.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;pointer-events:none';
      video.srcObject = stream;
      document.body.append(video);
      void video.play().catch(() => {});
      this.video = video;
      this.timer = window.setInterval(() => this.grab(generation), kFrameMs);
    }).catch((e) => console.log('FaceRecognizer: no camera:', e?.message ?? e));  // IsFaceOnScreen stays 0
  }

  private close(): void {
    ++this.generation;
    window.clearInterval(this.timer);
    this.timer = 0;
    for (const track of this.stream?.getTracks() ?? []) track.stop();
    this.stream = null;
    this.video?.remove();
    this.video = null;
  }

  private grab(generation: number): void {
    const video = this.video;
    if (this.busy || !video || video.readyState < 2 || !video.videoWidth) return;
    this.busy = true;
    createImageBitmap(video).then((frame) => {
      if (generation !== this.generation) {
        frame.close();
        this.busy = false;
        return;
      }
      this.worker!.postMessage({ generation, frame }, [frame]);
    }).catch(() => { this.busy = false; });
  }

  private take(result: FaceResult): void {
    this.busy = false;
    if (result.generation !== this.generation) return;
    const r = result;
    this.engine.module._bw_face_result(r.found ? 1 : 0, r.x, r.y, r.width, r.height, r.frameWidth, r.frameHeight);
  }
}
