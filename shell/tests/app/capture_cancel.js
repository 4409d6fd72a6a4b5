// A capture started from a hidden editor and cancelled: a second capture while the overlay is open
// fails on it, and the cancel leaves the hidden window hidden.
(async () => {
  await interactive();
  // Started where nestrel rests in the tray, the editor's window must first be opened and closed
  // again by the person: the capture begins once its page is hidden.
  report({ waiting: 'hidden' });
  await new Promise((resolve) => {
    (function poll() {
      if (document.visibilityState === 'hidden') return resolve();
      setTimeout(poll, 20);
    })();
  });
  report({ step: 'capture', ...(await outcome('capture_region')) });
  report({ step: 'again', ...(await outcome('capture_region')) });
  const desktop = await outcome('captured_desktop');
  report({ step: 'desktop', ok: desktop.ok, width: desktop.value && desktop.value.width,
           height: desktop.value && desktop.value.height, png: desktop.value && desktop.value.png });
  await new Promise((resolve) => setTimeout(resolve, 2000));
  report({ step: 'cancelled', ...(await outcome('region_cancelled')) });
  report({ step: 'after', ...(await outcome('screen_windows')) });
})();
