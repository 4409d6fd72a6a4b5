// The editor program's side of the tests of its life: when its page is interactive, the document
// handed over, and what its document holds whenever that changes.
(async () => {
  // An event that arrives before anyone listens waits for its first listener: the document handed
  // over is this script's to report, the screenshot is the editor's own to take.
  nestrelShell.listen('nestrel://opened', (payload) => report({ event: 'nestrel://opened', payload }));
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
