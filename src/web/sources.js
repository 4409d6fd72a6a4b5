// The pictures the layers name by number: each one's text, the address it is shown from, and
// its decoded pixels once something asks for them. A base64 picture is shown from a blob of its
// bytes, since an image element given a data URI of megabytes reads it on the page's thread.
import { whenIdle } from './idle.js';

// A data URI's bytes in a blob; null for text that is not a base64 data URI.
function blobOfText(text) {
  const match = /^data:([^;,]*);base64,/.exec(text.slice(0, 200));
  if (!match) return null;
  const binary = atob(text.slice(match[0].length));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return new Blob([bytes], { type: match[1] });
}

// Decoded by an image element, which forgives damage (a bad checksum, a short last chunk) that
// decoding to a bitmap refuses, so that what the screen shows can be cut. The element itself is
// the picture then: a bitmap of a damaged picture cannot be made either.
async function bitmapOfAddress(address) {
  const image = new Image();
  image.src = address;
  await image.decode();
  return image;
}

// The decoded pixels of a picture given by its text: a bitmap, or an image element where the
// picture is damaged.
export async function bitmapOfText(text) {
  const blob = blobOfText(text);
  if (blob) return createImageBitmap(blob).catch(() => bitmapOfAddress(text));
  return bitmapOfAddress(text);
}

// Each picture's text by number. A picture that came as bytes has its text read from the editor
// only when something asks for it, once: opening a document with a screenshot need not make a
// string of its megabytes.
function textsOf() {
  const known = new Map();
  const readers = new Map();
  const texts = {
    define(token, text, read) {
      if (text === null) readers.set(token, read);
      else known.set(token, text);
    },
    delete(token) {
      known.delete(token);
      readers.delete(token);
    },
    has: (token) => known.has(token) || readers.has(token),
    get(token) {
      const read = readers.get(token);
      if (read) {
        readers.delete(token);
        const text = read();
        if (text !== null) known.set(token, text);
      }
      return known.get(token);
    },
    * [Symbol.iterator]() {
      for (const token of [...known.keys(), ...readers.keys()]) {
        const text = texts.get(token);
        if (text !== undefined) yield [token, text];
      }
    },
  };
  return texts;
}

// `bytes`, when given, is a view of the editor's memory: it is copied before anything else runs.
// `text` is null then, and `read` gives it when asked.
export function pictureSources() {
  const texts = textsOf();
  const shown = new Map();
  const blobs = new Map();
  const bitmaps = new Map();
  // Bitmaps decoded ahead, or null where the blob would not decode to one.
  const ahead = new Map();
  const sources = {
    texts,
    // What an image element's href is set to, by number.
    shown,
    define(token, text, bytes, type, read) {
      texts.define(token, text, read);
      if (bytes) {
        const blob = new Blob([bytes], { type });
        blobs.set(token, blob);
        shown.set(token, URL.createObjectURL(blob));
        // Decoded ahead, away from the page's thread: the first export, crop or redaction of a
        // screenshot then starts from its pixels instead of waiting a tenth of a second for them.
        whenIdle(() => {
          if (blobs.get(token) === blob && !bitmaps.has(token) && !ahead.has(token)) {
            ahead.set(token, createImageBitmap(blob).catch(() => null));
          }
        });
      } else {
        shown.set(token, text);
      }
    },
    drop(token) {
      if (blobs.has(token)) URL.revokeObjectURL(shown.get(token));
      for (const bitmap of [bitmaps.get(token), ahead.get(token)]) {
        if (bitmap) bitmap.then((b) => b && b.close && b.close(), () => {});
      }
      for (const held of [texts, shown, blobs, bitmaps, ahead]) held.delete(token);
    },
    // The picture's pixels, decoded once and away from the page's thread where it has a blob.
    bitmap(token) {
      if (!bitmaps.has(token)) {
        const blob = blobs.get(token);
        if (!blob && !texts.has(token)) return Promise.reject(new Error(`no picture ${token}`));
        const address = shown.get(token);
        const first = ahead.get(token) || (blob && createImageBitmap(blob).catch(() => null));
        ahead.delete(token);
        const decoded = blob
          ? first.then((bitmap) => bitmap || bitmapOfAddress(address))
          : bitmapOfText(texts.get(token));
        decoded.catch(() => {});
        bitmaps.set(token, decoded);
      }
      return bitmaps.get(token);
    },
  };
  return sources;
}
