// The editor's page in Chromium: start-up, the view, the console object, drawing a document
// handed in, the keyed layers, the message fade and the narrow layout.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ARTIFACTS, centreOf, launch, openEditor } from './support.mjs';

// A 2 by 2 PNG.
const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFklEQVR42mP8z8DwnwEIGGEMRhgDADswBf9MuLK1AAAAAElFTkSuQmCC';

let browser;
before(async () => {
  browser = await launch();
  mkdirSync(ARTIFACTS, { recursive: true });
});
after(async () => {
  await browser?.close();
});

const view = (page) => page.evaluate(() => ({ ...nestrel.state.view }));

// The document point under a window position, computed the way the editor defines it.
async function docPointAt(page, x, y) {
  return page.evaluate(([px, py]) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const v = nestrel.state.view;
    return { x: v.x + (px - box.left) / v.scale, y: v.y + (py - box.top) / v.scale };
  }, [x, y]);
}

test('starts cleanly, fitted, drawn and described', async () => {
  const { page, problems } = await openEditor(browser.context);
  await page.screenshot({ path: path.join(ARTIFACTS, 'start.png') });
  assert.deepEqual(problems, []);
  assert.deepEqual(await page.evaluate(() => window.__violations), []);

  const facts = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const pageRect = document.getElementById('page');
    const styles = getComputedStyle(document.documentElement);
    return {
      keys: Object.keys(nestrel).sort(),
      actions: Object.keys(nestrel.actions).sort(),
      layers: [...document.getElementById('scene').children, ...canvas.children].map((c) => c.id),
      sceneBox: document.getElementById('scene').getAttribute('viewBox'),
      pageRect: ['x', 'y', 'width', 'height'].map((a) => pageRect.getAttribute(a)),
      pageFill: getComputedStyle(pageRect).fill,
      viewBox: canvas.getAttribute('viewBox').split(' ').map(Number),
      canvas: { width: box.width, height: box.height },
      state: { ...nestrel.state, view: { ...nestrel.state.view } },
      space: nestrel.state.doc.space,
      text: nestrel.text(),
      message: document.getElementById('message').textContent,
      kind: document.getElementById('message').className,
      vocab: document.getElementById('vocab').textContent,
      vocabTip: document.getElementById('vocab').title,
      hint: document.getElementById('hint').textContent,
      title: document.getElementById('title').value,
      titlePlaceholder: document.getElementById('title').placeholder,
      amber: styles.getPropertyValue('--p-amber').trim(),
      canvasColour: styles.getPropertyValue('--c-canvas').trim(),
      scheme: styles.colorScheme,
      scrolls: document.scrollingElement.scrollHeight > window.innerHeight,
    };
  });
  assert.deepEqual(facts.keys, ['actions', 'paint', 'state', 'text']);
  assert.deepEqual(facts.actions, ['bring-to-front', 'clear', 'clear-cancel', 'clear-now', 'copy',
    'delete', 'deselect', 'duplicate', 'export-png', 'export-svg', 'open', 'paste-image', 'redo',
    'save', 'send-to-back', 'undo', 'zoom-fit']);
  assert.deepEqual(facts.layers, ['page', 'art', 'ghost', 'hit', 'overlay']);
  assert.deepEqual(facts.pageRect, ['0', '0', '960', '600']);
  assert.equal(facts.pageFill, 'rgb(244, 245, 247)');
  assert.deepEqual(facts.space, { width: 960, height: 600, unit: 'user', yAxis: 'down' });

  const { width: W, height: H } = facts.canvas;
  const scale = Math.min(8, Math.max(0.1, Math.min((W - 32) / 960, (H - 32) / 600)));
  assert.ok(Math.abs(facts.state.view.scale - scale) < 1e-9, `scale ${facts.state.view.scale}`);
  assert.ok(Math.abs(facts.state.view.x - -(W / scale - 960) / 2) < 1e-9);
  assert.ok(Math.abs(facts.state.view.y - -(H / scale - 600) / 2) < 1e-9);
  const [vx, vy, vw, vh] = facts.viewBox;
  assert.ok(Math.abs(vx - facts.state.view.x) < 1e-9 && Math.abs(vy - facts.state.view.y) < 1e-9);
  assert.ok(Math.abs(vw - W / scale) < 1e-9 && Math.abs(vh - H / scale) < 1e-9);
  // The scene under the canvas shows the view, and a margin of 160 pixels around it.
  const m = 160 / scale;
  assert.deepEqual(facts.sceneBox.split(' ').map(Number).map((n, i) => Math.abs(n - [vx - m,
    vy - m, vw + 2 * m, vh + 2 * m][i]) < 1e-9), [true, true, true, true]);

  assert.equal(facts.state.tool, 'select');
  assert.equal(facts.state.colour, '#e5484d');
  assert.equal(facts.state.width, 3);
  assert.equal(facts.state.selection, null);
  assert.equal(facts.state.confirming, false);
  assert.equal(facts.state.filled, false);
  assert.equal(facts.state.history.limit, 100);
  assert.match(facts.text, /Untitled/);
  assert.equal(facts.message,
    'nestrel — 11 tools, and the document you are editing is a @vocab/graphic/v0 document');
  assert.equal(facts.kind, 'info');
  assert.equal(facts.vocab, 'page · graphic v0 · fe48144b');
  assert.equal(facts.vocabTip,
    'graphic — artwork stored exactly, with nothing required to mean anything (draft)');
  assert.equal(facts.hint, 'Click to select, drag to move, drag a handle to scale');
  assert.equal(facts.title, 'Untitled');
  assert.equal(facts.titlePlaceholder, 'Untitled');
  assert.equal(facts.amber, '#ffb224');
  assert.equal(facts.canvasColour, '#f4f5f7');
  assert.equal(facts.scheme, 'dark');
  assert.equal(facts.scrolls, false);
  await page.close();
});

