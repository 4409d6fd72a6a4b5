// The visual round trip of the SVG importer: every file of several real icon sets is imported
// (nestrel-cli import), exported again (nestrel-cli svg), and the original and the export are
// drawn by Chromium at the same size on white and compared pixel by pixel. A converted file whose
// render differs in more than 1% of its pixels fails the run, unless it is a known exception.
//
// usage: node tests/corpus/visual_roundtrip.mjs path/to/nestrel-cli
// NESTREL_VISUAL_ALL=1 takes every file of every set instead of an even sample of each, and
// NESTREL_VISUAL_SAMPLE=N a sample of N.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const cli = path.resolve(process.argv[2] || '');
if (!process.argv[2] || !existsSync(cli)) {
  console.error('usage: node tests/corpus/visual_roundtrip.mjs path/to/nestrel-cli');
  process.exit(1);
}
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const modules = path.join(root, 'node_modules');

const SIZE = 64;           // pixels a side, both renders
const CHANNEL = 48;        // a pixel differs when one channel is off by more than this
const LIMIT = 0.01;        // share of differing pixels a converted file may have
// Each file costs two runs of the (sanitized) command-line tool, so by default each set is an
// even sample; the test command's two-minute budget holds about this many.
const SAMPLE = process.env.NESTREL_VISUAL_ALL ? Infinity : Number(process.env.NESTREL_VISUAL_SAMPLE || 100);

// Files whose difference is understood and is not the importer's fault, each with the reason.
const KNOWN = new Map([]);

function svgFiles(folder) {
  const out = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const full = path.join(dir, name);
      if (statSync(full).isDirectory()) walk(full);
      else if (name.endsWith('.svg')) out.push(full);
    }
  };
  walk(folder);
  return out;
}

// An even spread over the set, the same every run.
function sample(items) {
  if (items.length <= SAMPLE) return items;
  const step = items.length / SAMPLE;
  return Array.from({ length: SAMPLE }, (_, i) => items[Math.floor(i * step)]);
}

function fromFiles(folder) {
  return sample(svgFiles(folder)).map((file) => ({
    name: path.relative(folder, file),
    text: () => readFileSync(file),
  }));
}

// An Iconify set: each icon's body wrapped in the root Iconify itself wraps it in.
function fromIconify(file) {
  const set = JSON.parse(readFileSync(file, 'utf8'));
  return sample(Object.keys(set.icons).sort()).map((key) => {
    const icon = set.icons[key];
    const width = icon.width ?? set.width ?? 16;
    const height = icon.height ?? set.height ?? 16;
    return {
      name: `${set.prefix}:${key}`,
      text: () =>
        Buffer.from(
          '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ' +
            `viewBox="0 0 ${width} ${height}">${icon.body}</svg>`,
        ),
    };
  });
}

const SETS = [
  { set: 'Adwaita (Debian, filled and symbolic)', files: () => fromFiles('/usr/share/icons/Adwaita') },
  { set: 'tabler outline (npm, stroked)', files: () => fromFiles(path.join(modules, '@tabler/icons/icons/outline')) },
  { set: 'tabler filled (npm, filled)', files: () => fromFiles(path.join(modules, '@tabler/icons/icons/filled')) },
  { set: 'simple-icons (npm, minified logos)', files: () => fromFiles(path.join(modules, 'simple-icons/icons')) },
  { set: 'noto emoji (npm, gradients)', files: () => fromIconify(path.join(modules, '@iconify-json/noto/icons.json')) },
];

