// The toolbar in Chromium: every command by its button and by its key, the title field keeping
// its keys, the Clear confirmation, the bar at a desktop and a phone size, its accessible names,
// how little arming a tool touches, and keys the editor must leave alone.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ARTIFACTS, launch, openEditor } from './support.mjs';

// A 2 by 2 PNG.
const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFklEQVR42mP8z8DwnwEIGGEMRhgDADswBf9MuLK1AAAAAElFTkSuQmCC';

let browser;
before(async () => {
  browser = await launch({ viewport: { width: 1280, height: 800 } });
  mkdirSync(ARTIFACTS, { recursive: true });
});
after(async () => {
  await browser?.close();
});

// A picture with two rectangles over it, a2 and a3, with a2 selected when asked.
async function shot(page, selection = null) {
  await page.evaluate(([png, selected]) => {
    nestrel.state.doc = {
      title: 'Shot',
      space: { width: 960, height: 600 },
      styles: { 's-red': { stroke: { paint: '#e5484d', width: 3 } } },
      scene: [
        { role: 'image', id: 'a1', x: 0, y: 0, width: 960, height: 600, source: png },
        { role: 'rect', id: 'a2', x: 20, y: 30, width: 100, height: 50, style: 's-red' },
        { role: 'rect', id: 'a3', x: 200, y: 30, width: 100, height: 50, style: 's-red' },
      ],
    };
    nestrel.state.selection = selected;
    nestrel.paint();
  }, [PNG, selection]);
}

const sceneIds = (page) => page.evaluate(() => nestrel.state.doc.scene.map((p) => p.id));
const message = (page) => page.locator('#message').textContent();

// A step to undo, made the way a person makes one: through the title field.
async function retitle(page, text) {
  await page.fill('#title', text);
  await page.press('#title', 'Enter');
}

test('the bar holds the catalogue in its order', async () => {
  const { page, problems } = await openEditor(browser.context);
  const bar = await page.evaluate(() => ({
    children: [...document.getElementById('bar').children].map((c) => c.id || c.className),
    tools: [...document.querySelectorAll('#g-tools button')].map((b) => b.id),
    swatches: document.querySelectorAll('#g-colours button.swatch').length,
    commands: [...document.querySelectorAll('#g-commands button')].map((b) => b.id),
    toggles: [...document.querySelectorAll('#g-toggles button')].map((b) => b.id),
    slider: (() => {
      const s = document.getElementById('width');
      return [s.min, s.max, s.step, s.value, document.querySelector('.slider-value').textContent];
    })(),
    redoTip: document.getElementById('redo').title,
    clearTip: document.getElementById('clear').title,
    words: [document.getElementById('export-svg').textContent,
      document.getElementById('export-png').textContent],
    label: document.getElementById('bar').getAttribute('aria-label'),
    actions: Object.keys(nestrel.actions),
  }));
  assert.deepEqual(bar.children, ['g-tools', 'sep', 'g-colours', 'sep', 'group slider-group',
    'sep', 'g-toggles', 'sep', 'g-commands']);
  assert.deepEqual(bar.tools, ['select', 'pen', 'line', 'arrow', 'rect', 'ellipse', 'highlight',
    'text', 'crop', 'redact', 'step']);
  assert.equal(bar.swatches, 16);
  assert.deepEqual(bar.commands, ['undo', 'redo', 'delete', 'clear', 'duplicate', 'bring-to-front',
    'send-to-back', 'save', 'open', 'copy', 'export-svg', 'export-png', 'zoom-fit']);
  assert.deepEqual(bar.toggles, ['t-fill']);
  assert.deepEqual(bar.slider, ['1', '24', '1', '3', '3']);
  assert.equal(bar.redoTip, 'Redo (Ctrl+shift+z)');
  assert.equal(bar.clearTip, 'Clear');
  assert.deepEqual(bar.words, ['SVG', 'PNG']);
  assert.equal(bar.label, 'Tools and commands');
  assert.ok(!bar.actions.includes('capture'));
  assert.deepEqual(problems, []);
});

