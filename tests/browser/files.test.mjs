// Files in the page, as a person uses them: the file chooser, a drop, a paste, Save by download
// or save picker, Export SVG and PNG, Copy image; bad files; and the host bridge with a shell
// standing in for the desktop program's channel.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { gradientAt, gradientPng, readPng } from './png.mjs';
import { launch, openEditor, PAGE_URL } from './support.mjs';

// A 2 by 2 PNG, opaque.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFklEQVR42mP8z8DwnwEIGGEMRhgDADswBf9MuLK1AAAAAElFTkSuQmCC', 'base64');
const SVG = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50">'
  + '<rect x="10" y="10" width="30" height="20" fill="#ff0000"/>'
  + '<circle cx="70" cy="25" r="10" fill="#0000ff"/></svg>';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

const message = (page) => page.evaluate(() => {
  const m = document.getElementById('message');
  return { text: m.textContent, kind: m.className };
});

async function waitForMessage(page, predicate = () => true) {
  await page.waitForFunction(() => document.getElementById('message').textContent !== ''
    && !document.getElementById('message').textContent.startsWith('nestrel —'));
  const m = await message(page);
  assert.ok(predicate(m.text), m.text);
  return m;
}

async function clearMessage(page) {
  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
}

// Opens a file through the real chooser of the Open command.
async function chooseFile(page, file) {
  await clearMessage(page);
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.evaluate(() => nestrel.actions.open()),
  ]);
  const accept = await chooser.element().getAttribute('accept');
  await chooser.setFiles(file);
  return { accept, message: await waitForMessage(page) };
}

// A page without the save picker, as in browsers that lack it.
const withoutPicker = { beforeLoad: (page) => page.addInitScript(() => { delete window.showSaveFilePicker; }) };

test('Open offers the chooser and each kind of file becomes its document', async () => {
  const { page, problems } = await openEditor(browser.context);
  const notes = await page.evaluate(() => {
    const doc = nestrel.state.doc;
    doc.title = 'Notes';
    nestrel.state.doc = doc;
    return nestrel.text();
  });

  const tolv = await chooseFile(page, { name: 'notes.tolv', mimeType: '', buffer: Buffer.from(notes) });
  assert.equal(tolv.accept, '.tolv,.svg,image/*');
  assert.deepEqual(tolv.message, { text: 'opened notes.tolv', kind: 'info' });

  const png = await chooseFile(page, { name: 'shot.png', mimeType: 'image/png', buffer: PNG });
  assert.deepEqual(png.message, { text: 'ready to annotate', kind: 'info' });
  const shot = await page.evaluate(() => ({
    title: nestrel.state.doc.title, space: nestrel.state.doc.space,
    image: nestrel.state.doc.scene[0].source.slice(0, 22),
    drawn: document.querySelector('#art image') !== null,
  }));
  assert.deepEqual(shot, {
    title: 'shot', space: { width: 2, height: 2, unit: 'user', yAxis: 'down' },
    image: 'data:image/png;base64,', drawn: true,
  });

  const svg = await chooseFile(page, { name: 'shapes.svg', mimeType: 'image/svg+xml', buffer: Buffer.from(SVG) });
  assert.deepEqual(svg.message, { text: 'converted shapes.svg: 2 primitives, 2 styles — all editable', kind: 'info' });
  assert.deepEqual(await page.evaluate(() => nestrel.state.doc.scene.map((p) => p.role)), ['rect', 'ellipse']);

  // Undo walks back through each arrival.
  await page.evaluate(() => nestrel.actions.undo());
  assert.equal(await page.evaluate(() => nestrel.state.doc.title), 'shot');
  await page.evaluate(() => { nestrel.actions.undo(); nestrel.actions.undo(); });
  assert.equal(await page.evaluate(() => nestrel.state.doc.title), 'Notes');
  assert.equal(await page.evaluate(() => nestrel.state.history.canUndo), false);
  assert.deepEqual(problems, []);
});

