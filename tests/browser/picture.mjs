// PNG pictures made on the spot for the overlay's tests and benchmarks: a desktop with a few
// windows on it, written as an 8-bit RGB PNG.
import { deflateSync } from 'node:zlib';

import { chunk } from './png.mjs';

// A desktop of width by height pixels: a blue-green gradient with the given windows drawn on it
// as light panels with a dark title strip, back to front. Answers the PNG in base64.
export function desktopPng(width, height, windows = [], { level = 6 } = {}) {
  const stride = width * 3 + 1;
  const raw = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const row = y * stride;
    for (let x = 0; x < width; x++) {
      const at = row + 1 + x * 3;
      raw[at] = 20 + Math.floor((60 * y) / height);
      raw[at + 1] = 70 + Math.floor((90 * x) / width);
      raw[at + 2] = 120 + Math.floor((100 * (x + y)) / (width + height));
    }
  }
  for (const w of [...windows].reverse()) {
    for (let y = Math.max(0, w.y); y < Math.min(height, w.y + w.height); y++) {
      for (let x = Math.max(0, w.x); x < Math.min(width, w.x + w.width); x++) {
        const at = y * stride + 1 + x * 3;
        const title = y < w.y + 28;
        raw[at] = title ? 40 : 236;
        raw[at + 1] = title ? 44 : 238;
        raw[at + 2] = title ? 52 : 242;
      }
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level })),
    chunk('IEND', Buffer.alloc(0)),
  ]).toString('base64');
}

// The shell's side of the overlay, put into a page before it loads: answers the four commands
// from `host` ({desktop: answer or failure text, windows: answer}) and records every command in
// window.__sent as [name, args].
export async function fakeHost(page, host) {
  await page.addInitScript((h) => {
    window.__sent = [];
    const answers = {
      captured_desktop: () => (typeof h.desktop === 'string'
        ? Promise.reject(h.desktop) : Promise.resolve(h.desktop)),
      screen_windows: () => Promise.resolve(h.windows),
      region_chosen: () => Promise.resolve(null),
      region_cancelled: () => Promise.resolve(null),
    };
    Object.defineProperty(window, 'nestrelShell', {
      value: Object.freeze({
        invoke(command, args) {
          window.__sent.push([command, args === undefined ? {} : args]);
          const answer = answers[command];
          return answer ? answer() : Promise.reject(`unknown command ${command}`);
        },
        listen() {
          return () => {};
        },
      }),
    });
  }, host);
}
