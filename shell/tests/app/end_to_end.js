// The editor's side of a whole capture started by a key: it reports the two events and, once the
// picture has become the open document, what the editor shows.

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
      }));
    })(200);
  });
  report({ ready: true });
})();
