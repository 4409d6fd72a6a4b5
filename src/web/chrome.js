// The chrome's share of the page: applies the toolbar and the confirmation the editor builds
// through the keyed reconciler, and reports controls used. Which control exists, what it reads
// and what it does are the editor's.
import { applyLayer } from './reconcile.js';

const $ = (id) => document.getElementById(id);
const regions = { bar: $('bar'), dialogs: $('dialogs'), surface: $('surface') };
const noSources = new Map();

// The adapter's chrome methods, merged into the page's adapter.
export function chromeAdapter() {
  return {
    chromeModal() {
      return typeof HTMLDialogElement === 'function'
        && typeof HTMLDialogElement.prototype.showModal === 'function';
    },
    chromeName(region, label) {
      regions[region].setAttribute('aria-label', label);
    },
    chromeRegion(region, patch) {
      applyLayer(regions[region], JSON.parse(patch), noSources);
    },
    chromeSlider(id, value) {
      const input = $(id);
      if (input && input.valueAsNumber !== value) input.value = String(value);
    },
    chromeDialog(id, open) {
      const dialog = $(id);
      if (!dialog) return;
      if (open && !dialog.open) dialog.showModal();
      else if (!open && dialog.open) dialog.close();
    },
  };
}

// Clicks on any control the editor built, the slider's every step, a number field changed and
// confirmed, and the modal dialog closing by itself.
export function listenChrome(editor) {
  const activate = (e) => {
    const control = e.target instanceof Element ? e.target.closest('button[data-chrome]') : null;
    if (control && !control.disabled) editor.chromeActivate(control.dataset.chrome);
  };
  regions.bar.addEventListener('click', activate);
  regions.dialogs.addEventListener('click', activate);
  regions.bar.addEventListener('input', (e) => {
    if (e.target instanceof HTMLInputElement && e.target.type === 'range') {
      editor.chromeSlide(e.target.valueAsNumber);
    }
  });
  // A number is taken when it is confirmed, not at every keystroke: "12" typed is not first 1.
  regions.bar.addEventListener('change', (e) => {
    if (e.target instanceof HTMLInputElement && e.target.type === 'number') {
      editor.chromeNumber(e.target.id, e.target.valueAsNumber);
    }
  });
  regions.bar.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && e.target instanceof HTMLInputElement && e.target.type === 'number') {
      e.target.blur();
    }
  });
  // 'close' does not bubble: it is caught on its way down.
  regions.dialogs.addEventListener('close', () => editor.chromeDialogClosed(), true);
}
