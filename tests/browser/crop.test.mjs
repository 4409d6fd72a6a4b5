// Crop in Chromium: a real 1920 by 1080 PNG backdrop cut by the browser's own decoder and canvas,
// checked pixel by pixel through the page; a picture that will not decode still crops as geometry.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { gradientAt, gradientPng } from './png.mjs';
import { ARTIFACTS, launch, openEditor } from './support.mjs';

let browser;
before(async () => {
  browser = await launch();
  mkdirSync(ARTIFACTS, { recursive: true });
});
after(async () => {
  await browser?.close();
});

const SCREENSHOT = gradientPng(1920, 1080);

async function withBackdrop(page, source, width, height) {
  await page.evaluate(([src, w, h]) => {
    nestrel.state.doc = {
      title: 'Screenshot',
      space: { width: w, height: h },
      styles: { 's-red': { stroke: { paint: '#e5484d', width: 3 } } },
      scene: [
        { role: 'image', id: 'a1', x: 0, y: 0, width: w, height: h, source: src },
        { role: 'rect', id: 'a2', x: 150, y: 80, width: 40, height: 30, style: 's-red' },
      ],
    };
    nestrel.actions['zoom-fit']();
  }, [source, width, height]);
}

// A drag with the crop tool from corner to corner of the rectangle, with the real mouse. The view
// is set at zoom 1 so that document points fall on whole pixels and the rectangle is exact.
async function crop(page, rect) {
  await page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    nestrel.state.view = { x: box.left - Math.floor(box.left), y: box.top - Math.floor(box.top),
      scale: 1 };
    nestrel.paint();
    nestrel.state.tool = 'crop';
  });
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

// The backdrop's picture as the page decodes it: its size and the colours of some pixels.
const pixels = (page, points) => page.evaluate(async (wanted) => {
  const image = new Image();
  image.src = nestrel.state.doc.scene[0].source;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  return {
    width: image.naturalWidth,
    height: image.naturalHeight,
    colours: wanted.map(([x, y]) => [...context.getImageData(x, y, 1, 1).data]),
  };
}, points);

test('a 1920 by 1080 screenshot cropped to 400 by 300', async () => {
  const { page, problems } = await openEditor(browser.context);
  await withBackdrop(page, SCREENSHOT, 1920, 1080);
  await crop(page, { x: 100, y: 50, width: 400, height: 300 });
  await page.waitForFunction(() => nestrel.state.doc.space.width === 400);
  await page.screenshot({ path: path.join(ARTIFACTS, 'crop.png') });

  const facts = await page.evaluate(async () => {
    const { space, scene } = nestrel.state.doc;
    const shown = new Image();
    shown.src = document.querySelector('#art image').getAttribute('href');
    await shown.decode();
    return {
      space,
      backdrop: { x: scene[0].x, y: scene[0].y, width: scene[0].width, height: scene[0].height },
      mark: [scene[1].x, scene[1].y],
      tool: nestrel.state.tool,
      undoSteps: nestrel.state.history.undoSteps,
      drawn: [shown.naturalWidth, shown.naturalHeight],
    };
  });
  assert.deepEqual(facts.space, { width: 400, height: 300, unit: 'user', yAxis: 'down' });
  assert.deepEqual(facts.backdrop, { x: 0, y: 0, width: 400, height: 300 });
  assert.deepEqual(facts.mark, [50, 30]);
  assert.equal(facts.tool, 'select');
  assert.equal(facts.undoSteps, 1);
  assert.deepEqual(facts.drawn, [400, 300], 'the trimmed picture is what is drawn');

  const cut = await pixels(page, [[0, 0], [399, 299], [200, 100]]);
  assert.equal(cut.width, 400);
  assert.equal(cut.height, 300);
  assert.deepEqual(cut.colours, [[...gradientAt(100, 50), 255], [...gradientAt(499, 349), 255],
    [...gradientAt(300, 150), 255]]);

  // One undo brings back the whole screenshot.
  const back = await page.evaluate((full) => {
    nestrel.actions.undo();
    const { space, scene } = nestrel.state.doc;
    return { width: space.width, same: scene[0].source === full };
  }, SCREENSHOT);
  assert.deepEqual(back, { width: 1920, same: true });
  assert.deepEqual(problems, []);
});

test('twice the resolution, and a rectangle past the picture\'s edge', async () => {
  const { page, problems } = await openEditor(browser.context);
  await withBackdrop(page, gradientPng(800, 600), 400, 300);
  await crop(page, { x: 300, y: 250, width: 200, height: 100 });
  await page.waitForFunction(() => nestrel.state.doc.space.width === 200);
  const cut = await pixels(page, [[0, 0], [199, 99], [200, 100], [399, 199]]);
  assert.equal(cut.width, 400);
  assert.equal(cut.height, 200);
  assert.deepEqual(cut.colours, [[...gradientAt(600, 500), 255], [...gradientAt(799, 599), 255],
    [0, 0, 0, 0], [0, 0, 0, 0]]);
  assert.deepEqual(problems, []);
});

test('a picture that will not decode crops as geometry and says so', async () => {
  const { page, problems } = await openEditor(browser.context);
  await withBackdrop(page, 'data:image/png;base64,bm90IGEgcGljdHVyZQ==', 640, 480);
  await crop(page, { x: 40, y: 30, width: 100, height: 100 });
  await page.waitForFunction(() => nestrel.state.doc.space.width === 100);
  const facts = await page.evaluate(() => ({
    message: document.getElementById('message').textContent,
    kind: document.getElementById('message').className,
    picture: (({ x, y, width }) => ({ x, y, width }))(nestrel.state.doc.scene[0]),
  }));
  assert.deepEqual(facts, {
    message: 'cropped, but the picture could not be trimmed: the browser could not decode it',
    kind: 'warn',
    picture: { x: -40, y: -30, width: 640 },
  });
  assert.deepEqual(problems.filter((p) => !p.includes('Failed to load resource')), []);
});
