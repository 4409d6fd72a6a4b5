// PNG pictures made in node for the page tests and benchmarks: every pixel tells where it is.
import { deflateSync, inflateSync } from 'node:zlib';

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

// One PNG chunk: length, type, data and the CRC over type and data.
export function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// The colour of pixel (x, y): red x mod 256, green y mod 256, blue the high bits of both.
export function gradientAt(x, y) {
  return [x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)];
}

// An opaque RGB PNG without colour-space chunks, so a canvas reads back exactly its bytes.
export function gradientPng(width, height) {
  const row = width * 3 + 1;
  const raw = Buffer.alloc(row * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const [r, g, b] = gradientAt(x, y);
      const at = y * row + 1 + x * 3;
      raw[at] = r;
      raw[at + 1] = g;
      raw[at + 2] = b;
    }
  }
  return pngOf(raw, width, height, 1);
}

// Filtered rows of 8-bit RGB as a PNG data URI.
function pngOf(raw, width, height, level) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

// A picture that compresses like a screenshot of a desktop: flat panels, title bars and lines of
// small dark marks like text, on a light background.
export function desktopPng(width, height) {
  const row = width * 3 + 1;
  const raw = Buffer.alloc(row * height);
  let seed = 7;
  const random = () => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return seed / 4294967296;
  };
  const panels = [];
  for (let i = 0; i < 12; i++) {
    const w = 300 + Math.floor(random() * (width / 3));
    const h = 200 + Math.floor(random() * (height / 3));
    panels.push({ x: Math.floor(random() * (width - w)), y: Math.floor(random() * (height - h)), w, h,
      shade: 200 + Math.floor(random() * 55), words: Array.from({ length: 64 }, () => random()) });
  }
  for (let y = 0; y < height; y++) {
    const at = y * row;
    for (let x = 0; x < width; x++) {
      let c = [236, 239, 243];
      for (const p of panels) {
        if (x < p.x || x >= p.x + p.w || y < p.y || y >= p.y + p.h) continue;
        const ly = y - p.y;
        const lx = x - p.x;
        if (ly < 28) c = [40, 44, 52];
        else if (ly % 22 > 6 && ly % 22 < 17 && lx > 12 && lx < p.w - 12
          && p.words[(Math.floor(lx / 9) + Math.floor(ly / 22) * 7) % 64] > 0.3 && lx % 9 < 6) c = [30, 32, 36];
        else c = [p.shade, p.shade, p.shade];
      }
      raw[at + 1 + x * 3] = c[0];
      raw[at + 2 + x * 3] = c[1];
      raw[at + 3 + x * 3] = c[2];
    }
  }
  return pngOf(raw, width, height, 6);
}

// The pixels of an 8-bit, non-interlaced RGBA or RGB PNG file as RGBA rows, read the long way
// (every chunk's CRC checked, every filter undone) so that a test trusts no browser to read what
// the page wrote. zlib checks the stream's own checksum. Throws on anything else.
export function readPng(file) {
  assertSignature(file);
  let at = 8;
  let header = null;
  const data = [];
  let ended = false;
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('ascii', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (file.readUInt32BE(at + 8 + length) !== crc32(file.subarray(at + 4, at + 8 + length))) {
      throw new Error(`the ${type} chunk's CRC is wrong`);
    }
    if (type === 'IHDR') header = body;
    else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') ended = true;
    at += 12 + length;
  }
  if (!header || !ended) throw new Error('no header or no end');
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const channels = { 6: 4, 2: 3 }[header[9]];
  if (header[8] !== 8 || !channels || header[12] !== 0) throw new Error('not 8-bit RGB(A) without interlacing');
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length !== (stride + 1) * height) throw new Error(`${raw.length} bytes of rows, not ${(stride + 1) * height}`);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      if (predicted === undefined) throw new Error(`row ${y} has filter ${filter}`);
      rows[y * stride + i] = (raw[y * (stride + 1) + 1 + i] + predicted) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let p = 0; p < width * height; p++) rows.copy(rgba, p * 4, p * channels, p * channels + channels);
  return { width, height, rgba };
}

function assertSignature(file) {
  if (!file.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) {
    throw new Error('not a PNG file');
  }
}