// The page reads plain XML itself and leaves anything else (here a DOCTYPE) to the browser's
// parser: both give the same document, namespaces, line ends and references included.
test('an SVG converts alike whether the page or the browser parses it', async () => {
  const { page, problems } = await openEditor(browser.context);
  const body = '<s:svg xmlns:s="http://www.w3.org/2000/svg" xmlns:x="urn:x" viewBox="0 0 100 50">\r\n'
    + '<s:g fill="#ff0000" x:note="a\r\nb"><s:rect x="5" y="5" width="30" height="20"/></s:g>\r\n'
    + '<s:path d="M60 10\r\nL90 40" stroke="#0000ff" stroke-width="2"/>'
    + '<s:text x="50" y="30" font-size="12">a &amp; b &#233;<!-- c -->\r\nd<![CDATA[ <e> ]]></s:text>'
    + '<other xmlns="urn:y"><s:rect width="1" height="1"/></other></s:svg>';
  const docs = [];
  for (const [name, text] of [['plain.svg', body], ['typed.svg', `<!DOCTYPE svg>${body}`]]) {
    const { message: said } = await chooseFile(page, { name, mimeType: 'image/svg+xml', buffer: Buffer.from(text) });
    assert.deepEqual(said, { text: `converted ${name}: 3 primitives, 3 styles — all editable`, kind: 'info' });
    docs.push(await page.evaluate(() => {
      const { scene, styles } = nestrel.state.doc;
      return { scene, styles };
    }));
  }
  assert.deepEqual(docs[0], docs[1]);
  assert.equal(docs[0].scene[2].content, 'a & b é\nd <e> ');
  assert.deepEqual(problems, []);
});

test('a dropped file opens and the browser does not navigate to it', async () => {
  const { page, problems } = await openEditor(browser.context);
  const prevented = await page.evaluate((svg) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([svg], 'plan.SVG', { type: '' }));
    const canvas = document.getElementById('canvas');
    const over = new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true });
    canvas.dispatchEvent(over);
    const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
    canvas.dispatchEvent(drop);
    return [over.defaultPrevented, drop.defaultPrevented];
  }, SVG);
  assert.deepEqual(prevented, [true, true]);
  await waitForMessage(page, (t) => t === 'converted plan.SVG: 2 primitives, 2 styles — all editable');
  assert.equal(page.url(), PAGE_URL);
  assert.deepEqual(problems, []);
});

test('a dropped document shows its picture from the bytes, and the picture reads back as its text', async () => {
  const { page, problems } = await openEditor(browser.context);
  const uri = `data:image/png;base64,${PNG.toString('base64')}`;
  const text = await page.evaluate((source) => {
    nestrel.state.doc = { title: 'Pic', space: { width: 2, height: 2 },
      scene: [{ role: 'image', id: 'a1', x: 0, y: 0, width: 2, height: 2, source }] };
    const written = nestrel.text();
    nestrel.state.doc = { title: 'Empty', space: { width: 2, height: 2 }, scene: [] };
    return written;
  }, uri);
  await clearMessage(page);
  await page.evaluate((body) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([body], 'pic.tolv', { type: '' }));
    document.getElementById('canvas').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, text);
  await waitForMessage(page, (t) => t === 'opened pic.tolv');
  const shown = await page.evaluate(async () => {
    const image = document.querySelector('#art image');
    const href = image.getAttribute('href');
    const probe = new Image();
    probe.src = href;
    await probe.decode();
    return { href: href.slice(0, 5), width: probe.naturalWidth, source: nestrel.state.doc.scene[0].source };
  });
  assert.deepEqual(shown, { href: 'blob:', width: 2, source: uri });
  assert.deepEqual(problems, []);
});

test('pasting a picture opens it; pasting text is left to the title field', async () => {
  const { page, problems } = await openEditor(browser.context);
  const textPaste = await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'hello');
    const title = document.getElementById('title');
    const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    title.dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(textPaste, false);

  const imagePaste = await page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'image.png', { type: 'image/png' }));
    const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  }, [...PNG]);
  assert.equal(imagePaste, true);
  await waitForMessage(page, (t) => t === 'ready to annotate');
  assert.equal(await page.evaluate(() => nestrel.state.doc.space.width), 2);
  assert.equal(await page.evaluate(() => nestrel.state.fileHandle), null);
  assert.deepEqual(problems, []);
});