function run(args, input) {
  return new Promise((resolve) => {
    const child = spawn(cli, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    child.on('close', (status) =>
      resolve({ status, out: Buffer.concat(out), err: Buffer.concat(err).toString() }));
    child.stdin.on('error', () => {});
    child.stdin.end(input);
  });
}

// Import, then export: {kind: 'converted', svg} | {kind: 'refused', reason} | {kind: 'failed', why}.
async function roundTrip(text) {
  const imported = await run(['import', '-'], text);
  if (imported.status === 2) {
    const reason = imported.err.trim().replace(/^not convertible: because it carries /, '');
    return { kind: 'refused', reason };
  }
  if (imported.status !== 0) return { kind: 'failed', why: `import: ${imported.err.trim()}` };
  const exported = await run(['svg', '-'], imported.out);
  if (exported.status !== 0) return { kind: 'failed', why: `svg: ${exported.err.trim()}` };
  return { kind: 'converted', svg: exported.out.toString('utf8') };
}

async function pool(items, width, work) {
  let next = 0;
  const workers = Array.from({ length: width }, async () => {
    while (next < items.length) {
      const i = next++;
      items[i].result = await work(items[i]);
    }
  });
  await Promise.all(workers);
}

// In the page: each text gets an explicit size of SIZE a side (its viewBox, or one made from its
// width and height, keeps its drawing), is drawn on white, and the two drawings are compared.
async function compareInPage(pairs, size, channel) {
  const prepare = (text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    const svg = doc.documentElement;
    if (svg.localName !== 'svg') throw new Error('not an SVG');
    if (!svg.hasAttribute('viewBox')) {
      const w = parseFloat(svg.getAttribute('width'));
      const h = parseFloat(svg.getAttribute('height'));
      if (w > 0 && h > 0) svg.setAttribute('viewBox', `0 0 ${w} ${h}`);
    }
    svg.setAttribute('width', size);
    svg.setAttribute('height', size);
    return new XMLSerializer().serializeToString(doc);
  };
  const draw = async (text) => {
    const url = URL.createObjectURL(new Blob([prepare(text)], { type: 'image/svg+xml' }));
    try {
      const img = new Image();
      img.src = url;
      await img.decode();
      const canvas = new OffscreenCanvas(size, size);
      const g = canvas.getContext('2d');
      g.fillStyle = '#fff';
      g.fillRect(0, 0, size, size);
      g.drawImage(img, 0, 0, size, size);
      return g.getImageData(0, 0, size, size).data;
    } finally {
      URL.revokeObjectURL(url);
    }
  };
  const results = [];
  for (const [original, exported] of pairs) {
    try {
      const [a, b] = await Promise.all([draw(original), draw(exported)]);
      let differing = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (Math.abs(a[i] - b[i]) > channel || Math.abs(a[i + 1] - b[i + 1]) > channel ||
            Math.abs(a[i + 2] - b[i + 2]) > channel) {
          differing++;
        }
      }
      results.push({ share: differing / (size * size) });
    } catch (e) {
      results.push({ error: String(e && e.message ? e.message : e) });
    }
  }
  return results;
}

const work = mkdtempSync(path.join(tmpdir(), 'nestrel-visual-'));
const profile = path.join(work, 'profile');
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
});
let failed = false;
try {
  const page = await context.newPage();
  await page.setContent('<!doctype html><title>round trip</title>');
  await page.addScriptTag({ content: compareInPage.toString() });
  const rows = [];
  const worst = [];
  for (const { set, files } of SETS) {
    const items = files();
    await pool(items, Math.max(2, cpus().length), async (item) => roundTrip(item.text()));
    const converted = items.filter((i) => i.result.kind === 'converted');
    for (let at = 0; at < converted.length; at += 40) {
      const batch = converted.slice(at, at + 40);
      const pairs = batch.map((i) => [i.text().toString('utf8'), i.result.svg]);
      const shares = await page.evaluate(
        // eslint-disable-next-line no-undef
        ([p, size, channel]) => compareInPage(p, size, channel),
        [pairs, SIZE, CHANNEL],
      );
      batch.forEach((item, k) => Object.assign(item, shares[k]));
    }
    const refusals = new Map();
    for (const item of items.filter((i) => i.result.kind === 'refused')) {
      refusals.set(item.result.reason, (refusals.get(item.result.reason) || 0) + 1);
    }
    const broken = items.filter((i) => i.result.kind === 'failed');
    const over = converted.filter((i) => i.error || i.share > LIMIT);
    rows.push({ set, files: items.length, converted: converted.length, refusals, over, broken });
    for (const item of converted) worst.push({ set, ...item });
    for (const item of broken) {
      console.error(`FAIL ${item.name}: ${item.result.why.slice(0, 300)}`);
      failed = true;
    }
    for (const item of over) {
      const known = KNOWN.get(item.name);
      const what = item.error ? `could not be drawn: ${item.error}` : `${(item.share * 100).toFixed(2)}% of pixels differ`;
      if (known) {
        console.log(`known ${item.name}: ${what} (${known})`);
      } else {
        console.error(`FAIL ${item.name}: ${what}`);
        failed = true;
      }
    }
  }

  console.log(`\nvisual round trip at ${SIZE}x${SIZE}, a pixel differing by more than ${CHANNEL} in a channel:`);
  console.log('| set | files | converted | refused | converted differing in >1% of pixels |');
  console.log('|---|---|---|---|---|');
  for (const r of rows) {
    const refused = [...r.refusals.values()].reduce((a, b) => a + b, 0);
    const share = r.converted ? ((r.over.length / r.converted) * 100).toFixed(1) : '0.0';
    console.log(`| ${r.set} | ${r.files} | ${r.converted} | ${refused} | ${r.over.length} (${share}%) |`);
  }
  for (const r of rows) {
    if (r.refusals.size === 0) continue;
    console.log(`refused in ${r.set}:`);
    for (const [reason, n] of [...r.refusals].sort((a, b) => b[1] - a[1])) console.log(`  ${n}  ${reason}`);
  }
  worst.sort((a, b) => (b.share ?? 1) - (a.share ?? 1));
  console.log('worst converted files:');
  for (const w of worst.slice(0, 8)) {
    console.log(`  ${w.share === undefined ? 'error' : (w.share * 100).toFixed(2) + '%'}  ${w.set}: ${w.name}`);
  }
} finally {
  await context.close();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
