// Reports when the editor's page is interactive and the Print Screen announcement it receives;
// capture requests are nestrel's own and reach the driver as its traces.
(async () => {
  nestrelShell.listen('nestrel://print-key', (payload) => report({ event: 'nestrel://print-key', payload }));
  report({ ready: Date.now(), answer: await interactive() });
})();
