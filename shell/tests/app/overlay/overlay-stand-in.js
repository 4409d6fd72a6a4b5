// Reads the held picture's size as the overlay page does and reports it beside the size in
// captured_desktop's answer, with the time each took; Escape cancels.
(async () => {
  const report = (record) => console.log('nestrel-test: ' + JSON.stringify(record));
  addEventListener('keydown', (event) => {
    if (event.key === 'Escape') nestrelShell.invoke('region_cancelled').catch(() => {});
  });
  let started = performance.now();
  const viaScheme = await fetch('captured-desktop.json', { cache: 'no-store' });
  if (!viaScheme.ok) {
    report({ overlay: 'empty' });
    return;
  }
  const size = await viaScheme.json();
  const schemeMs = performance.now() - started;
  started = performance.now();
  let desktop = null;
  try {
    desktop = await nestrelShell.invoke('captured_desktop');
  } catch (error) {
    // Cancelled meanwhile.
  }
  report({
    overlay: 'shown', schemeMs: Math.round(schemeMs),
    channelMs: Math.round(performance.now() - started),
    sameSize: desktop !== null && desktop.width === size.width && desktop.height === size.height,
  });
})();