test('every command by its button and by its key', async () => {
  const { page, problems } = await openEditor(browser.context);

  // Undo and redo.
  for (const how of ['button', 'key']) {
    const was = await page.inputValue('#title');
    await retitle(page, `One ${how}`);
    assert.equal(await page.locator('#undo').isEnabled(), true);
    if (how === 'button') await page.click('#undo');
    else await page.keyboard.press('Control+z');
    assert.equal(await page.inputValue('#title'), was, how);
    assert.equal(await page.locator('#redo').isEnabled(), true);
    if (how === 'button') await page.click('#redo');
    else await page.keyboard.press('Control+Shift+Z');
    assert.equal(await page.inputValue('#title'), `One ${how}`, how);
  }

  // The commands on the selection.
  const selected = [
    ['delete', 'Delete', ['a1', 'a3'], null],
    ['duplicate', 'Control+d', ['a1', 'a2', 'a3', 'a4'], 'a4'],
    ['bring-to-front', ']', ['a1', 'a3', 'a2'], 'a2'],
    ['send-to-back', '[', ['a2', 'a1', 'a3'], 'a2'],
  ];
  for (const [id, key, scene, selection] of selected) {
    for (const how of ['button', 'key']) {
      await shot(page);
      assert.equal(await page.locator(`#${id}`).isDisabled(), true, `${id} without a selection`);
      await shot(page, 'a2');
      if (how === 'button') await page.click(`#${id}`);
      else await page.keyboard.press(key);
      assert.deepEqual(await sceneIds(page), scene, `${id} by ${how}`);
      assert.equal(await page.evaluate(() => nestrel.state.selection), selection, `${id} by ${how}`);
    }
  }

  // Backspace deletes only with a selection; Escape deselects.
  await shot(page, 'a2');
  await page.keyboard.press('Backspace');
  assert.deepEqual(await sceneIds(page), ['a1', 'a3']);
  await shot(page, 'a3');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => nestrel.state.selection), null);

  // Fit, by its button and by 0.
  for (const how of ['button', 'key']) {
    await page.evaluate(() => { nestrel.state.view.scale = 3; });
    if (how === 'button') await page.click('#zoom-fit');
    else await page.keyboard.press('0');
    assert.ok(await page.evaluate(() => nestrel.state.view.scale) < 3, `fit by ${how}`);
  }

  // The file commands, by button and by key: each reaches what it drives.
  await page.evaluate(() => {
    window.__picked = 0;
    window.showSaveFilePicker = async () => {
      window.__picked += 1;
      throw new DOMException('The user aborted a request.', 'AbortError');
    };
  });
  for (const how of ['button', 'key']) {
    const press = (id, key) => (how === 'button' ? page.click(`#${id}`) : page.keyboard.press(key));
    await Promise.all([page.waitForEvent('filechooser'), press('open', 'Control+o')]);
    await Promise.all([page.waitForEvent('download'), press('export-svg', 'Control+e')]);
    await Promise.all([page.waitForEvent('download'), press('export-png', 'Control+Shift+E')]);
    await press('save', 'Control+s');
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await press('copy', 'Control+Shift+C');
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  }
  assert.equal(await page.evaluate(() => window.__picked), 2, 'Save asked the save picker each time');

  // Tools, the toggle and the swatches.
  await page.click('#pen');
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'pen');
  assert.equal(await page.getAttribute('#pen', 'aria-pressed'), 'true');
  assert.equal(await page.getAttribute('#select', 'aria-pressed'), 'false');
  await page.keyboard.press('e');
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'ellipse');
  await page.click('#t-fill');
  assert.equal(await page.evaluate(() => nestrel.state.filled), true);
  await page.keyboard.press('f');
  assert.equal(await page.evaluate(() => nestrel.state.filled), false);
  assert.equal(await page.getAttribute('#t-fill', 'aria-pressed'), 'false');
  await page.click('#c-blue');
  assert.equal(await page.evaluate(() => nestrel.state.colour), '#0091ff');
  assert.equal(await page.getAttribute('#c-blue', 'class'), 'swatch on');

  // The slider moves on every step, and what it shows follows.
  await page.focus('#width');
  for (let i = 0; i < 4; i += 1) await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => nestrel.state.width), 7);
  assert.equal(await page.locator('.slider-value').textContent(), '7');
  await page.evaluate(() => { nestrel.state.width = 12; nestrel.paint(); });
  assert.equal(await page.inputValue('#width'), '12');
  assert.deepEqual(problems, []);
});

