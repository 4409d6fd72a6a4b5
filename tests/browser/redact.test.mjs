// Redaction in Chromium with the real mouse and keyboard, on a screenshot of rendered text: the
// saved document's picture holds flat blocks and a solid bar where the words were, and Debian's
// tesseract, reading the exported PNG, the clipboard's PNG and the exported SVG at three times
// their size, finds none of the hidden words and every word left in view.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ARTIFACTS, launch, openEditor, PAGE_URL } from './support.mjs';

let browser;
let scratch;
before(async () => {
  browser = await launch({ viewport: { width: 1280, height: 800 } });
  mkdirSync(ARTIFACTS, { recursive: true });
  scratch = mkdtempSync(path.join(tmpdir(), 'nestrel-redact-'));
});
after(async () => {
  await browser?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// Four lines of text; the second and third are the ones to hide.
const LINES = [
  'Welcome back to the dashboard',
  'Password: swordfish',
  'Contact: lovelace@example.org',
  'Invoice total is ready',
];
const SHOWN = ['welcome', 'dashboard', 'invoice', 'ready'];
const HIDDEN = ['password', 'swordfish', 'contact', 'lovelace', 'example'];
// The rectangles over the second and third lines, in picture pixels (one per document unit).
const PIXELATED = { x: 10, y: 80, width: 620, height: 45 };
const SOLID = { x: 10, y: 140, width: 620, height: 45 };
const INK = [0x11, 0x18, 0x1c];

// A screenshot of the lines, black on white, 640 by 260, drawn by the browser itself; it
// becomes the backdrop of the open document.
async function screenshotOfText(page) {
  return page.evaluate((lines) => {
    const canvas = document.createElement('canvas');
    canvas.width = 640;
    canvas.height = 260;
    const g = canvas.getContext('2d');
    g.fillStyle = '#ffffff';
    g.fillRect(0, 0, 640, 260);
    g.fillStyle = '#000000';
    g.font = '28px sans-serif';
    lines.forEach((line, i) => g.fillText(line, 20, 50 + i * 60));
    const source = canvas.toDataURL('image/png');
    nestrel.state.doc = {
      title: 'Account',
      space: { width: 640, height: 260 },
      scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width: 640, height: 260, source }],
    };
    // Zoom 1 with document points on whole pixels, so that a drag is exact.
    const box = document.getElementById('canvas').getBoundingClientRect();
    nestrel.state.view = { x: box.left - Math.floor(box.left) - 20,
      y: box.top - Math.floor(box.top) - 20, scale: 1 };
    nestrel.paint();
    return source;
  }, LINES);
}

async function dragOver(page, rect) {
  const corner = (x, y) => page.evaluate(([px, py]) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const v = nestrel.state.view;
    return { x: box.left + (px - v.x) * v.scale, y: box.top + (py - v.y) * v.scale };
  }, [x, y]);
  const from = await corner(rect.x, rect.y);
  const to = await corner(rect.x + rect.width, rect.y + rect.height);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 5 });
  await page.mouse.up();
}

const undoSteps = (page) => page.evaluate(() => nestrel.state.history.undoSteps);

// What tesseract reads in a picture (PNG bytes, or an SVG file's text) drawn at three times its
// size, lower-cased.
async function read(page, picture, name) {
  const base64 = await page.evaluate(async ([bytes, svg]) => {
    const blob = svg !== null ? new Blob([svg], { type: 'image/svg+xml' })
      : new Blob([new Uint8Array(bytes)], { type: 'image/png' });
    const image = new Image();
    image.src = URL.createObjectURL(blob);
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth * 3;
    canvas.height = image.naturalHeight * 3;
    const g = canvas.getContext('2d');
    g.fillStyle = '#ffffff';
    g.fillRect(0, 0, canvas.width, canvas.height);
    g.drawImage(image, 0, 0, canvas.width, canvas.height);
    return canvas.toDataURL('image/png').slice('data:image/png;base64,'.length);
  }, typeof picture === 'string' ? [null, picture] : [[...picture], null]);
  const file = path.join(scratch, `${name}.png`);
  writeFileSync(file, Buffer.from(base64, 'base64'));
  writeFileSync(path.join(ARTIFACTS, `redact-${name}-x3.png`), Buffer.from(base64, 'base64'));
  return execFileSync('tesseract', [file, 'stdout', '-l', 'eng'], { stdio: ['ignore', 'pipe', 'ignore'] })
    .toString().toLowerCase();
}

function checkReading(text, what) {
  for (const word of SHOWN) assert.ok(text.includes(word), `${what}: "${word}" not read in ${JSON.stringify(text)}`);
  for (const word of HIDDEN) assert.ok(!text.includes(word), `${what}: "${word}" still read in ${JSON.stringify(text)}`);
}

// The backdrop picture's pixels in a rectangle, decoded by the browser from a data URI.
const pixelsIn = (page, uri, rect) => page.evaluate(async ([src, r]) => {
  const image = new Image();
  image.src = src;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const g = canvas.getContext('2d');
  g.drawImage(image, 0, 0);
  return [...g.getImageData(r.x, r.y, r.width, r.height).data];
}, [uri, rect]);

// Where the blocks of a pixelated area start along a length: as many blocks of the side as fit,
// the leftover shared among them.
function edges(length, side) {
  const count = Math.max(1, Math.floor(length / side));
  return Array.from({ length: count + 1 }, (_, i) => Math.floor((i * length) / count));
}

