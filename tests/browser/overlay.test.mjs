// The region overlay in Chromium, alone, with a fake shell answering its four commands: drawing,
// every grip, moving, picking a window, the ways to confirm and to cancel, at display scales of
// 1 and 1.5, and a shell whose answers are broken.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { desktopPng, fakeHost } from './picture.mjs';
import { ARTIFACTS, PAGE_URL, launch } from './support.mjs';

// The window is 800 by 500 page pixels; the desktop behind it is that times the scale.
const VIEW = { width: 800, height: 500 };
// Windows in page pixels, front-most first: one in front of another, one hanging off the
// bottom-left corner.
const FRONT = { x: 80, y: 60, width: 200, height: 140 };
const BACK = { x: 40, y: 40, width: 400, height: 300 };
const HANGING = { x: -30, y: 380, width: 150, height: 150 };

const nearest = (v) => Math.floor(v + 0.5);
const times = (w, s) => ({ x: w.x * s, y: w.y * s, width: w.width * s, height: w.height * s });

function hostAt(scale, overrides = {}) {
  const width = VIEW.width * scale;
  const height = VIEW.height * scale;
  const windows = [FRONT, BACK, HANGING].map((w) => times(w, scale));
  return {
    desktop: { png: desktopPng(width, height, windows), width, height },
    windows,
    ...overrides,
  };
}

async function openOverlay(context, host) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  await page.addInitScript(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__violations.push(`${e.violatedDirective} ${e.blockedURI}`);
    });
  });
  await fakeHost(page, host);
  await page.goto(`${PAGE_URL}overlay.html`);
  await page.waitForFunction(() => performance.getEntriesByName('nestrel-overlay-ready').length);
  return { page, problems };
}

const sent = (page) => page.evaluate(() => window.__sent);
const lastSent = async (page) => (await sent(page)).at(-1);

