// Drives the command channel through one scenario; DIR is set by the driver. Steps that open a
// dialog announce it first, so the driver knows what to do with the window that appears.
(async () => {
  await interactive();
  const doc = DIR + '/trip.tolv';
  const text = '\ufeff@vocab/graphic/v0\r\ntitle: "Caf\u00e9 \u2713"\n';
  const step = async (name, command, args, dialog) => {
    if (dialog) report({ dialog, step: name });
    report({ step: name, ...(await outcome(command, args)) });
  };
  await step('save to a path', 'save_document', { text, path: doc, suggested: 'x.tolv' });
  await step('open through the dialog', 'open_document', {}, 'open');
  await step('save, dialog cancelled', 'save_document', { text, path: null, suggested: 'Trip.tolv' }, 'cancel');
  await step('save bytes through the dialog', 'save_bytes',
             { bytes: new Uint8Array([137, 80, 78, 71, 0, 255]), suggested: 'Trip.png', filter: 'png' }, 'save');
  await step('save over a read-only file', 'save_document',
             { text: 'new', path: DIR + '/locked.tolv', suggested: 'x.tolv' });
  await step('missing argument', 'save_document', { path: null, suggested: 'x.tolv' });
  await step('wrong type', 'save_document', { text: 1, path: null, suggested: 'x.tolv' });
  await step('rounded omitted', 'region_chosen', { x: 0, y: 0, width: 1, height: 1 });
  await step('unknown command', 'frobnicate', {});
  await step('arguments not an object', 'save_document', [1, 2]);
  await step('captured_desktop', 'captured_desktop', {});
  await step('screen_windows', 'screen_windows', {});
  await step('region_chosen', 'region_chosen', { x: 0, y: 0, width: 1, height: 1, rounded: null });
  await step('region_cancelled', 'region_cancelled', {});
  await step('bytes as a plain list', 'copy_image', { bytes: [137, 80, 78, 71] });
  await step('bytes out of range', 'copy_image', { bytes: [137, 256] });
  // The editor's Copy text: a picture of one line of text, drawn here, read by nestrel.
  await step('copy_text of no picture', 'copy_text', { bytes: [137, 80, 78, 71] });
  const canvas = document.createElement('canvas');
  canvas.width = 480;
  canvas.height = 40;
  const pen = canvas.getContext('2d');
  pen.fillStyle = '#ffffff';
  pen.fillRect(0, 0, 480, 40);
  pen.fillStyle = '#1f2328';
  pen.font = '15px sans-serif';
  pen.fillText('Read through the channel, 42 times.', 12, 25);
  const drawn = await new Promise((done) => canvas.toBlob(done, 'image/png'));
  await step('copy_text of a drawn line', 'copy_text', { bytes: new Uint8Array(await drawn.arrayBuffer()) });
  const large = new Uint8Array(5 * 1024 * 1024).map((_, i) => i & 255);
  const started = performance.now();
  await step('five megabytes', 'copy_image', { bytes: large });
  report({ step: 'five megabytes, ms', ok: true, value: Math.round(performance.now() - started) });
  // Commands answer in any order; each answer reaches its own call.
  const many = await Promise.all([0, 1, 2, 3, 4, 5, 6, 7].map((i) =>
    outcome(i % 2 ? 'screen_windows' : 'save_document',
            { text: String(i), path: DIR + '/many-' + i + '.tolv', suggested: 'x' })));
  report({ step: 'concurrent', ok: true, value: many });
  report({ done: true });
})();
