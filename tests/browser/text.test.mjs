// Text in Chromium: the caret laid over the canvas, typed into with the real keyboard, finished
// by its keys or by a click elsewhere, reopened for an edit, and fed through an input method.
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

const caret = (page) => page.evaluate(() => {
  const field = document.querySelector('#surface .text-caret');
  if (!field) return null;
  const style = getComputedStyle(field);
  return {
    value: field.value,
    focused: document.activeElement === field,
    selected: [field.selectionStart, field.selectionEnd],
    left: parseFloat(field.style.left),
    top: parseFloat(field.style.top),
    fontSize: parseFloat(style.fontSize),
    colour: style.color,
    lineHeight: parseFloat(style.lineHeight),
    height: field.getBoundingClientRect().height,
    scrolls: field.scrollHeight > field.clientHeight + 1 || field.scrollWidth > field.clientWidth + 1,
  };
});

// The label's runs as [content, x, y, size].
const runsOf = (page, id) => page.evaluate((wanted) => {
  const entry = nestrel.state.doc.scene.find((p) => p.id === wanted);
  if (!entry) return null;
  const runs = entry.role === 'group' ? entry.children : [entry];
  return { role: entry.role, runs: runs.map((r) => [r.content, r.x, r.y, r.size]) };
}, id);

const isOpen = (page) => page.evaluate(() => nestrelHooks.caretActive());

// A click with the text tool at a document point opens the caret at its release.
async function openAt(page, x, y) {
  const at = await page.evaluate(([px, py]) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const v = nestrel.state.view;
    return { x: box.left + (px - v.x) * v.scale, y: box.top + (py - v.y) * v.scale };
  }, [x, y]);
  await page.evaluate(() => { nestrel.state.tool = 'text'; });
  await page.mouse.click(at.x, at.y);
  assert.ok(await isOpen(page), 'the text tool opened the caret');
}

// A double-click on a label's first line opens it for editing.
async function editByDoubleClick(page, id) {
  const first = await page.evaluate((wanted) => {
    const entry = nestrel.state.doc.scene.find((p) => p.id === wanted);
    return entry.role === 'group' ? entry.children[0].id : entry.id;
  }, id);
  const box = await page.locator(`#hit [data-id="${first}"]`).boundingBox();
  // On the letters: a text is hit on its glyphs, not on the widened margin of its box.
  await page.mouse.dblclick(box.x + box.width / 3, box.y + box.height / 2);
  assert.ok(await isOpen(page), 'the double-click opened the caret');
}

test('a two-line label typed with the keyboard, finished, edited and read back', async () => {
  const { page, problems } = await openEditor(browser.context);
  await openAt(page, 100, 200);
  const opened = await caret(page);
  const view = await page.evaluate(() => ({ ...nestrel.state.view }));
  assert.ok(opened.focused);
  assert.equal(opened.value, '');
  // Laid where the text will be drawn: its top lifted by four fifths of the em.
  assert.ok(Math.abs(opened.left - (100 - view.x) * view.scale) < 0.01);
  assert.ok(Math.abs(opened.top - ((200 - view.y) * view.scale - 18 * view.scale * 0.8)) < 0.01);
  assert.ok(Math.abs(opened.fontSize - 18 * view.scale) < 0.01);
  assert.equal(opened.colour, 'rgb(229, 72, 77)');

  // Letters are letters: "r" and "l" arm no tool while the caret is open.
  await page.keyboard.type('first line');
  await page.keyboard.press('Enter');
  await page.keyboard.type('rlp');
  const typed = await caret(page);
  assert.equal(typed.value, 'first line\nrlp');
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'text');
  assert.ok(!typed.scrolls, 'the field grows with what is typed');
  assert.ok(typed.height > opened.height * 1.5, `grew from ${opened.height} to ${typed.height}`);
  await page.screenshot({ path: path.join(ARTIFACTS, 'text-caret.png') });

  await page.keyboard.press('Control+Enter');
  assert.equal(await caret(page), null);
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'select');
  const id = await page.evaluate(() => nestrel.state.selection);
  assert.deepEqual(await runsOf(page, id), { role: 'group', runs: [
    ['first line', 100, 200, 18], ['rlp', 100, 224.3, 18]] });
  assert.match(await page.evaluate(() => nestrel.text()), /first line/);
  await page.screenshot({ path: path.join(ARTIFACTS, 'text-placed.png') });

  // Reopened for an edit: the label's text, all of it selected, so typing replaces it.
  await editByDoubleClick(page, id);
  const editing = await caret(page);
  assert.equal(editing.value, 'first line\nrlp');
  assert.deepEqual(editing.selected, [0, 'first line\nrlp'.length]);
  await page.keyboard.type('only');
  await page.keyboard.press('Escape');
  const edited = await page.evaluate(() => nestrel.state.selection);
  assert.notEqual(edited, id);
  assert.deepEqual(await runsOf(page, edited), { role: 'text', runs: [['only', 100, 200, 18]] });
  assert.equal(await runsOf(page, id), null);
  assert.deepEqual(problems, []);
});

