// Drawing in Chromium with the real mouse: every tool, the selection's handles, a drag that ends
// outside the canvas, and a two-finger pinch through the DevTools protocol's touch events.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ARTIFACTS, launch, openEditor } from './support.mjs';

let browser;
before(async () => {
  browser = await launch();
  mkdirSync(ARTIFACTS, { recursive: true });
});
after(async () => {
  await browser?.close();
});

// The window position of a document point, the way the editor maps it.
async function screenAt(page, x, y) {
  return page.evaluate(([dx, dy]) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const v = nestrel.state.view;
    return { x: (dx - v.x) * v.scale + box.left, y: (dy - v.y) * v.scale + box.top };
  }, [x, y]);
}

// A drag with the real mouse between document points, through a few moves.
async function drag(page, from, to, { steps = 6, shift = false } = {}) {
  const a = await screenAt(page, from.x, from.y);
  const b = await screenAt(page, to.x, to.y);
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps });
  await page.mouse.up();
  if (shift) await page.keyboard.up('Shift');
}

const arm = (page, tool) => page.evaluate((t) => { nestrel.state.tool = t; }, tool);
const scene = (page) => page.evaluate(() => nestrel.state.doc.scene);
const undoSteps = (page) => page.evaluate(() => nestrel.state.history.undoSteps);

// A fresh page at zoom 1 with document (0, 0) near the canvas's corner, so that document units
// are screen pixels.
async function freshEditor() {
  const opened = await openEditor(browser.context);
  await opened.page.evaluate(() => { nestrel.state.view = { x: -20, y: -20, scale: 1 }; });
  return opened;
}

