// The peer link in the browser: a WebRTC data channel (ordered, reliable) between two devices on
// one network, with no server. When a program opens the link the picker shows; one device shows
// the QR code of its invitation, the other scans it and shows its answer, which the first scans
// (or the two texts are copied and pasted). Packets go to and come from the engine's link
// (web/engine/web_peer.cpp) unchanged.
import qrcode from 'qrcode-generator';
import type { Engine } from './engine';
import { PeerScanner } from './peer_scanner';
import { type Pairing, decodePairing, encodePairing, fromDescription, toDescription } from './peer_pairing';

// What a channel may hold before it has carried it: past the high mark the program waits until it
// is down to the low one; a send past the most (a peer that takes nothing, or one statement's
// many pieces) fails, and the engine closes the link. (Chromium closes a channel that holds 16 MB.)
const kHighBuffered = 4 << 20;
const kLowBuffered = 1 << 20;
const kMaxBuffered = 12 << 20;
// How long closing waits for what was sent to reach the peer.
const kCloseMs = 1000;
const kGatherMs = 3000;

export class Peer {
  private pc: RTCPeerConnection | null = null;
  private channel: RTCDataChannel | null = null;
  private connected = false;
  private ours: Pairing | null = null;
  private readonly scanner: PeerScanner;
  private readonly dialog: HTMLDialogElement;
  private readonly el: Record<string, HTMLElement>;
  // Tests keep the link on this machine: only 127.0.0.0/8 candidates are offered.
  private readonly loopbackOnly = new URLSearchParams(location.search).get('peer') === 'loopback';

  constructor(private readonly engine: Engine) {
    this.dialog = document.createElement('dialog');
    this.dialog.id = 'peer';
    this.dialog.innerHTML = `
      <h2>Connect to a Peer</h2>
      <p id="peer-status"></p>
      <canvas id="peer-qr" hidden></canvas>
      <div id="peer-camera" hidden></div>
      <div id="peer-ours" class="peer-row" hidden>
        <textarea id="peer-code" readonly rows="3" aria-label="This device's code"></textarea>
        <button id="peer-copy">Copy</button>
      </div>
      <div id="peer-theirs" class="peer-row">
        <textarea id="peer-paste" rows="2" placeholder="Or paste the other device's code" aria-label="The other device's code"></textarea>
        <button id="peer-use">Connect</button>
      </div>
      <menu>
        <button id="peer-show" autofocus>Show Code</button>
        <button id="peer-scan">Scan Code</button>
        <button id="peer-cancel">Cancel</button>
      </menu>`;
    document.body.append(this.dialog);
    const el = (id: string) => this.dialog.querySelector<HTMLElement>('#peer-' + id)!;
    this.el = Object.fromEntries(['status', 'qr', 'camera', 'ours', 'code', 'copy', 'theirs', 'paste', 'use', 'show', 'scan', 'cancel']
      .map((id) => [id, el(id)]));
    this.scanner = new PeerScanner(this.el.camera, (text) => this.take(text, true));
    // Show Code invites; once this device has invited, it shows the invitation again.
    this.el.show.addEventListener('click', () => (this.ours?.kind === 'offer' ? this.showOffer() : void this.invite()));
    this.el.scan.addEventListener('click', () => this.startScan());
    this.el.cancel.addEventListener('click', () => this.cancel());
    this.el.copy.addEventListener('click', () => {
      const code = (this.el.code as HTMLTextAreaElement).value;
      void navigator.clipboard?.writeText(code).catch(() => {});
      (this.el.code as HTMLTextAreaElement).select();
    });
    this.el.use.addEventListener('click', () => this.take((this.el.paste as HTMLTextAreaElement).value, false));
    // Escape cancels, as the window's picker does.
    this.dialog.addEventListener('cancel', (e) => {
      e.preventDefault();
      this.cancel();
    });
  }

  // The engine reaches the page through these (Module.brindlePeer).
  start(): void {
    this.engine.module.brindlePeer = {
      open: () => this.open(),
      close: () => this.close(),
      send: (bytes: Uint8Array) => this.send(bytes),
    };
    // For the browser tests: the addresses a pairing text offers.
    (window as any).brindlePeerCandidates = (text: string) => decodePairing(text)?.candidates.map((c) => c.address) ?? null;
  }

  private open(): void {
    this.teardown();
    this.ours = null;
    this.showChoice('Pair with a device running a program that opened the link: one shows its code, the other scans it.');
    (this.el.paste as HTMLTextAreaElement).value = '';
    if (!this.dialog.open) this.dialog.showModal();
  }

