// A capture driven from the editor's page, read back and cancelled: what a display without a
// window manager offers is checked on the held picture.
(async () => {
  await interactive();
  report({ step: 'capture', ...(await outcome('capture_region')) });
  const desktop = await outcome('captured_desktop');
  report({ step: 'desktop', ok: desktop.ok, width: desktop.value && desktop.value.width,
           height: desktop.value && desktop.value.height });
  report({ step: 'cancelled', ...(await outcome('region_cancelled')) });
  report({ step: 'after', ...(await outcome('screen_windows')) });
})();