async function boxOf(page, selector) {
  return page.evaluate((s) => {
    const node = document.querySelector(s);
    if (!node || node.hidden) return null;
    const r = node.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, selector);
}

async function centreOf(page, selector) {
  const b = await boxOf(page, selector);
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

// Pointer positions are kept on even page pixels, which are whole device pixels at a scale of
// 1.5 too, so that no rounding of the device's own creeps into the expected rectangles.
const even = (p) => ({ x: 2 * Math.round(p.x / 2), y: 2 * Math.round(p.y / 2) });

async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
}

const selection = (page) => boxOf(page, '#hole');

// What region_chosen must carry for a selection in page pixels.
const chosen = (sel, scale, rounded = null) => ['region_chosen', {
  x: nearest(sel.x * scale),
  y: nearest(sel.y * scale),
  width: nearest(sel.width * scale),
  height: nearest(sel.height * scale),
  rounded,
}];
const CANCELLED = ['region_cancelled', {}];

// A grip pulled by (dx, dy), as a person expects: the named sides follow the pointer.
function pulled(sel, grip, dx, dy) {
  let { x, y, width, height } = sel;
  if (grip.includes('w')) {
    x += dx;
    width -= dx;
  }
  if (grip.includes('e')) width += dx;
  if (grip.includes('n')) {
    y += dy;
    height -= dy;
  }
  if (grip.includes('s')) height += dy;
  return { x, y, width, height };
}

for (const scale of [1, 1.5]) {
  describe(`at a display scale of ${scale}`, () => {
    let browser;
    before(async () => {
      browser = await launch({ viewport: VIEW, deviceScaleFactor: scale });
    });
    after(async () => {
      await browser?.close();
    });

    test('starts on the picture with the veil and the hint, asking for desktop then windows',
      async () => {
        const { page, problems } = await openOverlay(browser.context, hostAt(scale));
        await page.waitForFunction(
          () => performance.getEntriesByName('nestrel-overlay-painted').length);
        const facts = await page.evaluate(() => ({
          title: document.title,
          shot: [document.getElementById('shot').naturalWidth,
            document.getElementById('shot').naturalHeight],
          shown: ['shot', 'veil', 'hole', 'frame', 'size', 'bar', 'tip']
            .filter((id) => !document.getElementById(id).hidden),
          tip: document.getElementById('tip').textContent,
          violations: window.__violations,
          scrolls: document.scrollingElement.scrollHeight > window.innerHeight,
        }));
        assert.deepEqual(facts, {
          title: 'Select a region',
          shot: [VIEW.width * scale, VIEW.height * scale],
          shown: ['shot', 'veil', 'tip'],
          tip: 'Click a window, or drag the part to keep',
          violations: [],
          scrolls: false,
        });
        assert.deepEqual((await sent(page)).map((c) => c[0]), ['captured_desktop', 'screen_windows']);
        assert.deepEqual(problems, []);
      });

    test('where the desktop lists no windows the hint only offers the drag', async () => {
      const { page, problems } = await openOverlay(browser.context, hostAt(scale, { windows: [] }));
      assert.equal(await page.textContent('#tip'), 'Drag the part to keep');
      await drag(page, { x: 100, y: 100 }, { x: 102, y: 101 });
      assert.equal(await selection(page), null, 'a click picks nothing');
      assert.deepEqual(problems, []);
    });

    test('a drag draws a region, labelled and sent in capture pixels by the Capture button',
      async () => {
        const { page } = await openOverlay(browser.context, hostAt(scale));
        await drag(page, { x: 500, y: 100 }, { x: 700, y: 250 });
        const sel = { x: 500, y: 100, width: 200, height: 150 };
        assert.deepEqual(await selection(page), sel);
        assert.equal(await page.textContent('#size'), `${200 * scale} × ${150 * scale}`);
        assert.equal(await boxOf(page, '#veil'), null);
        assert.equal(await boxOf(page, '#tip'), null);
        // The bar sits under the selection, its right end near the selection's.
        const bar = await boxOf(page, '#bar');
        assert.ok(bar && bar.y === 258 && bar.x === 572, JSON.stringify(bar));
        assert.equal((await sent(page)).length, 2, 'a release never takes the shot');
        await page.click('#take');
        assert.deepEqual(await lastSent(page), chosen(sel, scale));
      });

    test('every grip pulls its sides, and Enter confirms the result', async () => {
      const { page } = await openOverlay(browser.context, hostAt(scale));
      await drag(page, { x: 300, y: 150 }, { x: 500, y: 300 });
      let sel = { x: 300, y: 150, width: 200, height: 150 };
      const moves = { nw: [-10, -8], n: [6, 10], ne: [14, -4], e: [-22, 4], se: [8, 18],
        s: [2, -12], sw: [-6, 6], w: [20, 2] };
      for (const [grip, [dx, dy]] of Object.entries(moves)) {
        const at = even(await centreOf(page, `[data-grip="${grip}"]`));
        await drag(page, at, { x: at.x + dx, y: at.y + dy });
        sel = pulled(sel, grip, dx, dy);
        assert.deepEqual(await selection(page), sel, grip);
      }
      // Pulled past its opposite edge, a side flips the selection over.
      const west = even(await centreOf(page, '[data-grip="w"]'));
      await drag(page, west, { x: west.x + sel.width + 50, y: west.y });
      sel = { x: sel.x + sel.width, y: sel.y, width: 50, height: sel.height };
      assert.deepEqual(await selection(page), sel);
      await page.keyboard.press('Enter');
      assert.deepEqual(await lastSent(page), chosen(sel, scale));
    });

    test('the selection moves, stops at the edges, and a double click confirms it', async () => {
      const { page } = await openOverlay(browser.context, hostAt(scale));
      await drag(page, { x: 300, y: 150 }, { x: 400, y: 230 });
      await drag(page, { x: 350, y: 190 }, { x: 310, y: 222 });
      assert.deepEqual(await selection(page), { x: 260, y: 182, width: 100, height: 80 });
      await drag(page, { x: 300, y: 200 }, { x: 790, y: 490 });
      const sel = { x: VIEW.width - 100, y: VIEW.height - 80, width: 100, height: 80 };
      assert.deepEqual(await selection(page), sel, 'against the corner, as large as it was');
      // No room below: the bar goes above.
      assert.equal((await boxOf(page, '#bar')).y, sel.y - 48);
      await page.mouse.dblclick(sel.x + 50, sel.y + 40);
      assert.deepEqual(await lastSent(page), chosen(sel, scale));
    });

    test('a click picks the front-most window under it, sent with rounded corners', async () => {
      const { page } = await openOverlay(browser.context, hostAt(scale));
      await page.mouse.move(100, 80);
      assert.deepEqual(await boxOf(page, '#frame'), FRONT, 'the window under the pointer');
      await page.mouse.down();
      await page.mouse.move(102, 82);
      await page.mouse.up();
      assert.deepEqual(await selection(page), FRONT);
      assert.equal(await boxOf(page, '#frame'), null);
      await page.click('#take');
      assert.deepEqual(await lastSent(page), chosen(FRONT, scale, 8 * scale));

      // Only the part of a window that is on the screen is taken.
      const other = await openOverlay(browser.context, hostAt(scale));
      await other.page.mouse.click(60, 320);
      assert.deepEqual(await selection(other.page), BACK);
      await other.page.mouse.click(20, 450, { button: 'left' });
      assert.deepEqual(await selection(other.page), BACK, 'a click beside a selection keeps it');
      await other.page.keyboard.press('Escape');
      const third = await openOverlay(browser.context, hostAt(scale));
      await third.page.mouse.click(20, 450);
      const onScreen = { x: 0, y: 380, width: 120, height: 120 };
      assert.deepEqual(await selection(third.page), onScreen);
      await third.page.keyboard.press('Enter');
      assert.deepEqual(await lastSent(third.page), chosen(onScreen, scale, 8 * scale));
    });

    test('×, Escape and the right button cancel, with or without a selection', async () => {
      const { page, problems } = await openOverlay(browser.context, hostAt(scale));
      await drag(page, { x: 500, y: 100 }, { x: 700, y: 250 });
      await page.click('#drop');
      assert.deepEqual(await lastSent(page), CANCELLED);
      // The shell closes the window; until it does the page goes on answering.
      await page.keyboard.press('Escape');
      await page.mouse.click(200, 400, { button: 'right' });
      await page.keyboard.press('Enter');
      assert.deepEqual((await sent(page)).slice(2), [
        ['region_cancelled', {}], ['region_cancelled', {}], ['region_cancelled', {}],
        chosen({ x: 500, y: 100, width: 200, height: 150 }, scale)]);
      assert.deepEqual(problems, []);
    });
  });
}

describe('answers that are not what they should be', () => {
  let browser;
  before(async () => {
    browser = await launch({ viewport: VIEW });
    mkdirSync(ARTIFACTS, { recursive: true });
  });
  after(async () => {
    await browser?.close();
  });

  // Tries to draw and to confirm; the page must stay on cancelling alone.
  async function onlyCancels(page) {
    await drag(page, { x: 100, y: 100 }, { x: 300, y: 300 });
    await page.mouse.click(120, 90);
    assert.equal(await selection(page), null);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await page.mouse.click(200, 200, { button: 'right' });
    const names = (await sent(page)).map((c) => c[0]);
    assert.deepEqual(names.filter((n) => n.startsWith('region_')),
      ['region_cancelled', 'region_cancelled']);
    assert.equal(await boxOf(page, '#veil') !== null && await boxOf(page, '#tip') !== null, true);
  }

  test('no desktop held: Escape and the right button still cancel', async () => {
    const { page, problems } = await openOverlay(browser.context,
      hostAt(1, { desktop: 'nothing has been captured' }));
    await onlyCancels(page);
    assert.equal((await sent(page))[0][0], 'captured_desktop');
    assert.deepEqual(problems, []);
  });

  test('a picture that does not decode leaves a page that cancels', async () => {
    const { page } = await openOverlay(browser.context,
      hostAt(1, { desktop: { png: 'bm90IGEgcGljdHVyZQ==', width: 800, height: 500 } }));
    // The page heard of the failure first; this waits for the same news.
    assert.equal(await page.evaluate(
      () => document.getElementById('shot').decode().then(() => 'shown', () => 'failed')), 'failed');
    await onlyCancels(page);
  });

  test('a desktop of no size, or with no picture at all, is no desktop', async () => {
    for (const desktop of [{ png: desktopPng(8, 5), width: 0, height: 0 },
      { width: 800, height: 500 }, null]) {
      const { page } = await openOverlay(browser.context, hostAt(1, { desktop }));
      await onlyCancels(page);
    }
  });

  test('hundreds of windows, some off the screen or without size: nothing sent off the picture',
    async () => {
      const windows = [
        { x: 300, y: 200, width: 0, height: 0 },
        { x: -500, y: -400, width: 400, height: 300 },
        { x: 700, y: 420, width: 900, height: 700 },
        'not a window',
        { x: 1, y: 2, width: 'wide', height: 3 },
      ];
      for (let i = 0; i < 600; i++) {
        windows.push({ x: (i * 37) % 900 - 100, y: (i * 53) % 600 - 100, width: 120, height: 90 });
      }
      const host = hostAt(1, { windows });
      const { page, problems } = await openOverlay(browser.context, host);
      await page.mouse.move(300, 200);
      await page.mouse.click(790, 490);
      assert.deepEqual(await selection(page), { x: 700, y: 420, width: 100, height: 80 });
      await page.keyboard.press('Enter');
      assert.deepEqual(await lastSent(page),
        ['region_chosen', { x: 700, y: 420, width: 100, height: 80, rounded: 8 }]);
      assert.deepEqual(problems, []);
    });

  test('the overlay with a selection, for a person to look at', async () => {
    const { page } = await openOverlay(browser.context, hostAt(1));
    await page.waitForFunction(() => performance.getEntriesByName('nestrel-overlay-painted').length);
    await drag(page, { x: 330, y: 150 }, { x: 640, y: 330 });
    await page.screenshot({ path: path.join(ARTIFACTS, 'overlay.png') });
    const hover = await openOverlay(browser.context, hostAt(1));
    await hover.page.waitForFunction(
      () => performance.getEntriesByName('nestrel-overlay-painted').length);
    await hover.page.mouse.move(100, 80);
    await hover.page.screenshot({ path: path.join(ARTIFACTS, 'overlay-hover.png') });
  });
});
