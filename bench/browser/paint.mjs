// How fast the page repaints a heavy document: 1000 annotations over a 12 MB screenshot.
// Prints the median time of paint() (unchanged, and after one annotation moved), of one pan step
// and of one zoom step (while the wheel goes on, the scene is carried by a transform), of the one
// exact redraw when the view rests, and checks that moving an annotation leaves the picture's
// DOM node alone.
// Usage: node bench/browser/paint.mjs [page folder]   (default build/wasm/page)
// Not part of the test run: figures vary with the machine and never fail.
import { heavyDocument, median, openPage } from './heavy_document.mjs';

const ROUNDS = 60;

const opened = await openPage(process.argv[2]);
try {
  const { page } = opened;
  const doc = heavyDocument();
  const setup = await page.evaluate((d) => {
    const t0 = performance.now();
    nestrel.state.doc = d;
    const t1 = performance.now();
    nestrel.actions['zoom-fit']();
    const t2 = performance.now();
    return { handIn: t1 - t0, firstPaint: t2 - t1 };
  }, doc);

  const figures = await page.evaluate(async (rounds) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const wheel = (dy, ctrlKey) => new WheelEvent('wheel', {
      deltaY: dy, deltaX: dy / 2, clientX: box.left + box.width / 2,
      clientY: box.top + box.height / 2, ctrlKey, bubbles: true, cancelable: true,
    });
    const out = { unchanged: [], moved: [], pan: [], panFrame: [], zoom: [], zoomFrame: [] };
    await frame();
    for (let i = 0; i < rounds; i++) {
      const t0 = performance.now();
      nestrel.paint();
      out.unchanged.push(performance.now() - t0);
    }
    const image = document.querySelector('#art image');
    const doc = nestrel.state.doc;
    let imageKept = true;
    for (let i = 0; i < rounds; i++) {
      doc.scene[499].x += 5;  // a rectangle
      nestrel.state.doc = doc;
      const t0 = performance.now();
      nestrel.paint();
      out.moved.push(performance.now() - t0);
      imageKept = imageKept && document.querySelector('#art image') === image;
    }
    for (let i = 0; i < rounds; i++) {
      await frame();
      const t0 = performance.now();
      canvas.dispatchEvent(wheel(i % 2 ? 30 : -30, false));
      out.pan.push(performance.now() - t0);
      await frame();
      out.panFrame.push(performance.now() - t0);
    }
    for (let i = 0; i < rounds; i++) {
      await frame();
      const t0 = performance.now();
      canvas.dispatchEvent(wheel(i % 2 ? 20 : -20, true));
      out.zoom.push(performance.now() - t0);
      await frame();
      out.zoomFrame.push(performance.now() - t0);
    }
    // The wheel has stopped: once the view has rested the scene is drawn once more, exactly, in
    // place of the transformed drawing the steps showed. That frame is timed from the moment the
    // scene takes its new view box.
    const scene = document.getElementById('scene');
    while (scene.style.transform) await new Promise((r) => setTimeout(r, 1));
    const t0 = performance.now();
    await frame();
    out.rest = performance.now() - t0;
    return {
      ...out,
      imageKept,
      movedX: document.querySelector(`#art [data-id="${doc.scene[499].id}"]`).getAttribute('x'),
      artNodes: document.querySelectorAll('#art *').length,
      hitNodes: document.querySelectorAll('#hit *').length,
      sourceLength: nestrel.state.doc.scene[0].source.length,
    };
  }, ROUNDS);

  const ms = (x) => `${x.toFixed(2)} ms`;
  console.log(`document: 1000 annotations (${figures.artNodes} art and ${figures.hitNodes} hit ` +
    `elements) over a picture of a ${(figures.sourceLength / 1e6).toFixed(1)} MB data URI`);
  console.log(`hand the document in through nestrel.state.doc: ${ms(setup.handIn)}`);
  console.log(`first paint (fit), every element created:      ${ms(setup.firstPaint)}`);
  console.log(`median of ${ROUNDS} rounds:`);
  console.log(`  paint(), nothing changed:                     ${ms(median(figures.unchanged))}`);
  console.log(`  paint(), one annotation moved:                ${ms(median(figures.moved))}`);
  console.log(`  pan step (wheel event to DOM updated):        ${ms(median(figures.pan))}`);
  console.log(`  pan step to the next frame drawn:             ${ms(median(figures.panFrame))}`);
  console.log(`  zoom step (wheel event to DOM updated):       ${ms(median(figures.zoom))}`);
  console.log(`  zoom step to the next frame drawn:            ${ms(median(figures.zoomFrame))}`);
  console.log(`the one exact redraw once the zoom rests, to its frame: ${ms(figures.rest)}`);
  console.log(`the picture's image element after ${ROUNDS} moves: ` +
    `${figures.imageKept ? 'the same DOM node' : 'RE-CREATED'} (moved annotation at x ${figures.movedX})`);
} finally {
  await opened.close();
}
