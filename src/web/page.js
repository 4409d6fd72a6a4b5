// The page's binding: starts the editor, carries its ports out on the DOM and hands it every
// event as a plain record. It decides nothing; what happens is the editor's.
import { caretAdapter } from './caret.js';
import { picturesAdapter } from './pictures.js';
import { listenPointer } from './pointer.js';
import { applyLayer } from './reconcile.js';
import { chromeAdapter, listenChrome } from './chrome.js';
import { attachFiles } from './files.js';
import { prepareEncoder } from './encoding.js';
import { whenIdle } from './idle.js';
import { warmTextLayout } from './text_warmup.js';
import { pictureSources } from './sources.js';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
const scene = $('scene');
const pageRect = $('page');
const layers = { art: $('art'), ghost: $('ghost'), hit: $('hit'), overlay: $('overlay') };
const title = $('title');
const hint = $('hint');
const message = $('message');
const vocab = $('vocab');

// Image sources by the number the editor gave them: each screenshot's text lives here once.
const pictures = pictureSources();
const sources = pictures.texts;
const timers = new Map();
// Texts arrive as views of the editor's memory, read into strings at once.
const reading = new TextDecoder();

function setBox(node, x, y, width, height) {
  node.setAttribute('x', x);
  node.setAttribute('y', y);
  node.setAttribute('width', width);
  node.setAttribute('height', height);
}

function adapter(editor) {
  return {
    ...caretAdapter(editor, $('surface')),
    ...picturesAdapter(editor, pictures),
    viewBox(x, y, width, height) {
      canvas.setAttribute('viewBox', `${x} ${y} ${width} ${height}`);
    },
    scene(x, y, width, height, margin, shift) {
      // Setting a view box, even to the value it has, draws the scene again: a glide's steps
      // change only the transform.
      const box = `${x} ${y} ${width} ${height}`;
      if (scene.getAttribute('viewBox') !== box) scene.setAttribute('viewBox', box);
      if (scene.__margin !== margin) {
        scene.__margin = margin;
        scene.style.left = scene.style.top = `${-margin}px`;
        scene.style.width = scene.style.height = `calc(100% + ${2 * margin}px)`;
      }
      scene.style.transform = shift === null ? '' : `matrix(${shift.join(',')})`;
    },
    page(x, y, width, height) {
      setBox(pageRect, x, y, width, height);
    },
    layerMatrix(name, m) {
      if (m === null) layers[name].removeAttribute('transform');
      else layers[name].setAttribute('transform', `matrix(${m.join(' ')})`);
    },
    defineSource(token, text, bytes, type) {
      pictures.define(token, text === null ? null : reading.decode(text), bytes, type, () => {
        const view = editor.sourceText(token);
        return view === null ? null : reading.decode(view);
      });
    },
    dropSource(token) {
      pictures.drop(token);
    },
    layer(name, patch) {
      applyLayer(layers[name], JSON.parse(patch), pictures.shown);
    },
    cursor(name) {
      canvas.style.cursor = name;
    },
    title(text) {
      if (title.value !== text) title.value = text;
    },
    hint(text) {
      hint.textContent = text;
      hint.title = text;
    },
    message(text, kind) {
      message.textContent = text;
      message.className = kind;
    },
    vocabulary(label, tooltip) {
      vocab.textContent = label;
      vocab.title = tooltip;
    },
    after(id, ms) {
      timers.set(id, setTimeout(() => {
        timers.delete(id);
        editor.fire(id);
      }, ms));
    },
    cancel(id) {
      clearTimeout(timers.get(id));
      timers.delete(id);
    },
    property(name, value) {
      document.documentElement.style.setProperty(name, value);
    },
    ...chromeAdapter(),
  };
}

function measure(editor) {
  const box = canvas.getBoundingClientRect();
  editor.resize(box.left, box.top, box.width, box.height);
}

function listen(editor) {
  listenPointer(editor, canvas);

  // The page never scrolls: every wheel over the canvas is the editor's.
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const unit = e.deltaMode === WheelEvent.DOM_DELTA_LINE ? 40
      : e.deltaMode === WheelEvent.DOM_DELTA_PAGE ? canvas.clientHeight : 1;
    editor.wheel(e.clientX, e.clientY, e.deltaX * unit, e.deltaY * unit, e.shiftKey, e.ctrlKey,
      e.altKey, e.metaKey);
  }, { passive: false });

  // Keys typed into the title or a number field of the bar are text, not commands.
  const typing = (target) => target === title
    || (target instanceof HTMLInputElement && target.type === 'number');
  window.addEventListener('keydown', (e) => {
    if (e.isComposing) return;
    if (editor.key(e.key, e.shiftKey, e.ctrlKey, e.altKey, e.metaKey, typing(e.target))) {
      e.preventDefault();
    }
  });

  title.addEventListener('change', () => editor.title(title.value));
  title.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') title.blur();
  });

  new ResizeObserver(() => measure(editor)).observe(canvas);
  window.addEventListener('resize', () => measure(editor));
}

