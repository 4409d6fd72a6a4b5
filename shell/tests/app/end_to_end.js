// The editor's side of a whole capture started by a key: it reports the two events and, once the
// picture has become the open document, what the editor shows; then it draws a mark and tells
// what the editor says next.

// The picture the screen shows, as the web engine decodes it from the address it is shown from.
async function shownSize() {
  const element = document.querySelector('#art image');
  if (!element) return null;
  const image = new Image();
  image.src = element.getAttribute('href');
  try {
    await image.decode();
  } catch (error) {
    return `not decoded from ${image.src.slice(0, 16)}`;
  }
  return [image.naturalWidth, image.naturalHeight];
}

// A red square drawn over the picture's corner; then the editor's next message, which a copy of
// the picture (a person's Ctrl+Shift+C) gives. The editor writes that PNG itself, in the web
// engine's worker, and the desktop program puts it on the clipboard.
async function markAndWatch() {
  const doc = nestrel.state.doc;
  doc.styles['s-red'] = { fill: { paint: '#ff0000' } };
  doc.scene.push({ role: 'rect', id: `a${doc.nextId}`, x: 0, y: 0, width: 10, height: 10, style: 's-red' });
  doc.nextId += 1;
  nestrel.state.doc = doc;
  nestrel.paint();
  const message = document.getElementById('message');
  message.textContent = '';
  report({ marked: true });
  while (!message.textContent) await new Promise((done) => setTimeout(done, 20));
  report({ copied: message.textContent });
}

(async () => {
  await interactive();
  nestrelShell.listen('nestrel://capture-copied', (payload) => {
    report({ event: 'nestrel://capture-copied', payload });
  });
  nestrelShell.listen('nestrel://captured', (payload) => {
    report({ event: 'nestrel://captured', bytes: payload.length });
    // The editor decodes the picture before it adopts it.
    (function poll(tries) {
      const doc = nestrel.state.doc;
      if (doc.title !== 'Screenshot' && tries > 0) return setTimeout(() => poll(tries - 1), 50);
      const backdrop = doc.scene[0] || {};
      shownSize().then((shown) => report({
        editor: {
          title: doc.title,
          space: [doc.space.width, doc.space.height],
          backdrop: [backdrop.role, backdrop.width, backdrop.height],
          tool: nestrel.state.tool,
          message: document.getElementById('message').textContent,
          undo: nestrel.state.history.undo,
          shown,
        },
      })).then(markAndWatch);
    })(200);
  });
  report({ ready: true });
})();
