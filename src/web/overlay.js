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
// Where this window's part lies in the held picture, in capture pixels.
let offset = { x: 0, y: 0 };
const cancel = () => send('region_cancelled', {});

const adapter = {
  toggle(id, shown) {
    elements[id].hidden = !shown;
  },
  box(id, shown, x, y, width, height) {
    const node = elements[id];
    node.hidden = !shown;
    if (!shown) return;
    const s = node.style;
    s.left = `${x}px`;
    s.top = `${y}px`;
    s.width = `${width}px`;
    s.height = `${height}px`;
  },
  place(id, shown, x, y) {
    const node = elements[id];
    node.hidden = !shown;
    if (!shown) return;
    node.style.left = `${x}px`;
    node.style.top = `${y}px`;
  },
  label(text) {
    size.textContent = text;
  },
  send(command, json) {
    const args = JSON.parse(json);
    // The picker works in this window's part of the picture; the shell cuts from all of it.
    if (command === 'region_chosen') {
      args.x += offset.x;
      args.y += offset.y;
    }
    send(command, args);
  },
};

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
  if (picker.pointer('down', e.clientX, e.clientY, target, grip)) root.setPointerCapture(e.pointerId);
});
window.addEventListener('pointermove', (e) => {
  if (picker) picker.pointer('move', e.clientX, e.clientY, '', '');
});
for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
  window.addEventListener(type, (e) => {
    if (picker) picker.pointer('up', e.clientX, e.clientY, '', '');
  });
}
window.addEventListener('dblclick', (e) => {
  if (picker && !(e.target instanceof Element && e.target.closest('#bar'))) {
    picker.doubleClick(e.clientX, e.clientY);
  }
});
window.addEventListener('keydown', (e) => {
  if (e.isComposing) return;
  const taken = picker ? picker.key(e.key) : e.key === 'Escape';
  if (!picker && taken) cancel();
  if (taken) e.preventDefault();
});
window.addEventListener('contextmenu', (e) => {
  e.preventDefault();
  if (picker) picker.menu(); else cancel();
});
window.addEventListener('dragstart', (e) => e.preventDefault());
window.addEventListener('resize', () => {
  if (picker) picker.resize(window.innerWidth, window.innerHeight);
});
$('take').addEventListener('click', () => {
  if (picker) picker.take(); else cancel();
});
$('drop').addEventListener('click', () => {
  if (picker) picker.drop(); else cancel();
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
        const part = await answer.json();
        offset = { x: Number(part.left) || 0, y: Number(part.top) || 0 };
        return { width: Number(part.width), height: Number(part.height), below: true };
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
  return { width: Number(desktop.width), height: Number(desktop.height), below: false };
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
    module.start(Number(desktop.width), Number(desktop.height), windows, window.innerWidth,
      window.innerHeight);
  } else {
    module.fail();
  }
  picker = module;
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
