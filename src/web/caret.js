// The text caret's field: a textarea laid over the canvas where the text will be drawn. It shows
// what the editor says and reports typing, keys and the loss of focus; the editor decides what
// they mean.
export function caretAdapter(editor, surface) {
  let field = null;

  const show = (x, y, fontSize, colour) => {
    field.style.left = `${x}px`;
    field.style.top = `${y}px`;
    field.style.fontSize = `${fontSize}px`;
    field.style.color = colour;
    field.style.caretColor = colour;
  };

  const open = (x, y, fontSize, colour, initial) => {
    const el = document.createElement('textarea');
    el.className = 'text-caret';
    el.rows = 1;
    el.wrap = 'off';
    el.spellcheck = false;
    el.dir = 'auto';
    el.setAttribute('autocomplete', 'off');
    el.setAttribute('autocapitalize', 'off');
    el.setAttribute('aria-label', 'Text');
    el.value = initial;
    // Keys typed here are letters, never the window's bindings.
    for (const type of ['keydown', 'keyup', 'keypress']) {
      el.addEventListener(type, (e) => e.stopPropagation());
    }
    el.addEventListener('keydown', (e) => {
      // 229: a key an input method is holding, reported by some engines before the composition.
      const composing = e.isComposing || e.keyCode === 229;
      if (editor.caretKey(e.key, e.shiftKey, e.ctrlKey, e.altKey, e.metaKey, composing)) {
        e.preventDefault();
      }
    });
    el.addEventListener('input', () => editor.caretInput(el.value));
    el.addEventListener('compositionend', () => editor.caretInput(el.value));
    el.addEventListener('blur', () => {
      if (field === el) editor.caretBlur();
    });
    // A press on the field is the field's: it must not start a gesture on the canvas below.
    el.addEventListener('pointerdown', (e) => e.stopPropagation());
    field = el;
    show(x, y, fontSize, colour);
    surface.appendChild(el);
    el.focus({ preventScroll: true });
    el.select();
  };

  return {
    caretOpen: open,
    caretPlace(x, y, fontSize, colour) {
      if (field) show(x, y, fontSize, colour);
    },
    caretFit(columns, height) {
      if (!field) return;
      field.style.width = `${columns}ch`;
      field.style.height = `${height}em`;
    },
    caretText() {
      return field ? field.value : '';
    },
    caretClose() {
      const el = field;
      field = null;
      if (el) el.remove();
    },
  };
}