// The console object: the editor's state seen and set through the editor itself.
function publish(editor) {
  const unwrap = (result) => {
    if (!result.ok) throw new Error(result.error);
    return result.value;
  };
  const snapshot = () => JSON.parse(unwrap(editor.state()));
  const set = (field, value) => unwrap(editor.setState(field, JSON.stringify(value)));

  const state = {};
  for (const field of ['tool', 'colour', 'width', 'selection', 'fileHandle', 'confirming',
    'filled', 'solidRedaction', 'lastGestureMoved']) {
    Object.defineProperty(state, field, {
      enumerable: true,
      get: () => snapshot()[field],
      set: (value) => set(field, value),
    });
  }
  for (const field of ['drag', 'pinch', 'history']) {
    Object.defineProperty(state, field, { enumerable: true, get: () => snapshot()[field] });
  }
  Object.defineProperty(state, 'pointers', {
    enumerable: true,
    get: () => new Map(snapshot().pointers.map((p) => [p.id, p])),
  });
  // The view reads and writes through, so that nestrel.state.view.scale = 2 does what it says.
  const view = {};
  for (const field of ['x', 'y', 'scale']) {
    Object.defineProperty(view, field, {
      enumerable: true,
      get: () => snapshot().view[field],
      set: (value) => set('view', { [field]: value }),
    });
  }
  Object.defineProperty(state, 'view', {
    enumerable: true,
    get: () => view,
    set: (value) => set('view', { x: value.x, y: value.y, scale: value.scale }),
  });
  // The document as a record with the model's field names. A picture's source is the very text
  // the page already holds, not a copy, and handing the record back does not copy it either.
  Object.defineProperty(state, 'doc', {
    enumerable: true,
    get: () => JSON.parse(unwrap(editor.document()), (key, value) => (
      key === 'source' && value !== null && typeof value === 'object' && '$source' in value
        ? sources.get(value.$source) : value)),
    set: (doc) => {
      const json = JSON.stringify(doc, (key, value) => {
        if (key !== 'source' || typeof value !== 'string') return value;
        for (const [token, text] of sources) if (text === value) return { $source: token };
        return value;
      });
      unwrap(editor.setDocument(json));
    },
  });

  const actions = {};
  for (const id of JSON.parse(editor.actionIds())) actions[id] = () => { editor.run(id); };

  // Entry points the tools reach through their gestures, kept apart from the console object for
  // driving the caret and the crop directly.
  Object.defineProperty(window, 'nestrelHooks', {
    value: Object.freeze({
      openText: (x, y, label = '') => editor.openText(x, y, label),
      caretActive: () => editor.caretActive(),
      crop: (x, y, width, height) => editor.crop(x, y, width, height),
      redact: (x, y, width, height) => editor.redact(x, y, width, height),
    }),
  });

  window.nestrel = Object.freeze({
    state,
    actions: Object.freeze(actions),
    paint: () => editor.paint(),
    text: () => unwrap(editor.text()),
  });
}

async function boot() {
  const editor = await createNestrelEditor();
  const coarse = window.matchMedia('(pointer: coarse)').matches;
  const platform = navigator.platform || navigator.userAgent;
  const isMac = /Mac|iPhone|iPad/.test(platform);
  // The desktop shell puts its command channel into the page before any script runs.
  const shell = Boolean(window.qt && window.qt.webChannelTransport);
  editor.create(adapter(editor), coarse, isMac, shell);
  attachFiles(editor, shell, pictures);
  listen(editor);
  listenChrome(editor);
  publish(editor);
  // The bar takes its height before the canvas is measured for the first fit.
  editor.buildChrome();
  measure(editor);
  editor.start();
  // Work the page does while it waits for a person, so that a first use does not wait for it:
  // the encoder started, and an open rehearsed, so that the first open of a document does not
  // compile, and run unoptimised, the code that reads and draws it. Each piece is its own idle
  // task, so that none holds the page for long.
  whenIdle(prepareEncoder, 2000);
  whenIdle(() => editor.rehearseOpening(), 2000);
  whenIdle(() => editor.rehearsePicture(), 2000);
  whenIdle(warmTextLayout, 2000);
}

boot().catch((error) => {
  message.textContent = `could not start the editor: ${error && error.message ? error.message : error}`;
  message.className = 'bad';
});