test('a click elsewhere finishes the caret; an empty one places nothing', async () => {
  const { page, problems } = await openEditor(browser.context);
  await openAt(page, 50, 60);
  await page.keyboard.type('clicked away');
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.click(box.x + box.width - 40, box.y + box.height - 40);
  // The click began as a text-tool press, so where the tool opens carets a fresh one is open at
  // the click; finished empty, it leaves nothing.
  if (await caret(page)) await page.keyboard.press('Escape');
  assert.equal(await caret(page), null);
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'select');
  const scene = await page.evaluate(() => nestrel.state.doc.scene.map((p) => p.content));
  assert.deepEqual(scene, ['clicked away']);

  await openAt(page, 300, 300);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => nestrel.state.doc.scene.length), 1);
  assert.equal(await page.evaluate(() => nestrel.state.history.undoSteps), 1);
  assert.deepEqual(problems, []);
});

test('the caret follows the zoom and pan while it is open', async () => {
  const { page } = await openEditor(browser.context);
  await openAt(page, 100, 200);
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + 200, box.y + 200);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -200);
  await page.keyboard.up('Control');
  await page.waitForFunction(() => nestrel.state.view.scale > 1.2);
  const moved = await caret(page);
  const view = await page.evaluate(() => ({ ...nestrel.state.view }));
  assert.ok(Math.abs(moved.fontSize - 18 * view.scale) < 0.01);
  assert.ok(Math.abs(moved.left - (100 - view.x) * view.scale) < 0.01);
  assert.ok(moved.focused);
});

test('an input method composes into the caret', async () => {
  const { page, problems } = await openEditor(browser.context);
  await openAt(page, 100, 200);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text: 'に', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text: 'にほん', selectionStart: 3, selectionEnd: 3 });
  assert.equal((await caret(page)).value, 'にほん');
  await cdp.send('Input.insertText', { text: '日本' });
  assert.equal((await caret(page)).value, '日本');
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => nestrel.state.doc.scene.map((p) => p.content)),
    ['日本']);
  assert.deepEqual(problems, []);
});

test('long, right-to-left, emoji and combining text are placed as typed', async () => {
  const { page, problems } = await openEditor(browser.context);
  const texts = [
    'x'.repeat(100000),
    'שלום עולם',
    'مرحبا\nعالم',
    '👍🏽 👩‍💻 🇳🇱',
    'é ạ̈ 각',
  ];
  for (const text of texts) {
    await page.evaluate(() => { nestrel.state.doc = { scene: [] }; });
    await openAt(page, 10, 30);
    await page.keyboard.insertText(text);
    await page.keyboard.press('Escape');
    const back = await page.evaluate(() => {
      const entry = nestrel.state.doc.scene[0];
      const runs = entry.role === 'group' ? entry.children : [entry];
      return { contents: runs.map((r) => r.content), written: nestrel.text().length };
    });
    assert.deepEqual(back.contents, text.split('\n'), text.slice(0, 20));
    assert.ok(back.written > text.length, text.slice(0, 20));
  }
  assert.deepEqual(problems, []);
});
