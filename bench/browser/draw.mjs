// How fast the page draws over a heavy document: 1000 annotations over a 12 MB screenshot.
// Prints the median time from a pointer move to the DOM updated for a live move of one
// annotation and for each move of a 2000-point freehand stroke, and of the release that commits
// a move; checks that the picture's image node survives the drags and that the stroke's preview
// leaves the document layers alone.
// Usage: node bench/browser/draw.mjs [page folder]   (default build/wasm/page)
// Not part of the test run: figures vary with the machine and never fail.
import { heavyDocument, median, openPage } from './heavy_document.mjs';

const MOVES = 2000;
const GESTURES = 20;

const opened = await openPage(process.argv[2]);
try {
  const { page } = opened;
  await page.evaluate((d) => {
    nestrel.state.doc = d;
    nestrel.actions['zoom-fit']();
    // The time each pointer event spends in the page: from the window's capture listener, which
    // runs before the editor's, to a listener on the canvas added after the editor's, which runs
    // once the editor has updated the DOM.
    const canvas = document.getElementById('canvas');
    window.__times = { move: [], up: [] };
    let t0 = 0;
    window.addEventListener('pointermove', () => { t0 = performance.now(); }, true);
    window.addEventListener('pointerup', () => { t0 = performance.now(); }, true);
    canvas.addEventListener('pointermove', () => window.__times.move.push(performance.now() - t0));
    canvas.addEventListener('pointerup', () => window.__times.up.push(performance.now() - t0));
    window.__image = document.querySelector('#art image');
    window.__documentMutations = 0;
    const observer = new MutationObserver((records) => { window.__documentMutations += records.length; });
    for (const id of ['art', 'hit']) {
      observer.observe(document.getElementById(id), { subtree: true, childList: true, attributes: true });
    }
    window.__observer = observer;
  }, heavyDocument());

  const reset = () => page.evaluate(() => {
    window.__times = { move: [], up: [] };
    window.__observer.takeRecords();
    window.__documentMutations = 0;
  });

  // Live moves of one rectangle with the select tool, each gesture of 50 moves of the pointer.
  const target = await page.evaluate(() => nestrel.state.doc.scene[500].id);
  await reset();
  const moveTimes = [];
  const commitTimes = [];
  for (let g = 0; g < GESTURES; g++) {
    const box = await page.locator(`#hit [data-id="${target}"]`).boundingBox();
    const x = box.x + 4;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 50; i++) await page.mouse.move(x + i * (g % 2 ? -1 : 1), y + (i % 5));
    await page.mouse.up();
  }
  const live = await page.evaluate(() => ({
    ...window.__times,
    imageKept: document.querySelector('#art image') === window.__image,
    steps: nestrel.state.history.undoSteps,
  }));
  // The first move of a gesture also notes the pointer: the steady moves are what a drag feels.
  moveTimes.push(...live.move);
  commitTimes.push(...live.up);

  // A freehand stroke of 2000 points.
  await page.evaluate(() => { nestrel.state.tool = 'pen'; });
  await page.mouse.move(300, 300);
  await reset();
  await page.mouse.down();
  for (let i = 1; i <= MOVES; i++) {
    const a = i / 60;
    await page.mouse.move(700 + Math.cos(a) * (50 + i / 8), 500 + Math.sin(a) * (50 + i / 8));
  }
  const stroke = await page.evaluate(() => {
    window.__documentMutations += window.__observer.takeRecords().length;
    return { moves: window.__times.move, mutations: window.__documentMutations,
      ghost: document.querySelector('#ghost path').getAttribute('d').length };
  });
  await reset();
  await page.mouse.up();
  const placed = await page.evaluate(() => ({
    up: window.__times.up[0], imageKept: document.querySelector('#art image') === window.__image,
  }));

  const ms = (x) => `${x.toFixed(3)} ms`;
  console.log('document: 1000 annotations over a 12 MB screenshot, fitted in 1600 by 1000');
  console.log(`live move, ${GESTURES} gestures of 50 moves (${moveTimes.length} moves):`);
  console.log(`  pointer move to DOM updated, median:          ${ms(median(moveTimes))}`);
  console.log(`  the same, slowest:                            ${ms(Math.max(...moveTimes))}`);
  console.log(`  release (closing commit and repaint), median: ${ms(median(commitTimes))}`);
  console.log(`  undo steps recorded: ${live.steps}; picture's image node after the drags: ` +
    `${live.imageKept ? 'the same DOM node' : 'RE-CREATED'}`);
  console.log(`freehand stroke of ${stroke.moves.length} moves:`);
  console.log(`  pointer move to preview drawn, median:        ${ms(median(stroke.moves))}`);
  console.log(`  the last 100 moves, median:                   ${ms(median(stroke.moves.slice(-100)))}`);
  console.log(`  changes to the art and hit layers meanwhile:  ${stroke.mutations}`);
  console.log(`  release placing the path (${stroke.ghost} characters of path data): ${ms(placed.up)}`);
  console.log(`picture's image node after placing the stroke: ${placed.imageKept ? 'the same DOM node' : 'RE-CREATED'}`);
} finally {
  await opened.close();
}
