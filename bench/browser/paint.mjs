// How fast the page repaints a heavy document: 1000 annotations over a 12 MB screenshot.
// Prints the median time of paint() (unchanged, and after one annotation moved), of one pan step
// and of one zoom step, and checks that moving an annotation leaves the picture's DOM node alone.
// Usage: node bench/browser/paint.mjs [page folder]   (default build/wasm/page)
// Not part of the test run: figures vary with the machine and never fail.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import path from 'node:path';
import { deflateSync } from 'node:zlib';

import { launch } from '../../tests/browser/support.mjs';

const ROUNDS = 60;

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// A PNG of noise, stored rather than compressed, so that its data URI is about 12 MB like a
// large screenshot's.
function screenshot(width, height) {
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

// 1000 annotations of every kind the tools make, spread over the picture.
function annotations(width, height) {
  const styles = {
    's-line': { stroke: { paint: '#e5484d', width: 3, cap: 'round', join: 'round' } },
    's-box': { stroke: { paint: '#0091ff', width: 4, cap: 'butt', join: 'miter' } },
    's-mark': { stroke: { paint: '#ffb224', width: 18, cap: 'round', join: 'round', opacity: 0.35 } },
    's-head': { fill: { paint: '#e5484d' } },
    's-text': { fill: { paint: '#11181c' } },
  };
  const scene = [];
  let id = 2;
  for (let i = 0; i < 1000; i++) {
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

function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

const folder = path.resolve(process.argv[2] || 'build/wasm/page');
const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
  '--directory', folder], { stdio: 'ignore' });
const browser = await launch({ viewport: { width: 1600, height: 1000 } });
try {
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

  const width = 2200;
  const height = 1360;
  const source = screenshot(width, height);
  const { styles, scene, nextId } = annotations(width, height);
  const doc = {
    title: 'Benchmark', space: { width, height }, styles, nextId,
    scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width, height, source }, ...scene],
  };
  const setup = await page.evaluate((d) => {
    const t0 = performance.now();
    nestrel.state.doc = d;
    const t1 = performance.now();
    nestrel.actions['zoom-fit']();
    const t2 = performance.now();
    return { handIn: t1 - t0, firstPaint: t2 - t1 };
  }, doc);

  const figures = await page.evaluate(async (rounds) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const wheel = (dy, ctrlKey) => new WheelEvent('wheel', {
      deltaY: dy, deltaX: dy / 2, clientX: box.left + box.width / 2,
      clientY: box.top + box.height / 2, ctrlKey, bubbles: true, cancelable: true,
    });
    const out = { unchanged: [], moved: [], pan: [], panFrame: [], zoom: [], zoomFrame: [] };
    await frame();
    for (let i = 0; i < rounds; i++) {
      const t0 = performance.now();
      nestrel.paint();
      out.unchanged.push(performance.now() - t0);
    }
    const image = document.querySelector('#art image');
    const doc = nestrel.state.doc;
    let imageKept = true;
    for (let i = 0; i < rounds; i++) {
      doc.scene[499].x += 5;  // a rectangle
      nestrel.state.doc = doc;
      const t0 = performance.now();
      nestrel.paint();
      out.moved.push(performance.now() - t0);
      imageKept = imageKept && document.querySelector('#art image') === image;
    }
    for (let i = 0; i < rounds; i++) {
      await frame();
      const t0 = performance.now();
      canvas.dispatchEvent(wheel(i % 2 ? 30 : -30, false));
      out.pan.push(performance.now() - t0);
      await frame();
      out.panFrame.push(performance.now() - t0);
    }
    for (let i = 0; i < rounds; i++) {
      await frame();
      const t0 = performance.now();
      canvas.dispatchEvent(wheel(i % 2 ? 20 : -20, true));
      out.zoom.push(performance.now() - t0);
      await frame();
      out.zoomFrame.push(performance.now() - t0);
    }
    return {
      ...out,
      imageKept,
      movedX: document.querySelector(`#art [data-id="${doc.scene[499].id}"]`).getAttribute('x'),
      artNodes: document.querySelectorAll('#art *').length,
      hitNodes: document.querySelectorAll('#hit *').length,
      sourceLength: image.getAttribute('href').length,
    };
  }, ROUNDS);

  const ms = (x) => `${x.toFixed(2)} ms`;
  console.log(`document: 1000 annotations (${figures.artNodes} art and ${figures.hitNodes} hit ` +
    `elements) over a ${(figures.sourceLength / 1e6).toFixed(1)} MB data URI`);
  console.log(`hand the document in through nestrel.state.doc: ${ms(setup.handIn)}`);
  console.log(`first paint (fit), every element created:      ${ms(setup.firstPaint)}`);
  console.log(`median of ${ROUNDS} rounds:`);
  console.log(`  paint(), nothing changed:                     ${ms(median(figures.unchanged))}`);
  console.log(`  paint(), one annotation moved:                ${ms(median(figures.moved))}`);
  console.log(`  pan step (wheel event to DOM updated):        ${ms(median(figures.pan))}`);
  console.log(`  pan step to the next frame drawn:             ${ms(median(figures.panFrame))}`);
  console.log(`  zoom step (wheel event to DOM updated):       ${ms(median(figures.zoom))}`);
  console.log(`  zoom step to the next frame drawn:            ${ms(median(figures.zoomFrame))}`);
  console.log(`the picture's image element after ${ROUNDS} moves: ` +
    `${figures.imageKept ? 'the same DOM node' : 'RE-CREATED'} (moved annotation at x ${figures.movedX})`);
} finally {
  await browser.close();
  server.kill();
}
