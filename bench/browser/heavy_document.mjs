// The heavy document the page benchmarks share: 1000 annotations of every kind the tools make
// over a 12 MB screenshot, and the page served from a folder in a fresh Chromium.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import path from 'node:path';
import { deflateSync } from 'node:zlib';

import { chunk } from '../../tests/browser/png.mjs';
import { launch } from '../../tests/browser/support.mjs';

// A PNG of noise, stored rather than compressed, so that its data URI is about 12 MB like a
// large screenshot's.
export function screenshot(width, height) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  let seed = 12345;
  for (let i = 0; i < raw.length; i++) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    raw[i] = i % (width * 3 + 1) === 0 ? 0 : seed >>> 24;
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 0 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

// `count` annotations of every kind the tools make, spread over the picture.
export function annotations(width, height, count = 1000) {
  const styles = {
    's-line': { stroke: { paint: '#e5484d', width: 3, cap: 'round', join: 'round' } },
    's-box': { stroke: { paint: '#0091ff', width: 4, cap: 'butt', join: 'miter' } },
    's-mark': { stroke: { paint: '#ffb224', width: 18, cap: 'round', join: 'round', opacity: 0.35 } },
    's-head': { fill: { paint: '#e5484d' } },
    's-text': { fill: { paint: '#11181c' } },
  };
  const scene = [];
  let id = 2;
  for (let i = 0; i < count; i++) {
    const x = (i * 97) % (width - 200);
    const y = (i * 61) % (height - 120);
    const a = `a${id++}`;
    switch (i % 6) {
      case 0:
        scene.push({ role: 'rect', id: a, x, y, width: 120, height: 60, style: 's-box' });
        break;
      case 1:
        scene.push({ role: 'ellipse', id: a, cx: x + 50, cy: y + 30, rx: 50, ry: 30, style: 's-box' });
        break;
      case 2:
        scene.push({ role: 'line', id: a, x1: x, y1: y, x2: x + 150, y2: y + 80, style: 's-line' });
        break;
      case 3: {
        const coords = [x, y];
        const ops = ['move'];
        for (let k = 1; k <= 12; k++) {
          ops.push('cubic');
          coords.push(x + k * 10 - 5, y + 8, x + k * 10 - 3, y - 8, x + k * 10, y + (k % 2) * 6);
        }
        scene.push({ role: 'path', id: a, ops, coords, style: i % 12 === 3 ? 's-mark' : 's-line' });
        break;
      }
      case 4:
        scene.push({ role: 'group', id: a, children: [
          { role: 'line', id: `a${id++}`, x1: x, y1: y + 100, x2: x + 140, y2: y + 10, style: 's-line' },
          { role: 'polygon', id: `a${id++}`, points: [{ x: x + 150, y }, { x: x + 130, y: y + 4 },
            { x: x + 140, y: y + 20 }], style: 's-head' },
        ] });
        break;
      default:
        scene.push({ role: 'text', id: a, x, y: y + 20, content: `note ${i}`, font: ['sans'],
          size: 18, styled: 's-text' });
    }
  }
  return { styles, scene, nextId: id };
}

export function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

// The picture's size in document units.
export const WIDTH = 2200;
export const HEIGHT = 1360;

// The document record handed to nestrel.state.doc: the screenshot as backdrop, then the marks.
export function heavyDocument() {
  const source = screenshot(WIDTH, HEIGHT);
  const { styles, scene, nextId } = annotations(WIDTH, HEIGHT);
  return {
    title: 'Benchmark', space: { width: WIDTH, height: HEIGHT }, styles, nextId,
    scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width: WIDTH, height: HEIGHT, source }, ...scene],
  };
}

// Serves the page folder (default build/wasm/page) and opens it in Chromium; close() ends both.
export async function openPage(folderArg) {
  const folder = path.resolve(folderArg || 'build/wasm/page');
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
    '--directory', folder], { stdio: 'ignore' });
  const browser = await launch({ viewport: { width: 1600, height: 1000 } });
  const page = await browser.context.newPage();
  for (let i = 0; i < 100; i++) {
    try {
      await page.goto(`http://127.0.0.1:${port}/`);
      break;
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  await page.waitForFunction(() => window.nestrel && document.getElementById('vocab').textContent);
  return {
    page,
    async close() {
      await browser.close();
      server.kill();
    },
  };
}
