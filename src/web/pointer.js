// Pointer input on the canvas, forwarded as it comes: the pointer's id, type, buttons and
// modifiers, and the drawn element (data-id) and selection handle under it. The editor decides
// what a press means.
export function listenPointer(editor, canvas) {
  const send = (phase, under = (e) => e.target) => (e) => {
    const found = under(e);
    const target = found instanceof Element ? found : null;
    const drawn = target && target.closest('[data-id]');
    const handle = target && target.closest('[data-handle]');
    editor.pointer(e.pointerId ?? 0, phase, e.clientX, e.clientY, e.buttons, e.shiftKey,
      e.ctrlKey, e.altKey, e.metaKey, e.pointerType || 'mouse',
      drawn ? drawn.getAttribute('data-id') : '', handle ? handle.getAttribute('data-handle') : '');
  };
  const down = send('down');
  canvas.addEventListener('pointerdown', (e) => {
    // Moves and the release must reach the canvas even when the pointer leaves it, so that a
    // drag ending outside still ends.
    canvas.setPointerCapture(e.pointerId);
    down(e);
  });
  canvas.addEventListener('pointermove', send('move'));
  canvas.addEventListener('pointerup', send('up'));
  canvas.addEventListener('pointercancel', send('cancel'));
  canvas.addEventListener('pointerleave', send('leave'));
  // The canvas captured the pointer at the press, so the double-click is aimed at the canvas
  // itself: what lies under the pointer has to be asked for.
  canvas.addEventListener('dblclick',
    send('dblclick', (e) => document.elementFromPoint(e.clientX, e.clientY)));
  // A long press or a secondary click on the canvas opens no menu over the drawing.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
}
