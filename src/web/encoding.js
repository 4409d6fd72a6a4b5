// PNG encoding of a canvas, in a worker so that the page stays responsive meanwhile; where no
// worker can be had, the page encodes it itself, after a frame.
let encoder = null;  // the worker; false once it has failed
let nextJob = 1;
const encoding = new Map();

const onThread = async (canvas, bytes) => {
  const blob = canvas.convertToBlob
    ? await canvas.convertToBlob({ type: 'image/png' })
    : await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  // A canvas the browser could not hold encodes as nothing.
  if (!blob || !blob.size) {
    throw new Error(`the browser could not encode a picture of ${canvas.width} by ${canvas.height} pixels`);
  }
  if (bytes) return new Uint8Array(await blob.arrayBuffer());
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
};

const afterAFrame = () => new Promise((resolve) => {
  // A hidden page draws no frames: it waits a moment instead.
  const timer = setTimeout(resolve, 100);
  requestAnimationFrame(() => setTimeout(() => {
    clearTimeout(timer);
    resolve();
  }, 0));
});

const withoutWorker = async (canvas, bytes) => {
  await afterAFrame();
  return onThread(canvas, bytes);
};

function startEncoder() {
  try {
    encoder = new Worker('encoder.js');
  } catch {
    encoder = false;
    return;
  }
  encoder.onmessage = ({ data: { job, result, error } }) => {
    const waiting = encoding.get(job);
    encoding.delete(job);
    if (result) waiting.resolve(result instanceof ArrayBuffer ? new Uint8Array(result) : result);
    else waiting.reject(new Error(error));
  };
  encoder.onerror = (event) => {
    event.preventDefault();
    encoder.terminate();
    encoder = false;
    for (const waiting of encoding.values()) {
      withoutWorker(waiting.canvas, waiting.bytes).then(waiting.resolve, waiting.reject);
    }
    encoding.clear();
  };
}

// Starts the worker, and with it the encoder's module, ahead of the first picture.
export function prepareEncoder() {
  if (encoder === null) startEncoder();
}

// The canvas (a canvas element or an OffscreenCanvas) as PNG: its bytes in a Uint8Array when
// `bytes` is set, a data URI otherwise.
export async function encodePng(canvas, { bytes = false } = {}) {
  if (encoder === null) startEncoder();
  if (!encoder) return withoutWorker(canvas, bytes);
  const bitmap = await createImageBitmap(canvas);
  return new Promise((resolve, reject) => {
    const job = nextJob;
    nextJob += 1;
    encoding.set(job, { resolve, reject, canvas, bytes });
    encoder.postMessage({ job, bitmap, bytes }, [bitmap]);
  });
}