test('the wheel zooms about the pointer with Control and pans without it', async () => {
  const { page, problems } = await openEditor(browser.context);
  // Whole pixels: a wheel event reports its position in whole pixels.
  const centre = await centreOf(page, '#canvas');
  const at = { x: Math.round(centre.x) + 130, y: Math.round(centre.y) - 60 };
  await page.mouse.move(at.x, at.y);

  const before = await view(page);
  const under = await docPointAt(page, at.x, at.y);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -100);
  await page.keyboard.up('Control');
  await page.waitForFunction((s) => nestrel.state.view.scale !== s, before.scale);
  const zoomed = await view(page);
  assert.ok(Math.abs(zoomed.scale / before.scale - Math.exp(0.25)) < 1e-9);
  const still = await docPointAt(page, at.x, at.y);
  assert.ok(Math.abs(still.x - under.x) < 1e-6 && Math.abs(still.y - under.y) < 1e-6);

  await page.mouse.wheel(40, 100);
  await page.waitForFunction((y) => nestrel.state.view.y !== y, zoomed.y);
  const panned = await view(page);
  assert.equal(panned.scale, zoomed.scale);
  assert.ok(Math.abs(panned.x - (zoomed.x + 40 / zoomed.scale)) < 1e-9);
  assert.ok(Math.abs(panned.y - (zoomed.y + 100 / zoomed.scale)) < 1e-9);
  // The page itself never scrolled.
  assert.equal(await page.evaluate(() => window.scrollY + document.scrollingElement.scrollTop), 0);

  // Zero, from the keyboard, fits again.
  await page.keyboard.press('0');
  assert.deepEqual(await view(page), before);
  assert.deepEqual(problems, []);
  await page.close();
});

