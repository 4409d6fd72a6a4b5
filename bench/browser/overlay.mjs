// How fast the region overlay is at 3840 by 2160 with a fake shell that answers at once: from
// the page's start to the picker accepting input and to the picture painted, and from a pointer
// move to the selection repainted (moving it, and pulling a grip).
// Usage: node bench/browser/overlay.mjs [page folder]   (default build/wasm/page)
// Not part of the test run: figures vary with the machine and never fail. The shell's own share
// (the capture, the window, the picture crossing the channel) is measured on the shell's side.
import { spawn } from 'node:child_process';
import path from 'node:path';

import { desktopPng, fakeHost } from '../../tests/browser/picture.mjs';
import { launch } from '../../tests/browser/support.mjs';

import { freePort, median } from './heavy_document.mjs';

const WIDTH = 3840;
const HEIGHT = 2160;
const STARTS = 12;
const ms = (x) => `${x.toFixed(1)} ms`;
const MOVES = 120;

const folder = path.resolve(process.argv[2] || 'build/wasm/page');
const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
  '--directory', folder], { stdio: 'ignore' });
const browser = await launch({ viewport: { width: WIDTH, height: HEIGHT } });
try {
  const windows = [];
  for (let i = 0; i < 40; i++) {
    windows.push({ x: (i * 173) % 3000, y: (i * 97) % 1600, width: 700 + (i % 5) * 60,
      height: 480 + (i % 3) * 50 });
  }
  // A fast-compressed picture, as a capture path that favours speed would make.
  const png = desktopPng(WIDTH, HEIGHT, windows, { level: 1 });
  const host = { desktop: { png, width: WIDTH, height: HEIGHT }, windows };
  const url = `http://127.0.0.1:${port}/overlay.html`;

  const ready = [];
  const painted = [];
  let page = null;
  for (let i = 0; i < STARTS; i++) {
    if (page) await page.close();
    page = await browser.context.newPage();
    await fakeHost(page, host);
    for (let k = 0; k < 100; k++) {
      try {
        await page.goto(url);
        break;
      } catch {
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    await page.waitForFunction(
      () => performance.getEntriesByName('nestrel-overlay-painted').length, null,
      { timeout: 60000 });
    const marks = await page.evaluate(() => ({
      ready: performance.getEntriesByName('nestrel-overlay-ready')[0].startTime,
      painted: performance.getEntriesByName('nestrel-overlay-painted')[0].startTime,
    }));
    // The first load fills the browser's caches; the window opens on a warm program.
    if (i > 0) {
      ready.push(marks.ready);
      painted.push(marks.painted);
    }
  }

  // A selection to work on, then a gesture held by a real press, and moves dispatched one per
  // frame: from the move's start to the end of the frame that drew it.
  await page.mouse.move(1000, 600);
  await page.mouse.down();
  await page.mouse.move(2200, 1400, { steps: 5 });
  await page.mouse.up();
  const repaint = async (press) => {
    await page.mouse.move(press.x, press.y);
    await page.mouse.down();
    const times = await page.evaluate((rounds) => new Promise((resolve) => {
      const out = [];
      const channel = new MessageChannel();
      let started = 0;
      let i = 0;
      const step = () => {
        started = performance.now();
        window.dispatchEvent(new PointerEvent('pointermove', {
          clientX: 1600 + (i % 2) * 37, clientY: 1000 + (i % 3) * 23, bubbles: true,
        }));
        // Rendering runs right after this frame's callbacks; the message comes after it.
        channel.port2.postMessage(0);
      };
      channel.port1.onmessage = () => {
        out.push(performance.now() - started);
        if (++i === rounds) resolve(out);
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    }), MOVES);
    await page.mouse.up();
    return times;
  };
  const moving = await repaint({ x: 1600, y: 1000 });
  const box = await page.locator('#hole').boundingBox();
  const pulling = await repaint({ x: box.x + box.width - 0.5, y: box.y + box.height - 0.5 });

  console.log(`overlay at ${WIDTH}x${HEIGHT}, picture ${(png.length / 1e6).toFixed(1)} MB of base64, ` +
    `${windows.length} windows; median of ${STARTS - 1} warm starts:`);
  console.log(`  page start to the picker accepting input:   ${ms(median(ready))}`);
  console.log(`  page start to the picture painted:          ${ms(median(painted))}`);
  console.log(`median of ${MOVES} pointer moves, to the selection repainted:`);
  console.log(`  moving the selection:                       ${ms(median(moving))}`);
  console.log(`  pulling a grip:                             ${ms(median(pulling))}`);
} finally {
  await browser.close();
  server.kill();
}
