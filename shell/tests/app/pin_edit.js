// Reports the pictures the editor is handed, and the document each becomes, for a pin opened in
// the editor.
(async () => {
  for (const name of ['nestrel://capture-copied', 'nestrel://captured']) {
    nestrelShell.listen(name, (payload) => {
      report({ event: name, payload });
      if (name !== 'nestrel://captured') return;
      (function poll() {
        const doc = window.nestrel && nestrel.state.doc;
        if (doc && doc.title === 'Screenshot') {
          return report({ document: doc.title, width: doc.space.width, height: doc.space.height });
        }
        setTimeout(poll, 20);
      })();
    });
  }
  await interactive();
  report({ waiting: 'ready' });
})();