test('the title field keeps its keys', async () => {
  const { page, problems } = await openEditor(browser.context);
  await shot(page, 'a2');
  await page.click('#title');
  await page.keyboard.press('Control+a');
  await page.keyboard.type('r[]f0');
  await page.keyboard.press('Delete');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Control+z');
  const after = await page.evaluate(() => ({
    tool: nestrel.state.tool,
    filled: nestrel.state.filled,
    scene: nestrel.state.doc.scene.map((p) => p.id),
    selection: nestrel.state.selection,
  }));
  assert.deepEqual(after, { tool: 'select', filled: false, scene: ['a1', 'a2', 'a3'],
    selection: 'a2' });
  await page.press('#title', 'Enter');
  assert.deepEqual(problems, []);
});

test('the Clear confirmation opens from its button and closes with Escape', async () => {
  const { page, problems } = await openEditor(browser.context);
  await page.evaluate(() => { nestrel.state.doc = { scene: [] }; nestrel.paint(); });
  assert.equal(await page.locator('#clear').isDisabled(), true);
  await shot(page, 'a2');
  await page.click('#clear');
  const open = await page.evaluate(() => ({
    open: document.getElementById('confirm-clear').open,
    confirming: nestrel.state.confirming,
    focused: document.activeElement.id,
  }));
  assert.deepEqual(open, { open: true, confirming: true, focused: 'confirm-clear-close' });
  await page.screenshot({ path: path.join(ARTIFACTS, 'toolbar-confirm.png') });
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => [
    document.getElementById('confirm-clear').open, nestrel.state.confirming,
    nestrel.state.selection]), [false, false, 'a2']);

  // Enter on the × backs out.
  await page.click('#clear');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => nestrel.state.confirming), false);
  assert.deepEqual(await sceneIds(page), ['a1', 'a2', 'a3']);

  await page.click('#clear');
  await page.click('#confirm-clear-yes');
  assert.deepEqual(await sceneIds(page), ['a1']);
  assert.equal(await message(page),
    'cleared — the picture underneath is still there, and undo brings the rest back');
  assert.equal(await page.evaluate(() => document.getElementById('confirm-clear').open), false);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await sceneIds(page), ['a1', 'a2', 'a3']);
  assert.deepEqual(problems, []);
});

test('without a modal dialog the confirmation is a row at the end of the bar', async () => {
  const { page, problems } = await openEditor(browser.context, {
    beforeLoad: (p) => p.addInitScript(() => { delete HTMLDialogElement.prototype.showModal; }),
  });
  await shot(page, 'a2');
  const row = page.locator('#bar > #confirm-clear');
  assert.equal(await row.isVisible(), false);
  await page.click('#clear');
  assert.equal(await row.isVisible(), true);
  assert.equal(await row.getAttribute('aria-label'), 'Clear every annotation?');
  assert.equal(await page.locator('#bar .confirm-text').textContent(), 'Clear every annotation?');
  await page.screenshot({ path: path.join(ARTIFACTS, 'toolbar-confirm-inline.png') });
  await page.keyboard.press('Escape');
  assert.equal(await row.isVisible(), false);
  assert.equal(await page.evaluate(() => nestrel.state.selection), 'a2');
  await page.click('#clear');
  await page.click('#bar .confirm-yes');
  assert.deepEqual(await sceneIds(page), ['a1']);
  assert.equal(await row.isVisible(), false);
  assert.deepEqual(problems, []);
});

