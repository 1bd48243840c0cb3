// The pairing text two devices exchange to open a data channel with no server: only what the
// other side needs of a session description (the ICE user fragment and password, the DTLS
// certificate's SHA-256 fingerprint and the host candidates), packed into bytes and written in
// base 32, whose letters and digits a QR code holds in its compact alphanumeric mode. The other
// side rebuilds a full description from it.

export type PairingKind = 'offer' | 'answer';

export interface Candidate {
  address: string;  // an IPv4 or IPv6 address, or a "<uuid>.local" name
  port: number;
}

export interface Pairing {
  kind: PairingKind;
  ufrag: string;
  pwd: string;
  fingerprint: Uint8Array;  // 32 bytes
  candidates: Candidate[];
}

const kFormat = 1;
const kIceChars = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const kBase32 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
const enum Family { V4 = 4, V6 = 6, Mdns = 0x4d }
const kMdns = /^([0-9a-f]{8})-([0-9a-f]{4})-([0-9a-f]{4})-([0-9a-f]{4})-([0-9a-f]{12})\.local$/i;

// The parts of a local description the pairing text keeps. Host candidates over UDP only: two
// devices on one network need nothing else.
export function fromDescription(kind: PairingKind, sdp: string): Pairing {
  const line = (name: string) => sdp.match(new RegExp(`^a=${name}:(.*)$`, 'm'))?.[1].trim() ?? '';
  const fingerprint = line('fingerprint').match(/^sha-256 ((?:[0-9A-F]{2}:){31}[0-9A-F]{2})$/i);
  if (!fingerprint) throw new Error('no SHA-256 fingerprint in the description');
  const candidates: Candidate[] = [];
  for (const m of sdp.matchAll(/^a=candidate:\S+ 1 udp \d+ (\S+) (\d+) typ host/gim)) {
    const candidate = { address: m[1], port: Number(m[2]) };
    if (familyOf(candidate.address) !== null && !candidates.some((c) => c.address === candidate.address && c.port === candidate.port))
      candidates.push(candidate);
  }
  return {
    kind,
    ufrag: line('ice-ufrag'),
    pwd: line('ice-pwd'),
    fingerprint: Uint8Array.from(fingerprint[1].split(':').map((h) => parseInt(h, 16))),
    candidates,
  };
}

// A description the browser accepts as the remote side's, for a negotiated data channel.
export function toDescription(p: Pairing): RTCSessionDescriptionInit {
  const hex = [...p.fingerprint].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(':');
  const lines = [
    'v=0', `o=- ${Date.now()} 2 IN IP4 127.0.0.1`, 's=-', 't=0 0', 'a=group:BUNDLE 0', 'a=msid-semantic: WMS',
    'm=application 9 UDP/DTLS/SCTP webrtc-datachannel', 'c=IN IP4 0.0.0.0',
    `a=ice-ufrag:${p.ufrag}`, `a=ice-pwd:${p.pwd}`, `a=fingerprint:sha-256 ${hex}`,
    // The offer lets the answer choose; the answer takes the DTLS client's part.
    `a=setup:${p.kind === 'offer' ? 'actpass' : 'active'}`,
    'a=mid:0', 'a=sctp-port:5000', 'a=max-message-size:262144',
    ...p.candidates.map((c, i) => `a=candidate:${i + 1} 1 udp ${2122260223 - i} ${c.address} ${c.port} typ host generation 0`),
    'a=end-of-candidates',
  ];
  return { type: p.kind, sdp: lines.join('\r\n') + '\r\n' };
}

function familyOf(address: string): Family | null {
  if (/^\d{1,3}(\.\d{1,3}){3}$/.test(address)) return Family.V4;
  if (kMdns.test(address)) return Family.Mdns;
  if (address.includes(':') && parseV6(address)) return Family.V6;
  return null;
}

function parseV6(address: string): number[] | null {
  const halves = address.split('::');
  if (halves.length > 2) return null;
  const words = (s: string) => (s ? s.split(':').map((w) => (/^[0-9a-f]{1,4}$/i.test(w) ? parseInt(w, 16) : NaN)) : []);
  const head = words(halves[0]), tail = halves.length === 2 ? words(halves[1]) : [];
  const missing = 8 - head.length - tail.length;
  if (head.some(isNaN) || tail.some(isNaN) || missing < 0 || (halves.length === 1 && missing !== 0)) return null;
  return [...head, ...new Array(missing).fill(0), ...tail];
}