test('Save without a save picker downloads the document, which reads back equal', async () => {
  const { page, problems } = await openEditor(browser.context, withoutPicker);
  for (let i = 0; i < 2; i += 1) {
    await clearMessage(page);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.evaluate(() => nestrel.actions.save()),
    ]);
    assert.equal(download.suggestedFilename(), 'untitled.tolv');
    const saved = readFileSync(await download.path(), 'utf8');
    assert.equal(saved, await page.evaluate(() => nestrel.text()));
    assert.deepEqual(await waitForMessage(page), { text: 'downloaded', kind: 'info' });
  }
  // What was downloaded opens again as the same document.
  const [download] = await Promise.all([
    page.waitForEvent('download'), page.evaluate(() => nestrel.actions.save())]);
  const bytes = readFileSync(await download.path());
  await chooseFile(page, { name: 'untitled.tolv', mimeType: '', buffer: bytes });
  assert.equal(await page.evaluate(() => nestrel.text()), bytes.toString('utf8'));
  assert.deepEqual(problems, []);
});

test('Save with the save picker writes the file, then writes it again without asking', async () => {
  const { page, problems } = await openEditor(browser.context, {
    beforeLoad: (p) => p.addInitScript(() => {
      window.__written = [];
      window.__asked = [];
      window.__cancel = false;
      window.showSaveFilePicker = async (options) => {
        window.__asked.push(options);
        if (window.__cancel) throw new DOMException('The user aborted a request.', 'AbortError');
        return {
          name: options.suggestedName,
          async createWritable() {
            const parts = [];
            return {
              async write(blob) { parts.push(await blob.text()); },
              async close() { window.__written.push(parts.join('')); },
            };
          },
        };
      };
    }),
  });
  await page.evaluate(() => { window.__cancel = true; nestrel.actions.save(); });
  await page.waitForFunction(() => window.__asked.length === 1);
  await new Promise((r) => setTimeout(r, 100));
  assert.equal((await message(page)).kind, 'info', 'a cancelled picker says nothing');

  await clearMessage(page);
  await page.evaluate(() => { window.__cancel = false; nestrel.actions.save(); });
  assert.deepEqual(await waitForMessage(page), { text: 'saved', kind: 'info' });
  await clearMessage(page);
  await page.evaluate(() => nestrel.actions.save());
  assert.deepEqual(await waitForMessage(page), { text: 'saved', kind: 'info' });
  const facts = await page.evaluate(() => ({
    asked: window.__asked.length,
    options: window.__asked[1],
    written: window.__written,
    text: nestrel.text(),
  }));
  assert.equal(facts.asked, 2);
  assert.deepEqual(facts.options, {
    suggestedName: 'untitled.tolv',
    types: [{ description: 'tolvex graphic', accept: { 'text/plain': ['.tolv'] } }],
  });
  assert.deepEqual(facts.written, [facts.text, facts.text]);
  assert.deepEqual(problems, []);
});

test('Export SVG gives well-formed XML and Export PNG a transparent picture of the space', async () => {
  const { page, problems } = await openEditor(browser.context, withoutPicker);
  await page.evaluate(() => {
    const doc = nestrel.state.doc;
    doc.title = 'Bell\u0007 chart';
    doc.scene.push({ role: 'text', id: 'a1', x: 10, y: 40, content: 'ring\u0007 the bell', size: 20 });
    doc.nextId = 2;
    nestrel.state.doc = doc;
  });
  const [svgDownload] = await Promise.all([
    page.waitForEvent('download'), page.evaluate(() => nestrel.actions['export-svg']())]);
  assert.equal(svgDownload.suggestedFilename(), 'bell-chart.svg');
  const svg = readFileSync(await svgDownload.path(), 'utf8');
  const parsed = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return {
      error: doc.getElementsByTagName('parsererror').length,
      text: doc.querySelector('text') && doc.querySelector('text').textContent,
    };
  }, svg);
  assert.deepEqual(parsed, { error: 0, text: 'ring the bell' });
  assert.match(await page.evaluate(() => nestrel.state.doc.scene[0].content), /\u0007/);

  const [pngDownload] = await Promise.all([
    page.waitForEvent('download'), page.evaluate(() => nestrel.actions['export-png']())]);
  assert.equal(pngDownload.suggestedFilename(), 'bell-chart.png');
  const png = readFileSync(await pngDownload.path());
  const pixels = await page.evaluate(async (bytes) => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return { width: bitmap.width, height: bitmap.height, corner: [...context.getImageData(900, 500, 1, 1).data] };
  }, [...png]);
  assert.deepEqual(pixels, { width: 960, height: 600, corner: [0, 0, 0, 0] });
  assert.deepEqual(problems, []);
});