// Every control of the bar inside the window, and no two overlapping.
async function checkLayout(page, name) {
  await page.screenshot({ path: path.join(ARTIFACTS, `${name}.png`) });
  await page.locator('#bar').screenshot({ path: path.join(ARTIFACTS, `${name}-bar.png`) });
  const boxes = await page.evaluate(() => [...document.querySelectorAll(
    '#bar button, #bar input, #bar output')].map((e) => {
    const r = e.getBoundingClientRect();
    return { id: e.id || e.className, x: r.left, y: r.top, w: r.width, h: r.height };
  }));
  const width = await page.evaluate(() => window.innerWidth);
  for (const b of boxes) {
    assert.ok(b.x >= 0 && b.x + b.w <= width + 0.5, `${b.id} cut off at ${b.x}+${b.w}`);
    if (b.id !== 'slider-value' && b.id !== 'width') {
      assert.ok(b.w >= 36 && b.h >= 36, `${b.id} is ${b.w} by ${b.h}`);
    }
  }
  for (let i = 0; i < boxes.length; i += 1) {
    for (let j = i + 1; j < boxes.length; j += 1) {
      const a = boxes[i];
      const b = boxes[j];
      const overlap = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x) > 0.5
        && Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y) > 0.5;
      assert.ok(!overlap, `${a.id} overlaps ${b.id}`);
    }
  }
  // The drawing region keeps some height under the bar.
  const canvas = await page.locator('#canvas').boundingBox();
  assert.ok(canvas.height > 200, `canvas ${canvas.height} high`);
}

test('the bar at a desktop size and on a phone', async () => {
  const desktop = await openEditor(browser.context);
  await checkLayout(desktop.page, 'toolbar-1280x800');
  // The tools' options join the bar while their tool is armed.
  await desktop.page.keyboard.press('n');
  await checkLayout(desktop.page, 'toolbar-1280x800-step');
  await shot(desktop.page);
  await desktop.page.keyboard.press('b');
  assert.equal(await desktop.page.locator('#t-solid').count(), 1);
  await checkLayout(desktop.page, 'toolbar-1280x800-redact');
  assert.deepEqual(desktop.problems, []);

  // A phone: a touch screen, a coarse pointer, a narrow viewport at three device pixels a pixel.
  const phone = await launch({
    viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3,
  });
  try {
    const { page, problems } = await openEditor(phone.context);
    assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
    await checkLayout(page, 'toolbar-390x844');
    await page.tap('#step');
    await checkLayout(page, 'toolbar-390x844-step');
    await page.tap('#pen');
    assert.equal(await page.evaluate(() => nestrel.state.tool), 'pen');
    await page.tap('#c-green');
    assert.equal(await page.evaluate(() => nestrel.state.colour), '#30a46c');
    assert.deepEqual(problems, []);
  } finally {
    await phone.close();
  }
});

test('every control has an accessible name and toggles report their state', async () => {
  const { page, problems } = await openEditor(browser.context);
  const snapshot = await page.locator('#bar').ariaSnapshot();
  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  const client = await page.context().newCDPSession(page);
  const { nodes } = await client.send('Accessibility.getFullAXTree');
  const controls = nodes.filter((n) => !n.ignored
    && ['button', 'slider', 'textbox', 'toolbar', 'group', 'dialog'].includes(n.role?.value));
  const unnamed = controls.filter((n) => !n.name?.value).map((n) => n.role.value);
  assert.deepEqual(unnamed, []);
  const buttons = controls.filter((n) => n.role.value === 'button').map((n) => n.name.value);
  for (const name of ['Select', 'Pen', 'Red', 'Paper', 'Fill', 'Undo', 'Export as SVG', 'Fit']) {
    assert.ok(buttons.includes(name), `no button named ${name}`);
  }
  assert.ok(controls.some((n) => n.role.value === 'slider' && n.name.value === 'Stroke width'));
  for (const name of ['Redact', 'Step marker']) {
    assert.ok(buttons.includes(name), `no button named ${name}`);
  }
  assert.ok(controls.some((n) => n.role.value === 'toolbar'
    && n.name.value === 'Tools and commands'));
  assert.match(snapshot, /button "Select" \[pressed\]/);
  assert.match(snapshot, /button "Pen"/);
  assert.doesNotMatch(snapshot, /button "Pen" \[pressed\]/);
  assert.match(snapshot, /group "Colour"/);
  // The step tool's option is a named field for a number.
  await page.keyboard.press('n');
  const withStep = (await client.send('Accessibility.getFullAXTree')).nodes;
  assert.ok(withStep.some((n) => !n.ignored && n.role?.value === 'spinbutton'
    && n.name?.value === 'Next step'), 'no field named Next step');
  assert.deepEqual(problems, []);
});

