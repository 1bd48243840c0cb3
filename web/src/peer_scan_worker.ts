// Reads QR codes off the main thread: each message is a camera frame, each answer the text of
// the code found in it, or null.
import jsQR from 'jsqr';

let canvas: OffscreenCanvas | null = null;

self.onmessage = (e: MessageEvent<{ frame: ImageBitmap }>) => {
  const { frame } = e.data;
  if (!canvas || canvas.width !== frame.width || canvas.height !== frame.height)
    canvas = new OffscreenCanvas(frame.width, frame.height);
  const context = canvas.getContext('2d', { willReadFrequently: true })!;
  context.drawImage(frame, 0, 0);
  frame.close();
  const image = context.getImageData(0, 0, canvas.width, canvas.height);
  // A code on a screen is dark on light; the inverted pass would only double the work.
  const code = jsQR(image.data, image.width, image.height, { inversionAttempts: 'dontInvert' });
  self.postMessage(code ? code.data : null);
};
