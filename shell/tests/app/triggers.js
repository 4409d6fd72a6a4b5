// Reports every capture request the page receives, with the moment it arrived, and when the page
// is interactive.
(async () => {
  nestrelShell.listen('nestrel://capture', (payload) =>
    report({ event: 'nestrel://capture', payload, at: performance.timeOrigin + performance.now() }));
  nestrelShell.listen('nestrel://print-key', (payload) => report({ event: 'nestrel://print-key', payload }));
  report({ ready: Date.now(), answer: await interactive() });
})();
