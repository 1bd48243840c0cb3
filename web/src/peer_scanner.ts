// The camera that reads the other device's QR code: frames go to a worker (peer_scan_worker.ts)
// one at a time, about eight a second; the camera, and the picture of it, go as soon as the scan
// ends.
const kFrameMs = 125;
// Enough pixels for a code that fills a good part of the picture.
const kScanWidth = 640;

export class PeerScanner {
  private worker: Worker | null = null;
  private stream: MediaStream | null = null;
  private timer = 0;
  private busy = false;
  private generation = 0;
  private video: HTMLVideoElement | null = null;

  // box: where the camera's picture shows while it scans. found: a text read from a code; true
  // ends the scan.
  constructor(private readonly box: HTMLElement, private readonly found: (text: string) => boolean) {}

  get scanning(): boolean { return this.stream !== null; }

  async start(): Promise<void> {
    this.stop();
    const generation = ++this.generation;
    if (!this.worker) {
      this.worker = new Worker('peer-scan-worker.js');
      this.worker.onmessage = (e: MessageEvent<string | null>) => {
        this.busy = false;
        if (e.data !== null && this.stream && this.found(e.data)) this.stop();
      };
    }
    const stream = await navigator.mediaDevices.getUserMedia({ video: { facingMode: 'environment' }, audio: false });
    if (generation !== this.generation) {
      for (const track of stream.getTracks()) track.stop();
      return;
    }
    this.stream = stream;
    const video = document.createElement('video');
    video.muted = true;
    video.playsInline = true;
    video.srcObject = stream;
    this.box.replaceChildren(video);
    void video.play().catch(() => {});
    this.video = video;
    this.timer = window.setInterval(() => this.grab(generation), kFrameMs);
  }

  stop(): void {
    ++this.generation;
    window.clearInterval(this.timer);
    this.timer = 0;
    for (const track of this.stream?.getTracks() ?? []) track.stop();
    this.stream = null;
    this.video?.remove();
    this.video = null;
    this.busy = false;
  }

  private grab(generation: number): void {
    const video = this.video;
    if (this.busy || !video || video.readyState < 2 || !video.videoWidth) return;
    this.busy = true;
    const scale = Math.min(1, kScanWidth / video.videoWidth);
    createImageBitmap(video, { resizeWidth: Math.round(video.videoWidth * scale), resizeHeight: Math.round(video.videoHeight * scale) })
      .then((frame) => {
        if (generation !== this.generation) {
          frame.close();
          return;
        }
        this.worker!.postMessage({ frame }, [frame]);
      })
      .catch(() => { this.busy = false; });
  }
}