// While the wheel goes on, the scene (the picture and the art) keeps what it drew and a
// transform carries it; the hit layer and the handles above it follow the view exactly, so what
// is pressed is what is seen. Once the view rests the scene is drawn for it again.
test('a wheel step carries the drawn scene, and presses and handles stay where it shows them',
  async () => {
    const { page, problems } = await openEditor(browser.context);
    await page.evaluate((png) => {
      nestrel.state.doc = {
        title: 'Carried', space: { width: 400, height: 300 },
        styles: { 's-red': { stroke: { paint: '#e5484d', width: 3 } } },
        scene: [
          { role: 'image', id: 'a1', x: 0, y: 0, width: 400, height: 300, source: png },
          { role: 'rect', id: 'a2', x: 120, y: 90, width: 100, height: 50, style: 's-red' },
        ],
      };
      nestrel.actions['zoom-fit']();
      nestrel.state.selection = 'a2';
    }, PNG);
    // Where the box is drawn, hit and handled on screen, measured in the page at once.
    await page.evaluate(() => {
      window.__where = () => {
        const rect = (s) => {
          const r = document.querySelector(s).getBoundingClientRect();
          return [r.left, r.top, r.right, r.bottom];
        };
        const art = rect('#art [data-id="a2"]');
        const se = rect('#overlay [data-handle="se"]');
        const under = document.elementFromPoint((art[0] + art[2]) / 2, (art[1] + art[3]) / 2);
        return {
          art,
          hit: rect('#hit [data-id="a2"]'),
          // The corner handle lies outside the box, its own corner on the box's.
          handle: [se[0], se[1]],
          under: under && under.closest('[data-id]')?.getAttribute('data-id'),
          shift: document.getElementById('scene').style.transform,
          sceneBox: document.getElementById('scene').getAttribute('viewBox'),
          canvasBox: document.getElementById('canvas').getAttribute('viewBox'),
        };
      };
    });
    const agree = (f, what) => {
      for (let i = 0; i < 4; i += 1) {
        assert.ok(Math.abs(f.art[i] - f.hit[i]) < 0.5, `${what}: art ${f.art} and hit ${f.hit}`);
      }
      assert.ok(Math.abs(f.handle[0] - f.art[2]) < 0.5 && Math.abs(f.handle[1] - f.art[3]) < 0.5,
        `${what}: the corner handle at ${f.handle}, on the corner of ${f.art}`);
      assert.equal(f.under, 'a2', `${what}: a press in the middle of the box finds it`);
    };

    // Steps of the real wheel, zooming and panning, then one looked at as it lands.
    const centre = await centreOf(page, '#canvas');
    await page.mouse.move(centre.x + 70, centre.y - 40);
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, -100);
    await page.keyboard.up('Control');
    await page.mouse.wheel(30, 60);
    const gliding = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      document.getElementById('canvas').dispatchEvent(new WheelEvent('wheel', {
        deltaY: -100, ctrlKey: true, clientX: box.left + 300, clientY: box.top + 200,
        bubbles: true, cancelable: true }));
      return window.__where();
    });
    assert.match(gliding.shift, /^matrix\(/, 'the step moved the drawn scene, not drawn it again');
    agree(gliding, 'while the wheel goes on');

    await page.waitForFunction(() => !document.getElementById('scene').style.transform);
    const rested = await page.evaluate(() => window.__where());
    agree(rested, 'at rest');
    // At rest the scene is drawn for the view: the canvas's rectangle and a margin around it.
    const [cx, cy, cw, ch] = rested.canvasBox.split(' ').map(Number);
    const [sx, sy, sw, sh] = rested.sceneBox.split(' ').map(Number);
    const margin = (sw - cw) / 2;
    assert.ok(margin > 0 && Math.abs((sh - ch) / 2 - margin) < 1e-9);
    assert.ok(Math.abs(cx - sx - margin) < 1e-9 && Math.abs(cy - sy - margin) < 1e-9);
    await page.screenshot({ path: path.join(ARTIFACTS, 'wheel-rested.png') });
    assert.deepEqual(problems, []);
    await page.close();
  });

