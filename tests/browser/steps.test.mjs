// Step markers in Chromium with the real mouse and keyboard: numbering through deleting, undoing
// and reopening the saved file, starting again from the bar's field, moving, scaling and
// recolouring a marker, and the marker in the exported SVG.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ARTIFACTS, launch, openEditor } from './support.mjs';

let browser;
before(async () => {
  browser = await launch({ viewport: { width: 1280, height: 800 } });
  mkdirSync(ARTIFACTS, { recursive: true });
});
after(async () => {
  await browser?.close();
});

const withoutPicker = {
  beforeLoad: (p) => p.addInitScript(() => { delete window.showSaveFilePicker; }),
};

// A fresh editor at zoom 1, document (0, 0) near the canvas's corner.
async function freshEditor(options) {
  const opened = await openEditor(browser.context, options);
  await opened.page.evaluate(() => { nestrel.state.view = { x: -20, y: -20, scale: 1 }; nestrel.paint(); });
  return opened;
}

async function screenAt(page, x, y) {
  return page.evaluate(([dx, dy]) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const v = nestrel.state.view;
    return { x: (dx - v.x) * v.scale + box.left, y: (dy - v.y) * v.scale + box.top };
  }, [x, y]);
}

async function click(page, x, y) {
  const at = await screenAt(page, x, y);
  await page.mouse.click(at.x, at.y);
}

async function drag(page, from, to) {
  const a = await screenAt(page, from.x, from.y);
  const b = await screenAt(page, to.x, to.y);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 6 });
  await page.mouse.up();
}

// The numbers the markers show, in scene order, read from the drawn art layer.
const numbers = (page) => page.evaluate(() => [...document.querySelectorAll('#art > g')]
  .filter((g) => g.querySelector(':scope > ellipse') && g.querySelector(':scope > text'))
  .map((g) => g.querySelector('text').textContent));

test('numbers go on from the highest through delete, undo and reopening the saved file', async () => {
  const { page, problems } = await freshEditor(withoutPicker);
  await page.keyboard.press('n');
  assert.equal(await page.locator('#hint').textContent(),
    'Click to place the next number. Set the number in the bar to start again');
  for (const x of [100, 200, 300]) await click(page, x, 100);
  assert.deepEqual(await numbers(page), ['1', '2', '3']);
  assert.equal(await page.inputValue('#next-step'), '4');
  await page.screenshot({ path: path.join(ARTIFACTS, 'steps.png') });

  // Delete the second: select it, Delete.
  await page.keyboard.press('v');
  await click(page, 200, 100);
  await page.keyboard.press('Delete');
  await page.keyboard.press('n');
  await click(page, 400, 100);
  assert.deepEqual(await numbers(page), ['1', '3', '4']);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await numbers(page), ['1', '3']);

  // Saved and opened again, it goes on from the highest it holds. The chooser is waited for from
  // the start, so that the browser is already handing choosers to the test when Control+O comes.
  const choosing = page.waitForEvent('filechooser');
  const [saved] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
  const text = readFileSync(await saved.path());
  await page.evaluate(() => { nestrel.state.doc = { scene: [] }; nestrel.paint(); });
  const [chooser] = await Promise.all([choosing, page.keyboard.press('Control+o')]);
  await chooser.setFiles({ name: 'steps.tolv', mimeType: '', buffer: text });
  await page.waitForFunction(() => document.getElementById('message').textContent === 'opened steps.tolv');
  await page.evaluate(() => { nestrel.state.view = { x: -20, y: -20, scale: 1 }; nestrel.paint(); });
  await page.keyboard.press('n');
  await click(page, 500, 100);
  assert.deepEqual(await numbers(page), ['1', '3', '4']);
  assert.deepEqual(problems, []);
});

test('the bar\'s field starts numbering again, and a number used twice is said', async () => {
  const { page, problems } = await freshEditor();
  await page.keyboard.press('n');
  for (const x of [100, 200]) await click(page, x, 100);
  await page.fill('#next-step', '1');
  await page.press('#next-step', 'Enter');
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'step', 'typing in the field arms nothing');
  await click(page, 100, 200);
  await click(page, 200, 200);
  assert.deepEqual(await numbers(page), ['1', '2', '1', '2']);
  assert.deepEqual(await page.evaluate(() => {
    const m = document.getElementById('message');
    return [m.textContent, m.className];
  }), ['step 2 is now in the picture more than once', 'warn']);
  assert.equal(await page.inputValue('#next-step'), '3');

  // A number that is no step is refused, and the field shows the next one again.
  await page.fill('#next-step', '0');
  await page.press('#next-step', 'Enter');
  assert.equal(await page.inputValue('#next-step'), '3');
  await page.fill('#next-step', '12');
  await page.press('#next-step', 'Enter');
  await click(page, 300, 200);
  assert.deepEqual((await numbers(page)).slice(-1), ['12']);
  assert.deepEqual(problems, []);
});

test('a marker moves, scales with its number, recolours, and exports as SVG', async () => {
  const { page, problems } = await freshEditor(withoutPicker);
  await page.keyboard.press('n');
  await click(page, 150, 150);
  const marker = () => page.evaluate(() => {
    const g = nestrel.state.doc.scene.at(-1);
    const [circle, text] = g.children;
    return { cx: circle.cx, cy: circle.cy, rx: circle.rx, size: text.size, x: text.x,
      circleStyle: circle.style, textStyle: text.styled, styles: nestrel.state.doc.styles };
  });
  const placed = await marker();
  assert.deepEqual([placed.cx, placed.cy, placed.rx], [150, 150, 15]);

  await page.keyboard.press('v');
  await drag(page, { x: 150, y: 145 }, { x: 250, y: 195 });
  const moved = await page.evaluate(() => nestrel.state.doc.scene.at(-1));
  const matrix = moved.transform;
  const [cx, cy] = matrix ? [150 + matrix.e, 150 + matrix.f]
    : [moved.children[0].cx, moved.children[0].cy];
  assert.deepEqual([cx, cy], [250, 200]);

  // The south-east handle, dragged out: circle and number grow together.
  const handle = await page.locator('#overlay [data-handle="se"]').boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2 + 30, handle.y + handle.height / 2 + 30, { steps: 5 });
  await page.mouse.up();
  const scaled = await marker();
  assert.ok(scaled.rx > placed.rx, `radius ${scaled.rx}`);
  assert.ok(Math.abs(scaled.size / scaled.rx - placed.size / placed.rx) < 0.01,
    `the number keeps its share of the circle: ${scaled.size} on ${scaled.rx}`);

  await page.click('#c-amber');
  const recoloured = await marker();
  assert.equal(recoloured.styles[recoloured.circleStyle].fill.paint, '#ffb224');
  assert.equal(recoloured.styles[recoloured.textStyle].fill.paint, '#11181c');
  await page.screenshot({ path: path.join(ARTIFACTS, 'steps-marker.png') });

  const [svg] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+e')]);
  const exported = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    const group = [...doc.querySelectorAll('g')].find((g) => g.querySelector('ellipse') && g.querySelector('text'));
    return {
      error: doc.getElementsByTagName('parsererror').length,
      fill: group.querySelector('ellipse').getAttribute('fill'),
      text: group.querySelector('text').textContent,
      anchor: group.querySelector('text').getAttribute('text-anchor'),
      colour: group.querySelector('text').getAttribute('fill'),
    };
  }, readFileSync(await svg.path(), 'utf8'));
  assert.deepEqual(exported, { error: 0, fill: '#ffb224', text: '1', anchor: 'middle', colour: '#11181c' });
  assert.deepEqual(problems, []);
});
