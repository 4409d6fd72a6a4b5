// How fast the page crops a 3840 by 2160 screenshot (from the crop's release until the cropped
// document is committed and drawn), opens the text caret, and handles one keystroke in it.
// Prints medians; never fails.
// Usage: node bench/browser/text_crop.mjs [page folder]   (default build/wasm/page)
import { spawn } from 'node:child_process';
import path from 'node:path';

import { desktopPng, gradientPng } from '../../tests/browser/png.mjs';
import { launch } from '../../tests/browser/support.mjs';

import { freePort, median } from './heavy_document.mjs';

const CROPS = 9;
const CARETS = 60;
const KEYS = 200;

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

  const pictures = { desktop: desktopPng(3840, 2160), noise: gradientPng(3840, 2160) };
  const crops = {};
  for (const [name, picture, rect] of [
    ['desktop-like to 400 x 300', 'desktop', { x: 100, y: 50, width: 400, height: 300 }],
    ['desktop-like to 1920 x 1080', 'desktop', { x: 960, y: 540, width: 1920, height: 1080 }],
    ['desktop-like to 3800 x 2100', 'desktop', { x: 20, y: 30, width: 3800, height: 2100 }],
    ['incompressible to 400 x 300', 'noise', { x: 100, y: 50, width: 400, height: 300 }],
  ]) {
    const source = pictures[picture];
    crops[name] = await page.evaluate(async ([src, r, rounds]) => {
      const times = [];
      const pageRect = document.getElementById('page');
      for (let i = 0; i < rounds; i++) {
        nestrel.state.doc = {
          space: { width: 3840, height: 2160 },
          scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width: 3840, height: 2160, source: src }],
        };
        nestrel.actions['zoom-fit']();
        await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        // Committed is when the repaint gives the page rectangle the cropped space.
        const committed = new Promise((done) => {
          const watch = new MutationObserver(() => {
            if (pageRect.getAttribute('width') === String(r.width)) {
              watch.disconnect();
              done(performance.now());
            }
          });
          watch.observe(pageRect, { attributes: true });
        });
        const t0 = performance.now();
        nestrelHooks.crop(r.x, r.y, r.width, r.height);
        times.push((await committed) - t0);
      }
      return times;
    }, [source, rect, CROPS]);
  }

  const caret = await page.evaluate(async ([carets, keys]) => {
    nestrel.state.doc = { scene: [] };
    nestrel.actions['zoom-fit']();
    const open = [];
    for (let i = 0; i < carets; i++) {
      const t0 = performance.now();
      nestrelHooks.openText(100 + i, 200);
      open.push(performance.now() - t0);
    }
    const field = document.querySelector('.text-caret');
    const key = [];
    for (let i = 0; i < keys; i++) {
      const letter = i % 40 === 39 ? 'Enter' : 'a';
      const t0 = performance.now();
      field.dispatchEvent(new KeyboardEvent('keydown', { key: letter, bubbles: true, cancelable: true }));
      field.value += letter === 'Enter' ? '\n' : letter;
      field.dispatchEvent(new InputEvent('input', { bubbles: true }));
      key.push(performance.now() - t0);
    }
    const finish = performance.now();
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    return { open, key, finish: performance.now() - finish, lines: nestrel.state.doc.scene.length };
  }, [CARETS, KEYS]);

  for (const [name, source] of Object.entries(pictures)) {
    console.log(`3840 x 2160 ${name} PNG: ${(source.length / 1e6).toFixed(1)} MB as a data URI`);
  }
  for (const [name, times] of Object.entries(crops)) {
    console.log(`crop 3840 x 2160 ${name}, release to committed: median ${median(times).toFixed(1)} ms`
      + ` (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)}, ${times.length} runs)`);
  }
  console.log(`caret open: median ${median(caret.open).toFixed(3)} ms (${caret.open.length} runs)`);
  console.log(`caret keystroke (key, text, resize): median ${median(caret.key).toFixed(3)} ms`
    + ` (max ${Math.max(...caret.key).toFixed(3)}, ${caret.key.length} keys)`);
  console.log(`caret finish of ${KEYS} characters: ${caret.finish.toFixed(2)} ms`);
} finally {
  await browser.close();
  server.kill();
}
