// Reads the held picture as the overlay page does, shows it, and reports when it is on screen,
// with the time the picture took through the command channel and through the page scheme;
// Escape cancels.
(async () => {
  const report = (record) => console.log('nestrel-test: ' + JSON.stringify(record));
  addEventListener('keydown', (event) => {
    if (event.key === 'Escape') nestrelShell.invoke('region_cancelled').catch(() => {});
  });
  const shot = document.getElementById('shot');
  let started = performance.now();
  const viaScheme = await fetch('captured-desktop.png');
  if (!viaScheme.ok) {
    report({ overlay: 'empty' });
    return;
  }
  const blob = await viaScheme.blob();
  const schemeMs = performance.now() - started;
  started = performance.now();
  shot.src = URL.createObjectURL(blob);
  await shot.decode();
  const decodeMs = performance.now() - started;
  requestAnimationFrame(() => requestAnimationFrame(async () => {
    const shown = Date.now();
    started = performance.now();
    let desktop = null;
    try {
      desktop = await nestrelShell.invoke('captured_desktop');
    } catch (error) {
      // Cancelled meanwhile.
    }
    report({
      overlay: 'shown', at: shown, bytes: blob.size, schemeMs: Math.round(schemeMs),
      decodeMs: Math.round(decodeMs), channelMs: Math.round(performance.now() - started),
      sameBytes: desktop !== null && desktop.png.length === Math.ceil(blob.size / 3) * 4,
    });
  }));
})();