test('a screenshot of text redacted both ways: gone from the saved file, PNG, clipboard and SVG', async () => {
  const origin = new URL(PAGE_URL).origin;
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  const { page, problems } = await openEditor(browser.context, {
    beforeLoad: (p) => p.addInitScript(() => { delete window.showSaveFilePicker; }),
  });
  const original = await screenshotOfText(page);
  assert.equal(await page.getAttribute('#redact', 'disabled'), null, 'a picture enables the tool');

  await page.keyboard.press('b');
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'redact');
  assert.equal(await page.locator('#hint').textContent(),
    'Drag over what must not be shared. Its pixels are replaced for good');
  await dragOver(page, PIXELATED);
  await page.waitForFunction(() => nestrel.state.history.undoSteps === 1);

  // The option: a toggle shown with the tool, pressed and reported so.
  await page.click('#c-ink');
  await page.click('#t-solid');
  assert.equal(await page.getAttribute('#t-solid', 'aria-pressed'), 'true');
  await dragOver(page, SOLID);
  await page.waitForFunction(() => nestrel.state.history.undoSteps === 2);
  assert.equal(await page.locator('#message').textContent(),
    'redacted — what was under it is gone from anything saved, exported or copied');
  await page.screenshot({ path: path.join(ARTIFACTS, 'redact.png') });

  // The saved document: its picture is the redacted one, and the original is nowhere in it.
  const [saved] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
  const tolv = readFileSync(await saved.path(), 'utf8');
  assert.ok(!tolv.includes(original.slice(22, 4000)), 'the original picture is not in the file');
  const backdrop = tolv.match(/data:image\/png;base64,[A-Za-z0-9+/=]+/)[0];
  const blocks = await pixelsIn(page, backdrop, PIXELATED);
  const side = Math.max(12, Math.ceil(Math.min(PIXELATED.width, PIXELATED.height) / 4));
  const columns = edges(PIXELATED.width, side);
  const rows = edges(PIXELATED.height, side);
  let distinct = 0;
  for (let r = 0; r + 1 < rows.length; r += 1) {
    for (let c = 0; c + 1 < columns.length; c += 1) {
      const at = (x, y) => blocks.slice((y * PIXELATED.width + x) * 4, (y * PIXELATED.width + x) * 4 + 4).join();
      const flat = at(columns[c], rows[r]);
      for (let y = rows[r]; y < rows[r + 1]; y += 1) {
        for (let x = columns[c]; x < columns[c + 1]; x += 1) {
          assert.equal(at(x, y), flat, `block ${r},${c} is not flat at ${x},${y}`);
        }
      }
      if (flat !== blocks.slice(0, 4).join()) distinct += 1;
    }
  }
  assert.ok(distinct > 0, 'the blocks are not all one colour');
  const bar = await pixelsIn(page, backdrop, SOLID);
  for (let i = 0; i < bar.length; i += 4) {
    assert.deepEqual(bar.slice(i, i + 4), [...INK, 255], `solid pixel ${i / 4}`);
  }

  // What a recipient sees: the exported PNG, the clipboard's PNG and the exported SVG.
  const [png] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+Shift+E')]);
  checkReading(await read(page, readFileSync(await png.path()), 'export'), 'exported PNG');

  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  await page.keyboard.press('Control+Shift+C');
  await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('copied'));
  const copied = await page.evaluate(async () => {
    const items = await navigator.clipboard.read();
    return [...new Uint8Array(await (await items[0].getType('image/png')).arrayBuffer())];
  });
  checkReading(await read(page, Buffer.from(copied), 'clipboard'), 'copied PNG');

  const [svg] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+e')]);
  const svgText = readFileSync(await svg.path(), 'utf8');
  assert.ok(!svgText.includes(original.slice(22, 4000)), 'the original picture is not in the SVG');
  checkReading(await read(page, svgText, 'svg'), 'exported SVG');

  // The words were there before: undo brings the very picture back, within the session.
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => nestrel.state.doc.scene[0].source), original);
  const [before] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+Shift+E')]);
  const unredacted = await read(page, readFileSync(await before.path()), 'original');
  assert.ok(unredacted.includes('swordfish'), `the original reads ${JSON.stringify(unredacted)}`);
  assert.deepEqual(problems, []);
});

test('without a picture the tool is disabled and says why; off the picture nothing changes', async () => {
  const { page, problems } = await openEditor(browser.context);
  const why = 'redacting needs a picture underneath: capture, open or paste a screenshot first';
  assert.equal(await page.locator('#redact').isDisabled(), true);
  assert.equal(await page.getAttribute('#redact', 'title'), `Redact (b) — ${why}`);
  await page.keyboard.press('b');
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'select');
  assert.equal(await page.locator('#message').textContent(), why);

  await screenshotOfText(page);
  assert.equal(await page.locator('#redact').isDisabled(), false);
  await page.click('#redact');
  // Beside the picture: said, and nothing recorded.
  await dragOver(page, { x: 660, y: 20, width: 80, height: 60 });
  assert.equal(await page.locator('#message').textContent(),
    'there is no picture under that, so nothing was redacted');
  assert.equal(await undoSteps(page), 0);
  assert.equal(await page.locator('#t-solid').count(), 1);
  await page.keyboard.press('v');
  assert.equal(await page.locator('#t-solid').count(), 0, 'the option goes with its tool');
  assert.deepEqual(problems, []);
});