test('Export PNG writes the screenshot pixel for pixel, and a rectangle drawn on it with the mouse', async () => {
  const { page, problems } = await openEditor(browser.context);
  // Odd sides, so that no row of pixels fills a whole number of words.
  const width = 641;
  const height = 479;
  const shot = Buffer.from(gradientPng(width, height).split(',')[1], 'base64');
  await chooseFile(page, { name: 'shot.png', mimeType: 'image/png', buffer: shot });
  await page.evaluate(() => {
    nestrel.state.view = { x: -20, y: -20, scale: 1 };
    nestrel.state.tool = 'rect';
  });
  const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  await page.mouse.move(box.left + 120, box.top + 120);
  await page.mouse.down();
  await page.mouse.move(box.left + 320, box.top + 220, { steps: 5 });
  await page.mouse.up();
  const [download] = await Promise.all([
    page.waitForEvent('download'), page.evaluate(() => nestrel.actions['export-png']())]);
  const picture = readPng(readFileSync(await download.path()));
  assert.deepEqual([picture.width, picture.height], [width, height]);
  // The rectangle runs from (100, 100) to (300, 200); its stroke is a few pixels wide.
  const onStroke = (x, y) => x >= 90 && x <= 310 && y >= 90 && y <= 210
    && !(x > 110 && x < 290 && y > 110 && y < 190);
  let wrong = null;
  let stroked = 0;
  for (let y = 0; y < height && !wrong; y++) {
    for (let x = 0; x < width; x++) {
      const at = (y * width + x) * 4;
      const got = [...picture.rgba.subarray(at, at + 4)];
      const expected = [...gradientAt(x, y), 255];
      if (onStroke(x, y)) {
        stroked += got.join() !== expected.join();
      } else if (got.join() !== expected.join()) {
        wrong = { x, y, got, expected };
        break;
      }
    }
  }
  assert.equal(wrong, null);
  assert.ok(stroked > 1000, `only ${stroked} pixels of the rectangle's stroke differ from the picture`);
  assert.deepEqual(problems, []);
});

test('Copy image puts one PNG of the picture on the clipboard', async () => {
  const origin = new URL(PAGE_URL).origin;
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  const { page, problems } = await openEditor(browser.context);
  await chooseFile(page, { name: 'shot.png', mimeType: 'image/png', buffer: PNG });
  await clearMessage(page);
  await page.evaluate(() => nestrel.actions.copy());
  assert.deepEqual(await waitForMessage(page), { text: 'copied — paste it wherever it is going', kind: 'info' });
  const copied = await page.evaluate(async () => {
    const items = await navigator.clipboard.read();
    const blob = await items[0].getType('image/png');
    const bitmap = await createImageBitmap(blob);
    return { count: items.length, types: items[0].types, width: bitmap.width, height: bitmap.height };
  });
  assert.deepEqual(copied, { count: 1, types: ['image/png'], width: 2, height: 2 });
  assert.deepEqual(problems, []);
});