test('every tool draws with the real mouse and the document says so', async () => {
  const { page, problems } = await freshEditor();
  await arm(page, 'rect');
  await drag(page, { x: 40, y: 40 }, { x: 200, y: 120 });
  await arm(page, 'ellipse');
  await drag(page, { x: 240, y: 40 }, { x: 400, y: 140 }, { shift: true });
  await arm(page, 'line');
  await drag(page, { x: 40, y: 200 }, { x: 200, y: 210 }, { shift: true });
  await arm(page, 'arrow');
  await drag(page, { x: 240, y: 260 }, { x: 420, y: 200 });
  await arm(page, 'pen');
  await drag(page, { x: 40, y: 300 }, { x: 200, y: 360 }, { steps: 20 });
  await arm(page, 'highlight');
  await drag(page, { x: 40, y: 400 }, { x: 300, y: 400 }, { steps: 20 });

  const placed = await scene(page);
  assert.deepEqual(placed.map((p) => p.role), ['rect', 'ellipse', 'line', 'group', 'path', 'path']);
  assert.deepEqual(['x', 'y', 'width', 'height'].map((k) => placed[0][k]), [40, 40, 160, 80]);
  // Shift: a circle, and a line snapped flat.
  assert.equal(placed[1].rx, placed[1].ry);
  assert.equal(placed[2].y1, placed[2].y2);
  assert.equal(placed[3].children.map((c) => c.role).join(), 'line,polygon');
  const text = await page.evaluate(() => nestrel.text());
  for (const role of ['rect', 'ellipse', 'line', 'group', 'polygon', 'path']) {
    assert.match(text, new RegExp(`role\\s+${role}\\b|:${role}\\b|${role}`), role);
  }
  assert.equal(await undoSteps(page), 6);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#ghost *').length), 0);

  // A click with the rectangle tool says why nothing appeared.
  await arm(page, 'rect');
  await drag(page, { x: 500, y: 500 }, { x: 500, y: 500 }, { steps: 1 });
  assert.equal(await page.locator('#message').textContent(),
    'that was too small to be a shape, so nothing was drawn');
  assert.equal((await scene(page)).length, 6);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the preview shows in the ghost layer while the pointer moves', async () => {
  const { page, problems } = await freshEditor();
  await arm(page, 'arrow');
  const a = await screenAt(page, 100, 100);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(a.x + 150, a.y + 40, { steps: 4 });
  const ghost = await page.evaluate(() => [...document.querySelectorAll('#ghost [data-id]')]
    .map((e) => `${e.localName}:${e.getAttribute('data-id')}`));
  assert.deepEqual(ghost, ['line:preview-0', 'polygon:preview-1']);
  assert.equal((await scene(page)).length, 0);
  await page.mouse.up();
  assert.equal(await page.evaluate(() => document.querySelectorAll('#ghost *').length), 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a drag that leaves the canvas still ends, where the pointer was last seen', async () => {
  const { page, problems } = await freshEditor();
  await arm(page, 'rect');
  const a = await screenAt(page, 100, 100);
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  // Out over the status line and beyond the window's edge.
  await page.mouse.move(a.x + 120, box.y + box.height + 15, { steps: 5 });
  await page.mouse.up();
  const placed = await scene(page);
  assert.equal(placed.length, 1);
  assert.equal(await page.evaluate(() => nestrel.state.pointers.size), 0);
  assert.equal(await page.evaluate(() => nestrel.state.drag), null);
  assert.deepEqual(problems, []);
  await page.close();
});

test('select, move, scale by a handle and turn by the rotate handle', async () => {
  const { page, problems } = await freshEditor();
  await arm(page, 'rect');
  await drag(page, { x: 100, y: 100 }, { x: 200, y: 150 });
  await arm(page, 'select');

  // A press inside the unfilled rectangle selects it and drags it.
  await drag(page, { x: 150, y: 125 }, { x: 170, y: 135 });
  let [rect] = await scene(page);
  assert.equal(await page.evaluate(() => nestrel.state.selection), rect.id);
  assert.deepEqual([rect.x, rect.y], [120, 110]);
  const handles = await page.evaluate(() => [...document.querySelectorAll('#overlay [data-handle]')]
    .map((e) => [e.getAttribute('data-handle'), getComputedStyle(e).cursor]));
  assert.deepEqual(handles, [['nw', 'nwse-resize'], ['ne', 'nwse-resize'], ['sw', 'nwse-resize'],
    ['se', 'nwse-resize'], ['rotate', 'grab']]);

  // The "se" handle, pressed where it is drawn, doubles the box about its top-left corner.
  const se = await page.locator('#overlay [data-handle="se"]').boundingBox();
  const grip = { x: se.x + se.width / 2, y: se.y + se.height / 2 };
  await page.mouse.move(grip.x, grip.y);
  await page.mouse.down();
  await page.mouse.move(grip.x + 100, grip.y + 50, { steps: 5 });
  await page.mouse.up();
  [rect] = await scene(page);
  assert.deepEqual(['x', 'y', 'width', 'height'].map((k) => rect[k]), [120, 110, 200, 100]);

  // The rotate handle turns it a quarter about the middle of its box.
  const turn = await page.locator('#overlay [data-handle="rotate"]').boundingBox();
  const centre = await screenAt(page, 220, 160);
  await page.mouse.move(turn.x + turn.width / 2, turn.y + turn.height / 2);
  await page.mouse.down();
  await page.mouse.move(centre.x + 60, centre.y, { steps: 5 });
  await page.keyboard.down('Shift');
  await page.mouse.move(centre.x + 80, centre.y + 3);
  await page.mouse.up();
  await page.keyboard.up('Shift');
  [rect] = await scene(page);
  assert.ok(rect.transform, 'a turned rectangle carries a matrix');
  assert.ok(Math.abs(rect.transform.a) < 1e-3 && Math.abs(rect.transform.b - 1) < 1e-3,
    JSON.stringify(rect.transform));
  // The box now lies on the turned rectangle.
  assert.match(await page.locator('#overlay > g').getAttribute('transform'), /^matrix\(0 1 -1 0 /);
  // Placing, moving, scaling and turning: one undo step each.
  assert.equal(await undoSteps(page), 4);
  assert.deepEqual(problems, []);
  await page.close();
});

// Ctrl+Z with the button still down: the move is placed as a release would place it and then
// undone, so the history stays whole; the late release changes nothing, and Ctrl+Shift+Z brings the
// move back. A drawing in progress goes the same way.
test('undo and redo pressed during a live drag end the drag first', async () => {
  const { page, problems } = await freshEditor();
  await arm(page, 'rect');
  await drag(page, { x: 100, y: 100 }, { x: 200, y: 150 });
  await arm(page, 'select');
  const [placed] = await scene(page);

  const from = await screenAt(page, 150, 125);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 40, from.y + 30, { steps: 4 });
  await page.keyboard.press('Control+z');
  assert.equal(await page.evaluate(() => nestrel.state.drag), null);
  assert.deepEqual(await scene(page), [placed], 'the move is undone, not the rectangle');
  await page.mouse.move(from.x + 90, from.y + 70, { steps: 3 });
  await page.mouse.up();
  assert.deepEqual(await scene(page), [placed], 'the late release moves nothing');
  assert.equal(await undoSteps(page), 1);
  await page.keyboard.press('Control+Shift+Z');
  const [moved] = await scene(page);
  assert.deepEqual([moved.x, moved.y], [140, 130], 'redo brings the move back as far as it went');

  // Drawing: the ellipse being dragged is placed, then undone; the ghost is gone.
  await arm(page, 'ellipse');
  const a = await screenAt(page, 300, 300);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(a.x + 80, a.y + 50, { steps: 4 });
  await page.keyboard.press('Control+z');
  await page.mouse.up();
  assert.equal(await page.locator('#ghost > *').count(), 0);
  assert.deepEqual((await scene(page)).map((e) => e.role), ['rect']);
  assert.equal(await undoSteps(page), 2, 'placing and moving the rectangle');
  await page.keyboard.press('Control+Shift+Z');
  assert.deepEqual((await scene(page)).map((e) => e.role), ['rect', 'ellipse']);
  assert.deepEqual(problems, []);
  await page.close();
});

// Every other command pressed with the button down goes the same way as undo: the drag is
// placed where the pointer last was, then the command applies to what it placed.
test('delete, a tool key and Escape pressed during a live drag end the drag first', async () => {
  const { page, problems } = await freshEditor();
  await arm(page, 'rect');
  await drag(page, { x: 100, y: 100 }, { x: 200, y: 150 });
  await arm(page, 'select');

  // A move, then Delete: the moved rectangle is what goes, one step after the move's.
  const from = await screenAt(page, 150, 125);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 40, from.y + 30, { steps: 4 });
  await page.keyboard.press('Delete');
  assert.equal(await page.evaluate(() => nestrel.state.drag), null);
  assert.deepEqual(await scene(page), []);
  await page.mouse.move(from.x + 90, from.y + 70, { steps: 3 });
  await page.mouse.up();
  assert.deepEqual(await scene(page), [], 'the late release brings nothing back');
  assert.equal(await undoSteps(page), 3, 'placing, moving and deleting the rectangle');
  await page.keyboard.press('Control+z');
  const [moved] = await scene(page);
  assert.deepEqual([moved.x, moved.y], [140, 130], 'undo brings back the rectangle as moved');

  // An ellipse being drawn, then R: the ellipse is placed and the rectangle tool armed; the late
  // release draws no rectangle.
  await arm(page, 'ellipse');
  const a = await screenAt(page, 300, 300);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(a.x + 80, a.y + 50, { steps: 4 });
  await page.keyboard.press('r');
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'rect');
  assert.equal(await page.locator('#ghost > *').count(), 0);
  await page.mouse.move(a.x + 120, a.y + 90, { steps: 3 });
  await page.mouse.up();
  const drawn = await scene(page);
  assert.deepEqual(drawn.map((e) => e.role), ['rect', 'ellipse']);
  assert.deepEqual([drawn[1].rx, drawn[1].ry], [40, 25], 'the ellipse ends where the key was');

  // A pen stroke, then Escape: the stroke is placed and nothing is selected.
  await arm(page, 'pen');
  const b = await screenAt(page, 100, 400);
  await page.mouse.move(b.x, b.y);
  await page.mouse.down();
  await page.mouse.move(b.x + 120, b.y + 20, { steps: 8 });
  await page.keyboard.press('Escape');
  await page.mouse.move(b.x + 200, b.y + 60, { steps: 3 });
  await page.mouse.up();
  const inked = await scene(page);
  assert.equal(inked.length, 3);
  assert.equal(inked[2].role, 'path');
  assert.equal(await page.evaluate(() => nestrel.state.selection), null);
  const steps = await undoSteps(page);
  await page.keyboard.press('Control+z');
  assert.equal((await scene(page)).length, 2, 'one undo takes the whole stroke back');
  assert.equal(await undoSteps(page), steps - 1);
  assert.deepEqual(problems, []);
  await page.close();
});

