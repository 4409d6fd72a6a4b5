// Runs in the editor's page for bench/capture/peers.py: waits for the driver's idle measurement,
// captures, then delivers a 1920 by 1080 region, reporting when each step began and ended.
(async () => {
  await interactive();
  report({ ready: Date.now() });
  await new Promise((resolve) => setTimeout(resolve, 4000));
  const asked = Date.now();
  const capture = await outcome('capture_region');
  report({ step: 'capture', asked, answered: Date.now(), ...capture });
  await new Promise((resolve) => setTimeout(resolve, 3000));
  // The clipboard holds the picture when "capture-copied" is sent; "captured" follows with it.
  const events = {};
  for (const name of ['nestrel://capture-copied', 'nestrel://captured']) {
    nestrelShell.listen(name, () => { events[name] = Date.now(); });
  }
  const chosen = Date.now();
  const region = await outcome('region_chosen', { x: 0, y: 0, width: 1920, height: 1080, rounded: null });
  const answered = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  report({ step: 'chosen', at: chosen, ms: answered - chosen, copied: events['nestrel://capture-copied'] - chosen,
    captured: events['nestrel://captured'] - chosen, ...region });
})();