test('bad files say why and leave the open document and its file as they were', async () => {
  const { page, problems } = await openEditor(browser.context);
  const text = await page.evaluate(() => nestrel.text());
  const laughs = (() => {
    let dtd = '<!ENTITY l0 "lol">';
    for (let i = 1; i <= 9; i += 1) dtd += `<!ENTITY l${i} "${`&l${i - 1};`.repeat(10)}">`;
    return `<!DOCTYPE svg [${dtd}]><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 90 60"><text>&l9;</text></svg>`;
  })();
  const deep = `<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">${'<g>'.repeat(1000)}${'</g>'.repeat(1000)}</svg>`;
  const external = '<!DOCTYPE svg [<!ENTITY x SYSTEM "file:///etc/passwd">]><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9"><text>&x;</text></svg>';
  const cases = [
    ['a truncated document', { name: 'cut.tolv', mimeType: '', buffer: Buffer.from(text.slice(0, 40)) }, /^refused: .*line \d+, col \d+/],
    ['a PDF', { name: 'report.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.7\n') },
      /^could not open that: nestrel opens \.tolv documents and images, and report\.pdf is neither$/],
    ['a zero-byte picture', { name: 'empty.png', mimeType: 'image/png', buffer: Buffer.alloc(0) },
      /^could not open that: the browser could not decode that image$/],
    ['a picture that cannot be decoded', { name: 'noise.png', mimeType: 'image/png', buffer: Buffer.from('not a png at all') },
      /^could not open that: the browser could not decode that image$/],
    ['invalid UTF-8', { name: 'bad.tolv', mimeType: '', buffer: Buffer.from([0x40, 0xff, 0xfe, 0x0a]) }, /^refused: /],
  ];
  for (const [why, file, expected] of cases) {
    await page.evaluate(() => { nestrel.state.fileHandle = 'kept'; });
    const { message: said } = await chooseFile(page, file);
    assert.match(said.text, expected, why);
    assert.equal(said.kind, 'bad', why);
    assert.equal(await page.evaluate(() => nestrel.text()), text, why);
    assert.equal(await page.evaluate(() => nestrel.state.fileHandle), 'kept', why);
    assert.equal(await page.evaluate(() => nestrel.state.history.undoSteps), 0, why);
  }

  // A file too large to hold is refused before it is read.
  await clearMessage(page);
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(200 * 1024 * 1024)], 'huge.tolv'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  assert.equal((await waitForMessage(page)).text,
    'could not open that: huge.tolv is 200 MB, and nestrel opens files of up to 64 MB');

  // Hostile SVG is refused by the importer and embedded as a picture; the page stays responsive.
  for (const [why, svg, size] of [['an entity bomb', laughs, [90, 60]], ['deep nesting', deep, [30, 20]],
    ['an external entity', external, [9, 9]]]) {
    const started = Date.now();
    const { message: said } = await chooseFile(page, { name: 'evil.svg', mimeType: 'image/svg+xml', buffer: Buffer.from(svg) });
    assert.deepEqual(said, {
      text: 'evil.svg is embedded and not editable, because it carries a file that is not well-formed XML', kind: 'warn',
    }, why);
    const space = await page.evaluate(() => nestrel.state.doc.space);
    assert.deepEqual([space.width, space.height], size, why);
    assert.ok(Date.now() - started < 5000, `${why} took ${Date.now() - started} ms`);
  }
  assert.deepEqual(problems, []);
});

// A stand-in for the desktop program's channel: commands answered from a script, events fired
// by the test.
const fakeShell = {
  beforeLoad: (page) => page.addInitScript(() => {
    window.qt = { webChannelTransport: {} };
    window.__calls = [];
    window.__answers = {};
    const listeners = new Map();
    window.__fire = (name, payload) => (listeners.get(name) || []).forEach((h) => h(payload));
    window.nestrelShell = {
      invoke(command, args) {
        window.__calls.push({ command, args: { ...args, bytes: args.bytes ? args.bytes.length : undefined } });
        const answer = window.__answers[command];
        if (answer && answer.fail) return Promise.reject(answer.fail);
        return Promise.resolve(answer ? answer.value : null);
      },
      listen(name, handler) {
        if (!listeners.has(name)) listeners.set(name, []);
        listeners.get(name).push(handler);
        return () => {};
      },
    };
  }),
};

