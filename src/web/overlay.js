// The overlay page's binding: asks the shell for the frozen desktop and its windows, hands the
// picker every event, and applies what it shows to the DOM. It decides nothing; what a gesture
// means and what is sent is the picker's.
const $ = (id) => document.getElementById(id);
const shot = $('shot');
const size = $('size');
const elements = {
  veil: $('veil'), tip: $('tip'), frame: $('frame'), hole: $('hole'), size, bar: $('bar'),
};

// The desktop shell puts its command channel into the page before any script runs.
const shell = window.nestrelShell || null;

function send(command, args) {
  if (!shell) return;
  // The shell closes the window once it has what it needs. A failure leaves the page as it is,
  // so the person can try again or cancel.
  shell.invoke(command, args).catch(() => {});
}

// The picker once it runs. Until then, and if it never does, Escape and the right button still
// cancel: a window over every monitor that cannot be dismissed must never happen.
let picker = null;
// Where each output has a window of its own, each page runs a picker over the whole picture and
// shows its part of it, so that one selection can reach across outputs. `part` is where this
// window's part lies and `whole` the picture's size, both in capture pixels.
let part = { left: 0, top: 0, width: 0, height: 0 };
let whole = { width: 0, height: 0 };
const cancel = () => send('region_cancelled', {});

// Capture pixels per page pixel, and this window's top-left corner in the picker's page pixels.
const scale = () => ({
  x: part.width > 0 && window.innerWidth > 0 ? part.width / window.innerWidth : 1,
  y: part.height > 0 && window.innerHeight > 0 ? part.height / window.innerHeight : 1,
});
function origin() {
  const s = scale();
  return { x: part.left / s.x, y: part.top / s.y };
}
function pickerSize() {
  const s = scale();
  return { width: whole.width / s.x, height: whole.height / s.y };
}

const adapter = {
  toggle(id, shown) {
    elements[id].hidden = !shown;
  },
  box(id, shown, x, y, width, height) {
    const node = elements[id];
    node.hidden = !shown;
    if (!shown) return;
    const o = origin();
    const s = node.style;
    s.left = `${x - o.x}px`;
    s.top = `${y - o.y}px`;
    s.width = `${width}px`;
    s.height = `${height}px`;
  },
  place(id, shown, x, y) {
    const node = elements[id];
    node.hidden = !shown;
    if (!shown) return;
    const o = origin();
    node.style.left = `${x - o.x}px`;
    node.style.top = `${y - o.y}px`;
  },
  label(text) {
    size.textContent = text;
  },
  send(command, json) {
    // Every window's picker takes every gesture; only the one where it happened speaks.
    if (!replaying) send(command, JSON.parse(json));
  },
};

// The other windows of this overlay: each gesture goes to all of them, in capture pixels, since
// outputs may differ in scale. Messages of another overlay (a page prepared for the next
// capture) carry another number and are ignored; those that arrive before the picker runs wait.
const others = location.protocol === 'nestrel:' && typeof BroadcastChannel === 'function'
  ? new BroadcastChannel('nestrel-overlay') : null;
let overlayNumber = null;
let replaying = false;
const early = [];

function share(gesture) {
  if (!others || overlayNumber === null) return;
  const s = scale();
  const o = origin();
  const message = { ...gesture, overlay: overlayNumber };
  if ('x' in gesture) {
    message.x = (gesture.x + o.x) * s.x;
    message.y = (gesture.y + o.y) * s.y;
  }
  others.postMessage(message);
}

function replay(message) {
  if (message.overlay !== overlayNumber) return;
  const s = scale();
  const o = origin();
  const x = Number(message.x) / s.x - o.x;
  const y = Number(message.y) / s.y - o.y;
  replaying = true;
  try {
    apply(message, x, y);
  } finally {
    replaying = false;
  }
}

if (others) {
  others.onmessage = (e) => {
    if (picker) replay(e.data); else early.push(e.data);
  };
}

// One gesture on the picker, with the pointer in this window's page pixels; returns what the
// picker answers.
function apply(g, x, y) {
  const o = origin();
  switch (g.kind) {
    case 'pointer': return picker.pointer(g.phase, x + o.x, y + o.y, g.target || '', g.grip || '');
    case 'doubleClick': return picker.doubleClick(x + o.x, y + o.y);
    case 'key': return picker.key(g.key);
    case 'menu': return picker.menu();
    case 'take': return picker.take();
    case 'drop': return picker.drop();
    default: return false;
  }
}

function gesture(g, x = 0, y = 0) {
  share({ ...g, x, y });
  return apply(g, x, y);
}

// What lies under the pointer, in the picker's terms.
function targetOf(e) {
  const node = e.target instanceof Element ? e.target : null;
  if (!node) return ['', ''];
  if (node.closest('#bar')) return ['bar', ''];
  const grip = node.closest('[data-grip]');
  if (grip) return ['grip', grip.getAttribute('data-grip')];
  if (node.closest('#hole')) return ['hole', ''];
  return ['', ''];
}

