// Reads the held picture as the overlay page does, shows it, and reports when it is on screen;
// Escape cancels.
(async () => {
  const report = (record) => console.log('nestrel-test: ' + JSON.stringify(record));
  addEventListener('keydown', (event) => {
    if (event.key === 'Escape') nestrelShell.invoke('region_cancelled').catch(() => {});
  });
  const asked = performance.now();
  let desktop;
  try {
    desktop = await nestrelShell.invoke('captured_desktop');
  } catch (error) {
    report({ overlay: 'empty', error });
    return;
  }
  const received = performance.now();
  const shot = document.getElementById('shot');
  shot.src = 'data:image/png;base64,' + desktop.png;
  await shot.decode();
  requestAnimationFrame(() => requestAnimationFrame(() => report({
    overlay: 'shown', at: Date.now(), width: desktop.width, height: desktop.height,
    channelMs: Math.round(received - asked), decodeMs: Math.round(performance.now() - received),
  })));
})();
