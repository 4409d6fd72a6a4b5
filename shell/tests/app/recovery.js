// The editor's side of the recovery tests: when its page is interactive, and what its document is
// whenever that changes: how many scene entries, its title, its file and its fingerprint (the
// length and FNV-1a hash of its text's UTF-16 code units, as the editor program computes it).
(async () => {
  await interactive();
  report({ ready: Date.now() });
  let last = '';
  setInterval(() => {
    const text = nestrel.text();
    let h = 0x811c9dc5;
    for (let i = 0; i < text.length; i++) { h ^= text.charCodeAt(i); h = Math.imul(h, 16777619); }
    const fingerprint = text.length + ':' + (h >>> 0);
    if (fingerprint === last) return;
    last = fingerprint;
    const doc = nestrel.state.doc;
    report({ marks: doc.scene.length, title: doc.title, file: nestrel.state.fileHandle, fingerprint,
      message: document.getElementById('message').textContent, at: Date.now() });
  }, 100);
})();