  // What the picker says, which of its parts show, and its buttons (a label shows one).
  private show(status: string, parts: { qr?: boolean; ours?: boolean; theirs?: boolean; camera?: boolean },
    buttons: { show?: string; scan?: string }): void {
    this.el.status.textContent = status;
    this.el.qr.hidden = !parts.qr;
    this.el.ours.hidden = !parts.ours;
    this.el.theirs.hidden = parts.theirs === false;
    this.el.camera.hidden = !parts.camera;
    for (const key of ['show', 'scan'] as const) {
      this.el[key].hidden = !buttons[key];
      this.el[key].textContent = buttons[key] ?? '';
    }
  }

  private showChoice(status: string): void {
    this.show(status, {}, { show: 'Show Code', scan: 'Scan Code' });
  }

  private showOffer(): void {
    this.scanner.stop();
    this.show('Scan this code with the other device, then scan its answer here.', { qr: true, ours: true },
      { scan: 'Scan Answer' });
  }

  // This device invites: its offer as a QR code and a text.
  private async invite(): Promise<void> {
    this.teardown();
    this.show('Preparing the code…', { theirs: false }, {});
    try {
      const pc = this.createConnection();
      await pc.setLocalDescription(await pc.createOffer());
      await this.gathered(pc);
      if (pc !== this.pc) return;
      this.publish('offer', pc);
      this.showOffer();
    } catch (e) {
      this.fail(e);
    }
  }

  private startScan(): void {
    // The invitation steps back for the camera's picture; its button brings it again.
    if (this.ours) this.show('Point the camera at the answer on the other device.', { camera: true }, { show: 'Show My Code' });
    else this.show('Point the camera at the code on the other device.', { camera: true }, {});
    this.scanner.start().catch((e) => {
      this.el.camera.hidden = true;
      this.el.status.textContent = `No camera (${e?.message ?? e}): paste the other device's code instead.`;
    });
  }

  // A code scanned or pasted: an offer makes this device answer, an answer completes ours.
  // Returns whether the scanner may stop.
  private take(text: string, scanned: boolean): boolean {
    const theirs = decodePairing(text);
    if (!theirs) {
      if (!scanned) this.el.status.textContent = 'That is not a pairing code.';
      return false;
    }
    if (theirs.kind === 'offer' && this.ours?.kind === 'offer') {
      this.el.status.textContent = 'Both devices show a code: cancel the code on one of them and scan there.';
      return false;
    }
    if (theirs.kind === 'answer' && this.ours?.kind !== 'offer') {
      this.el.status.textContent = 'That is an answer: first scan the code the other device shows.';
      return false;
    }
    this.scanner.stop();
    this.el.camera.hidden = true;
    if (theirs.kind === 'offer') void this.answer(theirs);
    else void this.complete(theirs);
    return true;
  }

  private async answer(offer: Pairing): Promise<void> {
    this.teardown();
    this.show('Preparing the answer…', { theirs: false }, {});
    try {
      const pc = this.createConnection();
      await pc.setRemoteDescription(toDescription(offer));
      await pc.setLocalDescription(await pc.createAnswer());
      await this.gathered(pc);
      if (pc !== this.pc) return;
      this.publish('answer', pc);
      this.show('Scan this answer with the other device.', { qr: true, ours: true, theirs: false }, {});
    } catch (e) {
      this.fail(e);
    }
  }

  private async complete(answer: Pairing): Promise<void> {
    try {
      this.show('Connecting…', { theirs: false }, {});
      await this.pc!.setRemoteDescription(toDescription(answer));
    } catch (e) {
      this.fail(e);
    }
  }

  private fail(e: unknown): void {
    console.log('DaPeerToPeer:', e);
    this.teardown();
    this.ours = null;
    this.showChoice(`The pairing failed (${(e as Error)?.message ?? e}). Try again.`);
  }

  // Our side of the pairing, as a QR code and a text.
  private publish(kind: 'offer' | 'answer', pc: RTCPeerConnection): void {
    const ours = fromDescription(kind, pc.localDescription!.sdp);
    if (this.loopbackOnly) ours.candidates = ours.candidates.filter((c) => /^127\./.test(c.address));
    if (ours.candidates.length === 0) throw new Error('this device has no network address to offer');
    this.ours = ours;
    const text = encodePairing(ours);
    (this.el.code as HTMLTextAreaElement).value = text;
    drawQr(this.el.qr as HTMLCanvasElement, text);
  }

