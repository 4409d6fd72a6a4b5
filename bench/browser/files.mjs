// How fast files go in and out of the page: a 12 MB .tolv opened (by a drop) to its first
// paint, a 1920 by 1080 screenshot with 200 marks exported as PNG (the first export and the median), and a 5 MB SVG of 20,000
// paths imported by the page's DOMParser and converted (to the message, and to the frame drawn).
// Prints medians; never fails.
// Usage: node bench/browser/files.mjs [page folder]   (default build/wasm/page)
import { spawn } from 'node:child_process';
import path from 'node:path';

import { launch } from '../../tests/browser/support.mjs';

import { annotations, freePort, median, screenshot } from './heavy_document.mjs';

const folder = path.resolve(process.argv[2] || 'build/wasm/page');
const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
  '--directory', folder], { stdio: 'ignore' });
const browser = await launch({ viewport: { width: 1600, height: 1000 } });

// Drops a file and waits for the message and two frames: the document is on screen.
const DROP = async ([text, name, type, expected]) => {
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const message = document.getElementById('message');
  message.textContent = '';
  const transfer = new DataTransfer();
  transfer.items.add(new File([text], name, { type }));
  const t0 = performance.now();
  document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  while (!message.textContent) await new Promise((r) => setTimeout(r, 1));
  const toMessage = performance.now() - t0;
  const said = message.textContent;
  await frame();
  return { ms: performance.now() - t0, toMessage, said, ok: said.startsWith(expected) };
};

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
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

  // 1. A 12 MB document.
  {
    const width = 2200;
    const height = 1360;
    const { styles, scene, nextId } = annotations(width, height, 200);
    const doc = { title: 'Big', space: { width, height }, styles, nextId,
      scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width, height, source: screenshot(width, height) }, ...scene] };
    const text = await page.evaluate((d) => { nestrel.state.doc = d; return nestrel.text(); }, doc);
    const runs = [];
    for (let i = 0; i < 7; i++) runs.push(await page.evaluate(DROP, [text, 'big.tolv', '', 'opened big.tolv']));
    console.log(`open a ${(text.length / 1e6).toFixed(1)} MB .tolv to first paint: median ${median(runs.map((r) => r.ms)).toFixed(0)} ms`
      + ` (runs ${runs.map((r) => r.ms.toFixed(0)).join(', ')}; ${runs.every((r) => r.ok) ? 'all opened' : runs[0].said})`);
  }

  // 2. PNG export of a screenshot with 200 marks.
  {
    const width = 1920;
    const height = 1080;
    const { styles, scene, nextId } = annotations(width, height, 200);
    const doc = { title: 'Shot', space: { width, height }, styles, nextId,
      scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width, height, source: screenshot(width, height) }, ...scene] };
    // On screen, as the screenshot a person exports is: its decoded pixels are the page's already.
    await page.evaluate((d) => { nestrel.state.doc = d; nestrel.paint(); }, doc);
    await page.waitForFunction(() => document.querySelector('#art image'));
    await page.waitForTimeout(500);
    const runs = await page.evaluate(async () => {
      const out = [];
      const click = HTMLAnchorElement.prototype.click;
      for (let i = 0; i < 7; i++) {
        let done;
        const clicked = new Promise((r) => { done = r; });
        HTMLAnchorElement.prototype.click = function () { done(performance.now()); };
        const t0 = performance.now();
        nestrel.actions['export-png']();
        out.push((await clicked) - t0);
      }
      HTMLAnchorElement.prototype.click = click;
      return out;
    });
    console.log(`export 1920x1080 + 200 marks as PNG: first ${runs[0].toFixed(0)} ms, median ${median(runs).toFixed(0)} ms (runs ${runs.map((r) => r.toFixed(0)).join(', ')})`);
  }

  // 3. A 5 MB SVG of 20,000 paths.
  {
    let svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2000 2000">';
    let seed = 7;
    const r = () => { seed = (seed * 1103515245 + 12345) >>> 0; return (seed >>> 8) % 2000; };
    for (let i = 0; i < 20000; i++) {
      svg += `<path d="M${r()} ${r()}C${r()} ${r()} ${r()} ${r()} ${r()} ${r()}C${r()} ${r()} ${r()} ${r()} ${r()} ${r()}S${r()} ${r()} ${r()} ${r()}Q${r()} ${r()} ${r()} ${r()}L${r()} ${r()}L${r()} ${r()}Z" fill="#${(i * 2654435761 >>> 8 & 0xffffff).toString(16).padStart(6, '0')}" stroke="#000" stroke-width="1.5"/>`;
    }
    svg += '</svg>';
    const runs = [];
    for (let i = 0; i < 3; i++) runs.push(await page.evaluate(DROP, [svg, 'paths.svg', 'image/svg+xml', 'converted paths.svg']));
    console.log(`import a ${(svg.length / 1e6).toFixed(1)} MB SVG of 20,000 paths: median ${median(runs.map((r) => r.ms)).toFixed(0)} ms`
      + ` (runs ${runs.map((r) => r.ms.toFixed(0)).join(', ')}; ${runs[0].said})`);
    // The frame after the first import is mostly Chromium rasterising 20,000 filled paths that
    // each cross much of the picture; the time to the message is the page's own part.
    console.log(`  of which to the message: runs ${runs.map((r) => r.toMessage.toFixed(0)).join(', ')} ms`);
  }
} finally {
  await browser.close();
  server.kill();
}
