// Encodes a picture as PNG away from the page's thread, so that the page stays responsive, and
// shows a redaction at once, while a whole screenshot is written again. Answers with the bytes,
// or with a data URI when no bytes were asked for. The pixels go to the PNG module's encoder; the
// browser's own is kept for a worker that cannot start the module.
let quick = null;
let quickReady;

// Chromium first runs a module through its baseline compiler and optimises what then runs hot:
// the first screenshot written would take three times as long as the next. A small picture
// written a few times while the page is idle makes the encoder hot before anyone exports.
function warmUp(module) {
  const side = 256;
  const at = module._malloc(side * side * 4);
  if (!at) return;
  const pixels = module.HEAPU8.subarray(at, at + side * side * 4);
  // Flat rows, repeated rows and rows that never repeat, as a screenshot has all three.
  let seed = 1;
  for (let i = 0; i < pixels.length; i += 1) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    pixels[i] = (i >> 12) % 3 === 0 ? seed >>> 24 : (i >> 12) % 3 === 1 ? (i >> 2) & 255 : 200;
  }
  for (let k = 0; k < 4; k += 1) module.encode(at, side, side);
  module._free(at);
}

try {
  importScripts('nestrel-png.js');
  quickReady = createNestrelPng().then((module) => {
    warmUp(module);
    quick = module;
  }, () => {});
} catch {
  quickReady = Promise.resolve();
}

function withModule(context, width, height) {
  const { data } = context.getImageData(0, 0, width, height);
  const at = quick._malloc(data.length);
  if (!at) throw new Error(`the browser could not hold a picture of ${width} by ${height} pixels`);
  let file;
  try {
    quick.HEAPU8.set(data, at);
    file = quick.encode(at, width, height);
  } finally {
    quick._free(at);
  }
  if (typeof file === 'string') throw new Error(file);
  return file;
}

async function withBrowser(canvas) {
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  if (!blob || !blob.size) {
    throw new Error(`the browser could not encode a picture of ${canvas.width} by ${canvas.height} pixels`);
  }
  return new Uint8Array(await blob.arrayBuffer());
}

onmessage = async ({ data: { job, bitmap, bytes } }) => {
  try {
    const { width, height } = bitmap;
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    if (!context) throw new Error('the browser gave no canvas to draw on');
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    await quickReady;
    const file = quick ? withModule(context, width, height) : await withBrowser(canvas);
    if (bytes) {
      postMessage({ job, result: file.buffer }, [file.buffer]);
    } else {
      postMessage({ job, result: new FileReaderSync().readAsDataURL(new Blob([file], { type: 'image/png' })) });
    }
  } catch (error) {
    postMessage({ job, error: error && error.message ? error.message : String(error) });
  }
};