  private createConnection(): RTCPeerConnection {
    const pc = new RTCPeerConnection({ iceServers: [] });
    // Both sides make the same channel: no announcement of it has to travel.
    const channel = pc.createDataChannel('brindle', { negotiated: true, id: 0, ordered: true });
    channel.binaryType = 'arraybuffer';
    channel.onopen = () => {
      if (channel !== this.channel) return;
      this.connected = true;
      this.scanner.stop();
      this.dialog.close();
      this.engine.module._bw_peer_connected();
      this.engine.wake();
    };
    channel.onmessage = (e: MessageEvent<ArrayBuffer>) => {
      if (channel !== this.channel) return;
      const m = this.engine.module;
      const bytes = new Uint8Array(e.data);
      const at: number = m._bw_peer_inbox(bytes.length);
      m.HEAPU8.set(bytes, at);  // after the call: the heap may have grown
      m._bw_peer_packet(bytes.length);
      this.engine.wake();
    };
    channel.bufferedAmountLowThreshold = kLowBuffered;
    channel.onbufferedamountlow = () => {
      if (channel !== this.channel) return;
      this.engine.module._bw_peer_drained();
      this.engine.wake();
    };
    channel.onclose = () => this.lost(channel);
    pc.onconnectionstatechange = () => {
      if (pc !== this.pc) return;
      if (pc.connectionState === 'failed' && !this.connected)
        this.el.status.textContent = 'The devices cannot reach each other: are both on the same network?';
      if (pc.connectionState === 'failed' || pc.connectionState === 'closed') this.lost(channel);
    };
    this.pc = pc;
    this.channel = channel;
    return pc;
  }

  // The peer went (or the network did).
  private lost(channel: RTCDataChannel): void {
    if (channel !== this.channel || !this.connected) return;
    this.connected = false;
    this.engine.module._bw_peer_disconnected();
    this.engine.wake();
    this.teardown();
  }

  private gathered(pc: RTCPeerConnection): Promise<void> {
    return new Promise((resolve) => {
      if (pc.iceGatheringState === 'complete') return resolve();
      const timer = window.setTimeout(resolve, kGatherMs);
      pc.addEventListener('icegatheringstatechange', () => {
        if (pc.iceGatheringState !== 'complete') return;
        window.clearTimeout(timer);
        resolve();
      });
    });
  }

  // 0 failed, 1 sent, 2 sent and the program should wait for the channel (the engine's PageSend).
  private send(bytes: Uint8Array): number {
    const channel = this.channel;
    if (!channel || !this.connected || channel.readyState !== 'open' || channel.bufferedAmount + bytes.length > kMaxBuffered)
      return 0;
    channel.send(bytes as Uint8Array<ArrayBuffer>);
    return channel.bufferedAmount > kHighBuffered ? 2 : 1;
  }

  private cancel(): void {
    this.scanner.stop();
    this.dialog.close();
    this.teardown();
    this.engine.module._bw_peer_cancelled();
    this.engine.wake();
  }

  // The program closed the link (CLOSE, the end of the run, OPEN again).
  private close(): void {
    this.scanner.stop();
    if (this.dialog.open) this.dialog.close();
    this.teardown();
  }

  // Ends the connection; an open channel first delivers what was sent (a closing channel sends
  // what it holds, and the peer reads it all before it sees the close).
  private teardown(): void {
    const pc = this.pc, channel = this.channel;
    this.pc = null;
    this.channel = null;
    this.connected = false;
    if (!pc) return;
    if (channel?.readyState !== 'open') {
      pc.close();
      return;
    }
    const timer = window.setTimeout(() => pc.close(), kCloseMs);
    channel.addEventListener('close', () => {
      window.clearTimeout(timer);
      pc.close();
    });
    channel.close();
  }
}

// The code with a quiet zone of four modules, as large as the canvas's box allows on the screen.
function drawQr(canvas: HTMLCanvasElement, text: string): void {
  const qr = qrcode(0, 'L');
  qr.addData(text, 'Alphanumeric');
  qr.make();
  const modules = qr.getModuleCount();
  const cell = Math.max(2, Math.floor((Math.min(300, window.innerWidth - 60) * (window.devicePixelRatio || 1)) / (modules + 8)));
  canvas.width = canvas.height = cell * (modules + 8);
  canvas.dataset.version = String((modules - 17) / 4);
  const context = canvas.getContext('2d')!;
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = '#000';
  for (let r = 0; r < modules; r++)
    for (let c = 0; c < modules; c++) if (qr.isDark(r, c)) context.fillRect((c + 4) * cell, (r + 4) * cell, cell, cell);
}
