// The face finder off the page's thread: OpenCV's cascade classifier with the frontal-face cascade
// the native build uses, on each frame as the native face module sees it (grey, at most 640
// pixels a side, its histogram equalized), with the same parameters. Loaded on the first frame.
import type { FaceResult } from './faces';

declare function importScripts(...urls: string[]): void;

const kMaxSide = 640;
const scope = self as any;
let classifier: Promise<any> | null = null;

async function load(): Promise<any> {
  importScripts('opencv/opencv.js');
  let cv = scope.cv;
  if (cv instanceof Promise) cv = await cv;
  if (!cv.Mat) await new Promise<void>((resolve) => { cv.onRuntimeInitialized = () => resolve(); });
  const cascade = await fetch('opencv/haarcascade_frontalface_default.xml');
  if (!cascade.ok) throw new Error('no frontal-face cascade');
  cv.FS_createDataFile('/', 'frontalface.xml', new Uint8Array(await cascade.arrayBuffer()), true, false, false);
  const c = new cv.CascadeClassifier();
  if (!c.load('frontalface.xml')) throw new Error('the frontal-face cascade does not load');
  scope.cvReady = cv;
  return c;
}

// The frame in grey, shrunk by whole steps (averaging each k x k block) until no side is above
// 640, with the integer weights of the native picture reader.
function grey(frame: ImageBitmap): { pixels: Uint8Array; width: number; height: number } {
  const canvas = new OffscreenCanvas(frame.width, frame.height);
  const ctx = canvas.getContext('2d', { willReadFrequently: true })!;
  ctx.drawImage(frame, 0, 0);
  const rgba = ctx.getImageData(0, 0, frame.width, frame.height).data;
  let k = 1;
  while (Math.floor(Math.max(frame.width, frame.height) / k) > kMaxSide) ++k;
  const width = Math.floor(frame.width / k), height = Math.floor(frame.height / k);
  const pixels = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      let sum = 0;
      for (let dy = 0; dy < k; ++dy) {
        for (let dx = 0; dx < k; ++dx) {
          const i = ((y * k + dy) * frame.width + x * k + dx) * 4;
          sum += Math.floor((299 * rgba[i] + 587 * rgba[i + 1] + 114 * rgba[i + 2]) / 1000);
        }
      }
      pixels[y * width + x] = Math.floor(sum / (k * k));
    }
  }
  return { pixels, width, height };
}

function detect(cv: any, c: any, frame: ImageBitmap, generation: number): FaceResult {
  const { pixels, width, height } = grey(frame);
  const image = new cv.Mat(height, width, cv.CV_8UC1);
  const equalized = new cv.Mat();
  const faces = new cv.RectVector();
  const result: FaceResult = { generation, found: false, x: 0, y: 0, width: 0, height: 0, frameWidth: width, frameHeight: height };
  try {
    image.data.set(pixels);
    cv.equalizeHist(image, equalized);
    const smallest = Math.max(24, Math.floor(Math.min(width, height) / 10));
    c.detectMultiScale(equalized, faces, 1.1, 4, 0, new cv.Size(smallest, smallest), new cv.Size(0, 0));
    // The largest face, as natively.
    for (let i = 0; i < faces.size(); ++i) {
      const f = faces.get(i);
      if (!result.found || f.width * f.height > result.width * result.height)
        Object.assign(result, { found: true, x: f.x, y: f.y, width: f.width, height: f.height });
    }
  } finally {
    image.delete();
    equalized.delete();
    faces.delete();
  }
  return result;
}

scope.onmessage = async (e: MessageEvent<{ generation: number; frame: ImageBitmap }>) => {
  const { generation, frame } = e.data;
  let result: FaceResult = { generation, found: false, x: 0, y: 0, width: 0, height: 0, frameWidth: 0, frameHeight: 0 };
  try {
    classifier ??= load();
    const c = await classifier;
    result = detect(scope.cvReady, c, frame, generation);
  } catch (error) {
    console.log('FaceRecognizer:', (error as Error)?.message ?? error);
  } finally {
    frame.close();
  }
  scope.postMessage(result);
};