// Touch points through the DevTools protocol, as a touch screen reports them.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 2, radiusY: 2, force: 1 })),
  });
}

test('a second finger turns a move into a pinch that zooms, and records nothing', async () => {
  const { page, problems } = await freshEditor();
  await arm(page, 'rect');
  await drag(page, { x: 100, y: 100 }, { x: 300, y: 200 });
  await arm(page, 'select');
  const before = await scene(page);
  const scale = await page.evaluate(() => nestrel.state.view.scale);
  const cdp = await page.context().newCDPSession(page);
  const a = await screenAt(page, 200, 150);
  const b = await screenAt(page, 400, 150);
  await touch(cdp, 'touchStart', [[a.x, a.y]]);
  await touch(cdp, 'touchMove', [[a.x + 20, a.y + 10]]);
  assert.notDeepEqual(await scene(page), before, 'the finger moves the rectangle live');
  await touch(cdp, 'touchStart', [[a.x + 20, a.y + 10], [b.x, b.y]]);
  assert.deepEqual(await scene(page), before, 'the second finger puts it back');
  for (let i = 1; i <= 5; i++) {
    await touch(cdp, 'touchMove', [[a.x + 20 - i * 20, a.y + 10], [b.x + i * 20, b.y]]);
  }
  await touch(cdp, 'touchEnd', []);
  const after = await page.evaluate(() => ({
    scale: nestrel.state.view.scale, pinch: nestrel.state.pinch, pointers: nestrel.state.pointers.size,
  }));
  assert.ok(after.scale > scale * 1.3, `zoomed from ${scale} to ${after.scale}`);
  assert.equal(after.pinch, null);
  assert.equal(after.pointers, 0);
  assert.deepEqual(await scene(page), before);
  assert.equal(await undoSteps(page), 1, 'only the rectangle\'s placing');
  assert.deepEqual(problems, []);
  await page.close();
});

