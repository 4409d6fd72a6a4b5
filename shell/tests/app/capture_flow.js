// A capture driven from the editor's page: freeze, read the picture and the windows back, refuse
// a region outside the picture, then deliver one with rounded corners. The driver looks at the
// overlay while this script waits, and at the clipboard after the picture has been delivered.
(async () => {
  for (const name of ['nestrel://capture-copied', 'nestrel://captured']) {
    nestrelShell.listen(name, (payload) => report({ event: name, payload }));
  }
  await interactive();
  let started = performance.now();
  report({ step: 'capture', ...(await outcome('capture_region')), ms: performance.now() - started });
  started = performance.now();
  const desktop = await outcome('captured_desktop');
  report({ step: 'desktop', ...desktop, ms: performance.now() - started });
  report({ step: 'windows', ...(await outcome('screen_windows')) });
  await new Promise((resolve) => setTimeout(resolve, 3000));
  report({ step: 'outside', ...(await outcome('region_chosen',
                                            { x: 1920, y: 0, width: 10, height: 10, rounded: null })) });
  report({ step: 'chosen', ...(await outcome('region_chosen',
                                           { x: 100, y: 50, width: 400, height: 300, rounded: 8 })) });
  report({ step: 'after', ...(await outcome('captured_desktop')) });
})();