test('arming a tool touches only the two buttons whose state changed', async () => {
  const { page, problems } = await openEditor(browser.context);
  const touched = await page.evaluate(async () => {
    const bar = document.getElementById('bar');
    const targets = new Set();
    let records = 0;
    const observer = new MutationObserver((list) => {
      for (const r of list) {
        records += 1;
        const node = r.target.nodeType === Node.ELEMENT_NODE ? r.target : r.target.parentElement;
        targets.add(node.closest('button')?.id ?? `(${node.id || node.className})`);
      }
    });
    observer.observe(bar, { attributes: true, childList: true, subtree: true,
      characterData: true });
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'p', bubbles: true }));
    await new Promise((r) => setTimeout(r, 0));
    const first = [...targets].sort();
    targets.clear();
    document.getElementById('rect').click();
    await new Promise((r) => setTimeout(r, 0));
    observer.disconnect();
    return { first, second: [...targets].sort(), records };
  });
  assert.deepEqual(touched.first, ['pen', 'select']);
  assert.deepEqual(touched.second, ['pen', 'rect']);
  assert.deepEqual(problems, []);
});

test('unusual keys, held-down undo and a thousand undo and redo presses', async () => {
  const { page, problems } = await openEditor(browser.context);
  const before = await page.evaluate(() => nestrel.text());
  await page.evaluate(() => {
    for (const key of ['Dead', 'Unidentified', 'Process', 'Compose', '', 'AltGraph', 'é', 'ß']) {
      for (const ctrlKey of [false, true]) {
        window.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey, bubbles: true }));
      }
    }
    // A key while an input method composes belongs to the composition.
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'p', isComposing: true }));
  });
  assert.equal(await page.evaluate(() => nestrel.state.tool), 'select');
  assert.equal(await page.evaluate(() => nestrel.text()), before);

  // Held down over an empty history: the browser's auto-repeat.
  await page.keyboard.down('Control');
  for (let i = 0; i < 60; i += 1) await page.keyboard.down('z');
  await page.keyboard.up('z');
  await page.keyboard.up('Control');
  assert.equal(await page.evaluate(() => nestrel.text()), before);

  for (let i = 0; i < 5; i += 1) await retitle(page, `Step ${i}`);
  const result = await page.evaluate(() => {
    const bad = [];
    for (let i = 0; i < 1000; i += 1) {
      window.dispatchEvent(new KeyboardEvent('keydown', {
        key: i % 3 === 0 ? 'Z' : 'z', ctrlKey: true, shiftKey: i % 3 === 0, bubbles: true }));
      const { undoSteps, redoSteps } = nestrel.state.history;
      const title = nestrel.state.doc.title;
      const expected = undoSteps === 0 ? 'Untitled' : `Step ${undoSteps - 1}`;
      if (undoSteps + redoSteps !== 5 || title !== expected) bad.push(i);
    }
    return { bad, title: nestrel.state.doc.title };
  });
  assert.deepEqual(result.bad, []);
  assert.match(result.title, /^(Untitled|Step \d)$/);
  for (let i = 0; i < 10; i += 1) await page.keyboard.press('Control+Shift+Z');
  assert.equal(await page.inputValue('#title'), 'Step 4');
  assert.deepEqual(problems, []);
});
