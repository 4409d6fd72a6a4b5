// The editor program's side of the tests of its life: when its page is interactive, the capture it
// receives, and how many marks its document holds whenever that changes.
(async () => {
  nestrelShell.listen('nestrel://opened', (payload) => report({ event: 'nestrel://opened', payload }));
  nestrelShell.listen('nestrel://captured', (payload) => {
    report({ event: 'nestrel://captured', bytes: payload.length });
  });
  await interactive();
  report({ ready: Date.now(), pid: 'editor' });
  let marks = -1;
  setInterval(() => {
    const doc = nestrel.state.doc;
    const count = doc.scene.length;
    if (count === marks) return;
    marks = count;
    report({ marks: count, title: doc.title, tool: nestrel.state.tool });
  }, 100);
})();
