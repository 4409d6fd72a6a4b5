// How fast the page redacts and places step markers, with the real mouse in Chromium:
// - redacting 1920 by 1080 of a 3840 by 2160 screenshot of text, pixelated and solid, with the
//   picture held decoded since the tool was armed, and once with nothing held: from the release
//   to the frame showing the rewritten blocks, to the redacted picture committed, and to the
//   frame after that picture has decoded in the art layer;
// - placing a step marker in a document of 1000 marks, from the release to the DOM updated and
//   to the next frame.
// Prints medians; never fails.
// Usage: node bench/browser/redact.mjs [page folder]   (default build/wasm/page)
import { heavyDocument, median, openPage } from './heavy_document.mjs';

const REDACTIONS = 12;
const MARKERS = 40;

// Step markers placed among 1000 marks over a 12 MB screenshot, in a page of their own so that
// the redactions' megabytes do not weigh on them.
async function placeMarkers(folder) {
  const opened = await openPage(folder);
  try {
    const { page } = opened;
    await page.evaluate((d) => {
      nestrel.state.doc = d;
      nestrel.actions['zoom-fit']();
      const canvas = document.getElementById('canvas');
      window.__markers = [];
      let t0 = 0;
      window.addEventListener('pointerup', () => { t0 = performance.now(); }, true);
      canvas.addEventListener('pointerup', () => {
        const dom = performance.now() - t0;
        requestAnimationFrame(() => setTimeout(() => {
          window.__markers.push({ dom, frame: performance.now() - t0 });
        }, 0));
      });
    }, heavyDocument());
    await page.keyboard.press('n');
    for (let i = 0; i < MARKERS; i++) {
      await page.mouse.click(200 + (i % 20) * 60, 300 + Math.floor(i / 20) * 80);
    }
    await page.waitForFunction((n) => window.__markers.length === n, MARKERS);
    return await page.evaluate(() => ({
      times: window.__markers,
      placed: nestrel.state.doc.scene.length,
    }));
  } finally {
    await opened.close();
  }
}

const markers = await placeMarkers(process.argv[2]);
const opened = await openPage(process.argv[2]);
try {
  const { page } = opened;
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));

  // A screenshot of lines of text and coloured panels at 3840 by 2160, drawn by the browser
  // itself, so that it compresses like one (about 3 MB as a data URI).
  const size = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 3840;
    c.height = 2160;
    const g = c.getContext('2d');
    g.fillStyle = '#f4f5f7';
    g.fillRect(0, 0, 3840, 2160);
    const words = 'the quick brown fox jumps over lazy dogs password secret account invoice'.split(' ');
    let seed = 1;
    const random = () => {
      seed = (seed * 1103515245 + 12345) >>> 0;
      return seed / 4294967296;
    };
    for (let i = 0; i < 20; i++) {
      g.fillStyle = `hsl(${i * 18} 60% 50%)`;
      g.fillRect(random() * 3600, random() * 2000, 200, 120);
    }
    g.fillStyle = '#222';
    g.font = '26px sans-serif';
    for (let y = 40; y < 2160; y += 34) {
      let line = '';
      for (let i = 0; i < 40; i++) line += `${words[Math.floor(random() * words.length)]} `;
      g.fillText(line, 20 + (y % 3) * 10, y);
    }
    window.__shot = c.toDataURL('image/png');
    return window.__shot.length;
  });

  // The release is timed from the window's capture listener, which runs before the editor's:
  // to the frame that shows the rewritten blocks over the picture, to the redacted picture
  // committed (the blocks give way to it), and to the frame after that picture has decoded.
  await page.evaluate(() => {
    let t0 = 0;
    window.addEventListener('pointerup', () => { t0 = performance.now(); }, true);
    const nextFrame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    window.__redacted = () => new Promise((resolve) => {
      const art = document.getElementById('art');
      const times = {};
      const watch = new MutationObserver(async () => {
        const patch = art.querySelector('[data-id="redacting"]');
        if (patch && times.shown === undefined) {
          times.shown = 0;
          await nextFrame();
          times.shown = performance.now() - t0;
        } else if (!patch && times.shown !== undefined && times.committed === undefined) {
          watch.disconnect();
          times.committed = performance.now() - t0;
          await art.querySelector('image').decode();
          await nextFrame();
          times.drawn = performance.now() - t0;
          resolve(times);
        }
      });
      watch.observe(art, { subtree: true, attributes: true, childList: true });
    });
  });

  const redact = async (solid, held) => {
    await page.evaluate(([s]) => {
      nestrel.state.doc = {
        space: { width: 3840, height: 2160 },
        scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width: 3840, height: 2160, source: window.__shot }],
      };
      nestrel.state.tool = 'select';
      nestrel.state.solidRedaction = s;
      nestrel.actions['zoom-fit']();
    }, [solid]);
    if (held) {
      // Armed from the bar's key, which has the picture held decoded from then on.
      await page.keyboard.press('b');
      await page.waitForTimeout(1500);
    } else {
      // Armed without a repaint, so that nothing asks for the picture before the release.
      await page.evaluate(() => { nestrel.state.tool = 'redact'; });
    }
    const corner = (x, y) => page.evaluate(([px, py]) => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      const v = nestrel.state.view;
      return { x: box.left + (px - v.x) * v.scale, y: box.top + (py - v.y) * v.scale };
    }, [x, y]);
    const from = await corner(960, 540);
    const to = await corner(2880, 1620);
    const times = [];
    for (let i = 0; i < (held ? REDACTIONS : 1); i++) {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 3 });
      // Watching before the release, so that nothing it does goes unseen.
      await page.evaluate(() => { window.__pending = window.__redacted(); });
      await page.mouse.up();
      times.push(await page.evaluate(() => window.__pending));
    }
    return times;
  };

  const figures = {};
  figures.pixelate = await redact(false, true);
  figures.solid = await redact(true, true);
  figures.cold = await redact(false, false);

  const ms = (x) => `${x.toFixed(1)} ms`;
  const report = (name, times) => {
    const of = (key) => times.map((t) => t[key]);
    console.log(`${name} (${times.length} runs), release to:`);
    console.log(`  the redaction on screen, median ${ms(median(of('shown')))}`
      + ` (max ${ms(Math.max(...of('shown')))})`);
    console.log(`  the redacted picture committed, median ${ms(median(of('committed')))};`
      + ` drawn from it, median ${ms(median(of('drawn')))}`);
  };
  console.log(`3840 x 2160 screenshot of text: ${(size / 1e6).toFixed(1)} MB as a data URI`);
  report('redact 1920 x 1080 pixelated, picture held', figures.pixelate);
  report('redact 1920 x 1080 solid, picture held', figures.solid);
  report('redact 1920 x 1080 pixelated, the picture decoded only at the release', figures.cold);
  const dom = markers.times.map((t) => t.dom);
  const frame = markers.times.map((t) => t.frame);
  console.log(`step marker among 1000 marks: release to DOM updated median ${ms(median(dom))}`
    + ` (max ${ms(Math.max(...dom))}), to the next frame median ${ms(median(frame))}`
    + ` (${dom.length} markers, ${markers.placed} entries after)`);
} finally {
  await opened.close();
}