// The text of a pairing: kind, the ICE texts six bits a character, the fingerprint, the
// candidates, and a check sum that catches a text damaged in copying.
export function encodePairing(p: Pairing): string {
  const ice = p.ufrag + p.pwd;
  if (ice.length === 0 || p.ufrag.length > 255 || p.pwd.length > 255 || [...ice].some((c) => !kIceChars.includes(c)))
    throw new Error('unexpected ICE credentials');
  const bytes: number[] = [(kFormat << 4) | (p.kind === 'offer' ? 1 : 2), p.ufrag.length, p.pwd.length];
  let bits = 0, have = 0;
  for (const c of ice) {
    bits = (bits << 6) | kIceChars.indexOf(c);
    have += 6;
    while (have >= 8) bytes.push((bits >> (have -= 8)) & 0xff);
  }
  if (have > 0) bytes.push((bits << (8 - have)) & 0xff);
  bytes.push(...p.fingerprint);
  for (const c of p.candidates) {
    const family = familyOf(c.address);
    if (family === Family.V4) bytes.push(Family.V4, ...c.address.split('.').map(Number));
    else if (family === Family.V6) bytes.push(Family.V6, ...parseV6(c.address)!.flatMap((w) => [w >> 8, w & 0xff]));
    else if (family === Family.Mdns) bytes.push(Family.Mdns, ...hexBytes(c.address.replace(/-|\.local$/gi, '')));
    else continue;
    bytes.push(c.port >> 8, c.port & 0xff);
  }
  const sum = checksum(bytes);
  bytes.push(sum >> 8, sum & 0xff);
  return toBase32(bytes);
}

// The pairing in a text, or null when it is none (another QR code, a damaged paste). Spaces,
// line breaks and lower case are forgiven.
export function decodePairing(text: string): Pairing | null {
  const bytes = fromBase32(text.replace(/\s+/g, '').toUpperCase());
  if (!bytes || bytes.length < 3 + 32 + 2) return null;
  const sum = checksum(bytes.slice(0, -2));
  if (bytes[bytes.length - 2] !== sum >> 8 || bytes[bytes.length - 1] !== (sum & 0xff)) return null;
  const body = bytes.slice(0, -2);
  const kind = body[0] === ((kFormat << 4) | 1) ? 'offer' : body[0] === ((kFormat << 4) | 2) ? 'answer' : null;
  if (!kind) return null;
  const ufragLength = body[1], pwdLength = body[2];
  const iceBytes = Math.ceil(((ufragLength + pwdLength) * 6) / 8);
  let at = 3;
  if (body.length < at + iceBytes + 32) return null;
  let ice = '', bits = 0, have = 0;
  for (let i = 0; i < iceBytes; i++) {
    bits = ((bits << 8) | body[at + i]) & 0xffff;
    have += 8;
    while (have >= 6 && ice.length < ufragLength + pwdLength) ice += kIceChars[(bits >> (have -= 6)) & 63];
  }
  at += iceBytes;
  const fingerprint = Uint8Array.from(body.slice(at, at + 32));
  at += 32;
  const candidates: Candidate[] = [];
  while (at < body.length) {
    const family = body[at++];
    const size = family === Family.V4 ? 4 : family === Family.V6 || family === Family.Mdns ? 16 : -1;
    if (size < 0 || at + size + 2 > body.length) return null;
    const a = body.slice(at, at + size);
    at += size;
    let address: string;
    if (family === Family.V4) address = a.join('.');
    else if (family === Family.V6) address = [0, 2, 4, 6, 8, 10, 12, 14].map((i) => ((a[i] << 8) | a[i + 1]).toString(16)).join(':');
    else {
      const h = a.map((b) => b.toString(16).padStart(2, '0')).join('');
      address = `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}.local`;
    }
    candidates.push({ address, port: (body[at] << 8) | body[at + 1] });
    at += 2;
  }
  return { kind, ufrag: ice.slice(0, ufragLength), pwd: ice.slice(ufragLength), fingerprint, candidates };
}

function hexBytes(hex: string): number[] {
  return hex.match(/../g)!.map((h) => parseInt(h, 16));
}

// Fletcher-16: enough to tell a pairing text from a damaged one.
function checksum(bytes: number[]): number {
  let a = 0, b = 0;
  for (const byte of bytes) {
    a = (a + byte) % 255;
    b = (b + a) % 255;
  }
  return (b << 8) | a;
}

function toBase32(bytes: number[]): string {
  let out = '', bits = 0, have = 0;
  for (const byte of bytes) {
    bits = ((bits << 8) | byte) & 0xffff;
    have += 8;
    while (have >= 5) out += kBase32[(bits >> (have -= 5)) & 31];
  }
  if (have > 0) out += kBase32[(bits << (5 - have)) & 31];
  return out;
}

function fromBase32(text: string): number[] | null {
  const bytes: number[] = [];
  let bits = 0, have = 0;
  for (const c of text) {
    const v = kBase32.indexOf(c);
    if (v < 0) return null;
    bits = ((bits << 5) | v) & 0xffff;
    have += 5;
    if (have >= 8) bytes.push((bits >> (have -= 8)) & 0xff);
  }
  return bytes;
}