const root = document.documentElement;
window.addEventListener('pointerdown', (e) => {
  if (!picker) return;
  const [target, grip] = targetOf(e);
  // Moves and the release must arrive even when the pointer leaves the page.
  if (gesture({ kind: 'pointer', phase: 'down', target, grip }, e.clientX, e.clientY)) {
    root.setPointerCapture(e.pointerId);
  }
});
window.addEventListener('pointermove', (e) => {
  if (picker) gesture({ kind: 'pointer', phase: 'move' }, e.clientX, e.clientY);
});
for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
  window.addEventListener(type, (e) => {
    if (picker) gesture({ kind: 'pointer', phase: 'up' }, e.clientX, e.clientY);
  });
}
window.addEventListener('dblclick', (e) => {
  if (picker && !(e.target instanceof Element && e.target.closest('#bar'))) {
    gesture({ kind: 'doubleClick' }, e.clientX, e.clientY);
  }
});
window.addEventListener('keydown', (e) => {
  if (e.isComposing) return;
  const taken = picker ? gesture({ kind: 'key', key: e.key }) : e.key === 'Escape';
  if (!picker && taken) cancel();
  if (taken) e.preventDefault();
});
window.addEventListener('contextmenu', (e) => {
  e.preventDefault();
  if (picker) gesture({ kind: 'menu' }); else cancel();
});
window.addEventListener('dragstart', (e) => e.preventDefault());
window.addEventListener('resize', () => {
  if (!picker) return;
  const { width, height } = pickerSize();
  picker.resize(width, height);
});
$('take').addEventListener('click', () => {
  if (picker) gesture({ kind: 'take' }); else cancel();
});
$('drop').addEventListener('click', () => {
  if (picker) gesture({ kind: 'drop' }); else cancel();
});

// The held picture's size in capture pixels, or null when there is none to show. Inside the
// program its window paints the picture under this page, which then only needs the size: the
// web engine would take far longer to receive, decode and composite a 4K desktop. Elsewhere, and
// when the size cannot be read, the picture comes in the command's answer and the page shows it.
async function heldPicture() {
  if (location.protocol === 'nestrel:') {
    try {
      // Where each output has a window of its own, the page's address names its part.
      const answer = await fetch(`captured-desktop.json${location.search}`, { cache: 'no-store' });
      if (answer.ok) {
        const held = await answer.json();
        part = {
          left: Number(held.left) || 0,
          top: Number(held.top) || 0,
          width: Number(held.width),
          height: Number(held.height),
        };
        whole = { width: Number(held.wholeWidth), height: Number(held.wholeHeight) };
        // A shell that does not say the whole picture's size shows it all in this window.
        if (!(whole.width > 0 && whole.height > 0)) {
          whole = { width: part.width, height: part.height };
          part.left = 0;
          part.top = 0;
        }
        overlayNumber = held.overlay ?? null;
        return { below: true };
      }
    } catch (e) {
      // The command's answer then.
    }
  }
  let desktop = null;
  try {
    desktop = await shell.invoke('captured_desktop');
  } catch (e) {
    return null;
  }
  if (!desktop || typeof desktop.png !== 'string') return null;
  root.classList.add('own-picture');
  shot.src = `data:image/png;base64,${desktop.png}`;
  try {
    await shot.decode();
  } catch (e) {
    // A picture that does not decode leaves nothing to choose from: only cancelling remains.
    return null;
  }
  part = { left: 0, top: 0, width: Number(desktop.width), height: Number(desktop.height) };
  whole = { width: part.width, height: part.height };
  return { below: false };
}

async function boot() {
  // The picker's code loads while the shell photographs and answers. The desktop program loads
  // this page while it photographs the desktop: the request for the size waits until the
  // picture is held.
  const loading = createNestrelOverlay();
  let desktop = null;
  let windows = '[]';
  if (shell) {
    desktop = await heldPicture();
    if (desktop) {
      try {
        windows = JSON.stringify(await shell.invoke('screen_windows'));
      } catch (e) {
        windows = '[]';
      }
    }
  }
  // Where the desktop lists no windows (Wayland gives none) there is nothing to click.
  if (desktop && JSON.parse(windows).length === 0) elements.tip.textContent = 'Drag the part to keep';
  const module = await loading;
  module.create(adapter);
  if (desktop) {
    const { width, height } = pickerSize();
    module.start(whole.width, whole.height, windows, width, height);
  } else {
    module.fail();
  }
  picker = module;
  for (const message of early.splice(0)) replay(message);
  performance.mark('nestrel-overlay-ready');
  // Where the page shows the picture itself, the frame after it is decoded is the one that
  // shows it.
  if (desktop && !desktop.below) {
    shot.decode().catch(() => {}).then(() => requestAnimationFrame(
      () => performance.mark('nestrel-overlay-painted')));
  }
}

boot().catch(() => {
  // Without the picker the page still cancels (above).
});