test('one mark of every kind, selected, as a picture', async () => {
  const { page, problems } = await freshEditor();
  await page.evaluate(() => { nestrel.state.colour = '#0091ff'; });
  await arm(page, 'rect');
  await drag(page, { x: 40, y: 40 }, { x: 220, y: 140 });
  await page.evaluate(() => { nestrel.state.filled = true; nestrel.state.colour = '#30a46c'; });
  await arm(page, 'ellipse');
  await drag(page, { x: 260, y: 40 }, { x: 420, y: 140 });
  await page.evaluate(() => { nestrel.state.filled = false; nestrel.state.colour = '#e5484d'; });
  await arm(page, 'line');
  await drag(page, { x: 40, y: 200 }, { x: 220, y: 260 });
  await arm(page, 'arrow');
  await drag(page, { x: 260, y: 260 }, { x: 420, y: 190 });
  await arm(page, 'pen');
  const pen = [];
  for (let i = 0; i <= 40; i++) pen.push({ x: 40 + i * 4.5, y: 330 + Math.sin(i / 4) * 25 });
  const p0 = await screenAt(page, pen[0].x, pen[0].y);
  await page.mouse.move(p0.x, p0.y);
  await page.mouse.down();
  for (const p of pen) {
    const s = await screenAt(page, p.x, p.y);
    await page.mouse.move(s.x, s.y);
  }
  await page.mouse.up();
  await page.evaluate(() => { nestrel.state.colour = '#ffb224'; });
  await arm(page, 'highlight');
  await drag(page, { x: 260, y: 330 }, { x: 420, y: 330 }, { steps: 10 });
  // Text comes from the caret; a label handed in stands for it here.
  await page.evaluate(() => {
    const doc = nestrel.state.doc;
    doc.styles['s-label'] = { fill: { paint: '#11181c' } };
    doc.scene.push({ role: 'text', id: `a${doc.nextId}`, x: 460, y: 80, content: 'a label',
      font: ['sans'], size: 24, styled: 's-label' });
    nestrel.state.doc = doc;
    nestrel.paint();
  });
  // The arrow, selected, shows its box and handles.
  await arm(page, 'select');
  const arrow = (await scene(page))[3];
  const hit = await page.locator(`#hit [data-id="${arrow.children[0].id}"]`).boundingBox();
  await page.mouse.click(hit.x + hit.width / 2, hit.y + hit.height / 2);
  assert.equal(await page.evaluate(() => nestrel.state.selection), arrow.id);
  // And a crop being dragged shows its two outlines.
  await arm(page, 'crop');
  const c = await screenAt(page, 30, 30);
  await page.mouse.move(c.x, c.y);
  await page.mouse.down();
  const d = await screenAt(page, 600, 380);
  await page.mouse.move(d.x, d.y, { steps: 3 });
  const roles = (await scene(page)).map((p) => p.role);
  assert.deepEqual(roles, ['rect', 'ellipse', 'line', 'group', 'path', 'path', 'text']);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#ghost rect').length), 2);
  await page.screenshot({ path: path.join(ARTIFACTS, 'every-mark.png') });
  await page.keyboard.press('Escape');
  await page.mouse.up();
  assert.deepEqual(problems, []);
  await page.close();
});
