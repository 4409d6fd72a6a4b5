// A capture started from the tray and cancelled: a second capture while the overlay is open
// fails on it, and the cancel leaves the hidden main window hidden.
(async () => {
  await interactive();
  report({ step: 'capture', ...(await outcome('capture_region')) });
  report({ step: 'again', ...(await outcome('capture_region')) });
  const desktop = await outcome('captured_desktop');
  report({ step: 'desktop', ok: desktop.ok, width: desktop.value && desktop.value.width,
           height: desktop.value && desktop.value.height, png: desktop.value && desktop.value.png });
  await new Promise((resolve) => setTimeout(resolve, 2000));
  report({ step: 'cancelled', ...(await outcome('region_cancelled')) });
  report({ step: 'after', ...(await outcome('screen_windows')) });
})();