test('inside the shell: a capture becomes a screenshot to point at, and Save asks the shell', async () => {
  const { page, problems } = await openEditor(browser.context, fakeShell);
  await page.evaluate((png) => {
    window.__fire('nestrel://capture-copied', true);
    window.__fire('nestrel://captured', png);
  }, PNG.toString('base64'));
  assert.deepEqual(await waitForMessage(page),
    { text: 'captured and copied — paste it, or point at what matters', kind: 'info' });
  const captured = await page.evaluate(() => ({
    title: nestrel.state.doc.title, width: nestrel.state.doc.space.width, tool: nestrel.state.tool,
    selection: nestrel.state.selection, file: nestrel.state.fileHandle,
  }));
  assert.deepEqual(captured, { title: 'Screenshot', width: 2, tool: 'arrow', selection: null, file: null });

  await page.evaluate(() => { window.__answers.save_document = { value: '/home/ada/screenshot.tolv' }; });
  await clearMessage(page);
  await page.evaluate(() => nestrel.actions.save());
  assert.deepEqual(await waitForMessage(page), { text: 'saved', kind: 'info' });
  await clearMessage(page);
  await page.evaluate(() => nestrel.actions.save());
  await waitForMessage(page);
  const calls = await page.evaluate(() => window.__calls.filter((c) => c.command === 'save_document'));
  assert.equal(calls.length, 2);
  assert.equal(calls[0].args.path, null);
  assert.equal(calls[0].args.suggested, 'screenshot.tolv');
  assert.equal(calls[1].args.path, '/home/ada/screenshot.tolv');
  assert.equal(calls[1].args.text, await page.evaluate(() => nestrel.text()));

  await page.evaluate(() => { window.__answers.copy_image = { fail: 'the clipboard is busy' }; nestrel.actions.copy(); });
  await page.waitForFunction(() => document.getElementById('message').className === 'bad');
  assert.deepEqual(await message(page), { text: 'could not copy the image: the clipboard is busy', kind: 'bad' });
  const copy = await page.evaluate(() => window.__calls.find((c) => c.command === 'copy_image'));
  assert.ok(copy.args.bytes > 8, 'the PNG travels as bytes');

  // Copy text: the shell reads the screenshot's own pixels, sent as a PNG file of them.
  assert.equal(await page.evaluate(() => !!document.getElementById('copy-text')), true);
  await clearMessage(page);
  await page.evaluate(() => { window.__answers.copy_text = { value: { lines: 2 } }; nestrel.actions['copy-text'](); });
  await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('copied'));
  assert.deepEqual(await message(page), { text: 'copied 2 lines of text', kind: 'info' });
  const read = await page.evaluate(() => window.__calls.find((c) => c.command === 'copy_text'));
  assert.ok(read.args.bytes > 8, 'the picture travels as bytes');

  await page.evaluate(() => window.__fire('nestrel://print-key', false));
  assert.equal((await message(page)).kind, 'warn');

  await page.evaluate(() => nestrel.actions.undo());
  assert.equal(await page.evaluate(() => nestrel.state.doc.title), 'Untitled');
  assert.deepEqual(problems, []);
});

test('inside the shell: each change of the document is told to the desktop program, and Settings… asks it', async () => {
  const { page, problems } = await openEditor(browser.context, fakeShell);
  const told = () => page.evaluate(() => window.__calls.filter((c) => c.command === 'document_changed').length);
  assert.equal(await told(), 0, 'the start document is no change');

  // A rectangle drawn with the real mouse, the tool armed with its key.
  const canvas = await page.locator('#canvas').boundingBox();
  await page.mouse.click(canvas.x + 5, canvas.y + 5);
  await page.keyboard.press('r');
  await page.mouse.move(canvas.x + 300, canvas.y + 200);
  await page.mouse.down();
  await page.mouse.move(canvas.x + 380, canvas.y + 260, { steps: 5 });
  assert.equal(await told(), 0, 'a drag under way is told at its release');
  await page.mouse.up();
  await page.waitForFunction(() => window.__calls.some((c) => c.command === 'document_changed'));
  assert.equal(await told(), 1);

  await page.keyboard.press('0');  // the view is no part of the document
  await page.mouse.wheel(0, 120);
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => window.__calls.filter((c) => c.command === 'document_changed').length === 2);
  assert.equal(await told(), 2, 'only the undo was a change');

  const button = page.locator('#settings');
  assert.equal(await button.getAttribute('title'), 'Settings… (Ctrl+,)');
  await button.click();
  await page.waitForFunction(() => window.__calls.some((c) => c.command === 'open_settings'));
  await page.evaluate(() => { window.__answers.open_settings = { fail: 'nestrel was not found beside the editor' }; });
  await page.keyboard.press('Control+,');
  await page.waitForFunction(() => document.getElementById('message').className === 'bad');
  assert.deepEqual(await message(page),
    { text: 'could not open the settings: nestrel was not found beside the editor', kind: 'bad' });
  assert.deepEqual(problems, []);
});

test('in a plain page there is no Settings…', async () => {
  const { page, problems } = await openEditor(browser.context);
  assert.equal(await page.locator('#settings').count(), 0);
  await page.keyboard.press('Control+,');
  assert.deepEqual(problems, []);
});