test('a document handed in draws its primitives on both layers, and moving one keeps the rest',
  async () => {
    const { page, problems } = await openEditor(browser.context);
    await page.evaluate((png) => {
      nestrel.state.doc = {
        title: 'Handed in',
        space: { width: 400, height: 300 },
        styles: { 's-red': { stroke: { paint: '#e5484d', width: 3 } } },
        scene: [
          { role: 'image', id: 'a1', x: 0, y: 0, width: 400, height: 300, source: png },
          { role: 'rect', id: 'a2', x: 20, y: 30, width: 100, height: 50, style: 's-red' },
          { role: 'group', id: 'a3', children: [
            { role: 'line', id: 'a4', x1: 10, y1: 10, x2: 200, y2: 150, style: 's-red' }] },
          { role: 'text', id: 'a5', x: 40, y: 200, content: 'hello', font: ['sans'], size: 18,
            fill: { paint: '#0091ff' } },
        ],
      };
      nestrel.actions['zoom-fit']();
    }, PNG);
    await page.screenshot({ path: path.join(ARTIFACTS, 'document.png') });

    const layers = await page.evaluate(async () => {
      const ids = (layer) => [...document.querySelectorAll(`#${layer} [data-id]`)]
        .map((e) => `${e.localName}:${e.getAttribute('data-id')}`);
      return {
        art: ids('art'),
        hit: ids('hit'),
        title: document.getElementById('title').value,
        href: document.querySelector('#art image').getAttribute('href'),
        shownFrom: await (async () => {
          // The picture is shown from a blob of its bytes, not from the megabytes of its text.
          const image = new Image();
          image.src = document.querySelector('#art image').getAttribute('href');
          await image.decode();
          return `${image.naturalWidth}x${image.naturalHeight}`;
        })(),
        text: document.querySelector('#art text').textContent,
        hitImages: document.querySelectorAll('#hit image').length,
      };
    });
    assert.deepEqual(layers.art, ['image:a1', 'rect:a2', 'g:a3', 'line:a4', 'text:a5']);
    assert.deepEqual(layers.hit, ['rect:a1', 'rect:a2', 'g:a3', 'line:a4', 'text:a5']);
    assert.equal(layers.hitImages, 0);
    assert.match(layers.href, /^blob:/);
    assert.equal(layers.shownFrom, await page.evaluate(async (png) => {
      const image = new Image();
      image.src = png;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}`;
    }, PNG));
    assert.equal(layers.text, 'hello');
    assert.equal(layers.title, 'Handed in');

    // Presses land on the hit layer, which tells the editor what is under the pointer.
    // Inside the rectangle's lower left, away from the line that crosses it.
    const rect = await page.locator('#hit [data-id="a2"]').boundingBox();
    await page.mouse.move(rect.x + rect.width * 0.15, rect.y + rect.height * 0.8);
    await page.mouse.down();
    const pressed = await page.evaluate(() => [...nestrel.state.pointers.values()]
      .map((p) => `${p.phase} ${p.dataId}`));
    await page.mouse.up();
    assert.deepEqual(pressed, ['down a2']);
    assert.equal(await page.evaluate(() => nestrel.state.pointers.size), 0);

    // Reading the document back gives the picture's text itself, and handing the record back
    // with one annotation moved changes that annotation's node and nothing else.
    const outcome = await page.evaluate((png) => {
      const nodes = () => [...document.querySelectorAll('#art > *, #hit > *')];
      const before = nodes();
      const image = document.querySelector('#art image');
      const doc = nestrel.state.doc;
      const sameSource = doc.scene[0].source === png;
      doc.scene[1].x = 60;
      nestrel.state.doc = doc;
      nestrel.paint();
      const afterNodes = nodes();
      return {
        sameSource,
        imageKept: document.querySelector('#art image') === image,
        nodesKept: afterNodes.every((n, i) => n === before[i]),
        x: document.querySelector('#art [data-id="a2"]').getAttribute('x'),
        hitX: document.querySelector('#hit [data-id="a2"]').getAttribute('x'),
      };
    }, PNG);
    assert.deepEqual(outcome, { sameSource: true, imageKept: true, nodesKept: true, x: '60',
      hitX: '60' });

    // A record the editor cannot take is refused with its reason, and nothing changes.
    const refusal = await page.evaluate(() => {
      try {
        nestrel.state.doc = { scene: [{ role: 'rect', x: 'ten' }] };
        return 'taken';
      } catch (e) {
        return `${e.message} / ${nestrel.state.doc.title}`;
      }
    });
    assert.equal(refusal,
      'the document handed in is not usable: scene[0].x is not a number / Handed in');
    assert.deepEqual(problems, []);
    await page.close();
  });

test('the title field commits one undo step, and letters arm tools', async () => {
  const { page, problems } = await openEditor(browser.context);
  await page.fill('#title', 'Bug report');
  await page.press('#title', 'Enter');
  const titled = await page.evaluate(() => ({
    title: nestrel.state.doc.title, steps: nestrel.state.history.undoSteps,
  }));
  assert.deepEqual(titled, { title: 'Bug report', steps: 1 });
  // Typing in the field armed nothing.
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'select');
  await page.locator('#canvas').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('p');
  const armed = await page.evaluate(() => ({
    tool: nestrel.state.tool,
    hint: document.getElementById('hint').textContent,
    cursor: document.getElementById('canvas').style.cursor,
  }));
  assert.deepEqual(armed, { tool: 'pen', hint: 'Freehand. Drag to draw', cursor: 'crosshair' });
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => document.getElementById('title').value), 'Untitled');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the welcome message fades after six seconds', async () => {
  // The fake clock belongs to the whole browser context, so this test has a browser of its own.
  const own = await launch();
  try {
    // The clock stands still from before the page loads, so the six seconds are counted from
    // the moment the editor said its welcome.
    const { page, problems } = await openEditor(own.context, {
      beforeLoad: async (p) => {
        await p.clock.install({ time: new Date('2026-01-01T09:00:00Z') });
        await p.clock.pauseAt(new Date('2026-01-01T09:00:01Z'));
      },
    });
    const message = () => page.evaluate(() => document.getElementById('message').textContent);
    assert.match(await message(), /^nestrel — 11 tools/);
    await page.clock.runFor(5999);
    assert.match(await message(), /^nestrel — 11 tools/);
    await page.clock.runFor(1);
    assert.equal(await message(), '');
    assert.deepEqual(problems, []);
  } finally {
    await own.close();
  }
});

test('the hint and the vocabulary label give way at 700 px and narrower', async () => {
  const { page } = await openEditor(browser.context);
  const shown = () => page.evaluate(() => ['hint', 'vocab', 'title', 'message']
    .map((id) => getComputedStyle(document.getElementById(id)).display !== 'none'));
  await page.setViewportSize({ width: 700, height: 600 });
  assert.deepEqual(await shown(), [false, false, true, true]);
  await page.screenshot({ path: path.join(ARTIFACTS, 'narrow.png') });
  await page.setViewportSize({ width: 701, height: 600 });
  assert.deepEqual(await shown(), [true, true, true, true]);
  // A resize keeps the view: only the Fit command refits.
  const before = await page.evaluate(() => ({ ...nestrel.state.view }));
  await page.setViewportSize({ width: 1000, height: 500 });
  await page.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect()
    .width === 1000);
  assert.deepEqual(await page.evaluate(() => ({ ...nestrel.state.view })), before);
  await page.close();
});
