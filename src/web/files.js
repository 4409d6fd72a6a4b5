// The page's files and host for the editor: file chooser, drop, paste, downloads, the save
// picker, canvas rasterisation, the clipboard, DOMParser, and the desktop shell's channel. Each
// only adapts a platform API and hands the outcome back; the editor decides what it means.
import { encodePng } from './encoding.js';
import { bitmapOfText } from './sources.js';

// Files the editor was offered, by number, until it reads them.
const incoming = new Map();
let nextFile = 1;
// Files written through the save picker, by the name the editor keeps.
const handles = new Map();
let nextHandle = 1;

function offer(file) {
  const token = nextFile++;
  incoming.set(token, file);
  return { token, name: file.name || 'pasted', type: file.type || '', size: file.size };
}

const reason = (e, fallback) => (e && e.message ? e.message : fallback || String(e));

function decode(source) {
  const image = new Image();
  image.src = source;
  return image.decode().then(() => image);
}

// The element tree of a parsed document as one string the editor reads in a single pass, with
// none of the quoting and nesting a JSON text would need. An element is U+0001, its namespace,
// U+0002 and its local name, then each attribute as U+0003, its namespace, U+0002, its local name,
// U+0002 and its value; then its children; then U+0004. A run of text is U+0005 and its
// characters. No XML 1.0 document can hold these five characters, even as references, so they
// never occur in a name, a value or a text. Walked without recursion, so depth costs no stack.
const MAX_DEPTH = 256;
const MAX_TEXT = 10000000;
const CLOSE = 0;
function treeOf(root) {
  let out = '';
  const stack = [[root, 1]];
  while (stack.length) {
    const entry = stack.pop();
    if (entry === CLOSE) {
      out += '\x04';
      continue;
    }
    if (typeof entry === 'string') {
      out += `\x05${entry}`;
      continue;
    }
    const [node, depth] = entry;
    if (depth > MAX_DEPTH) throw new Error(`elements nested more than ${MAX_DEPTH} deep`);
    out += `\x01${node.namespaceURI || ''}\x02${node.localName}`;
    for (const a of node.attributes) {
      // Namespace declarations are resolved into names, not attributes.
      if (a.name === 'xmlns' || a.prefix === 'xmlns') continue;
      if (a.value.length > MAX_TEXT) throw new Error('an attribute value longer than the parser allows');
      out += `\x03${a.namespaceURI || ''}\x02${a.localName}\x02${a.value}`;
    }
    // The children in order, adjacent text and CDATA sections joined into one run.
    const children = [];
    let text = null;
    for (let child = node.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === Node.ELEMENT_NODE) {
        if (text !== null) children.push(text);
        text = null;
        children.push([child, depth + 1]);
      } else if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.CDATA_SECTION_NODE) {
        text = text === null ? child.data : text + child.data;
        if (text.length > MAX_TEXT) throw new Error('a text longer than the parser allows');
      }
    }
    if (text !== null) children.push(text);
    stack.push(CLOSE);
    for (let i = children.length - 1; i >= 0; --i) stack.push(children[i]);
  }
  return out;
}

// The document's picture: its layers drawn in order over a transparent canvas of that many
// pixels, then encoded. Everything the editor's memory holds is read before the first wait. A
// picture that will not decode draws nothing, as a broken image inside the SVG would.
async function rasterise(layers, width, height, pictures) {
  const plan = Array.from(layers, (layer) => (layer.svg !== undefined ? layer : {
    ...layer, source: layer.source ? new TextDecoder().decode(layer.source) : null,
  }));
  const drawn = plan.map((layer) => {
    if (layer.svg !== undefined) {
      const url = URL.createObjectURL(new Blob([layer.svg], { type: 'image/svg+xml' }));
      const picture = decode(url);
      picture.then(() => URL.revokeObjectURL(url), () => URL.revokeObjectURL(url));
      return picture.catch(() => {
        throw new Error('the browser could not rasterise this artwork');
      });
    }
    const bitmap = layer.token ? pictures.bitmap(layer.token) : bitmapOfText(layer.source);
    return bitmap.catch(() => null);
  });
  // Nothing stays unwaited for when one layer fails.
  for (const picture of drawn) picture.catch(() => {});
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  if (!context) throw new Error('the browser could not rasterise a picture this large');
  for (let i = 0; i < plan.length; i += 1) {
    const layer = plan[i];
    const picture = await drawn[i];
    if (layer.svg !== undefined) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.globalAlpha = 1;
      // A fresh canvas is transparent; the picture is drawn over nothing.
      context.drawImage(picture, 0, 0, width, height);
    } else if (picture) {
      context.setTransform(...layer.matrix);
      context.globalAlpha = layer.opacity;
      const [x, y, w, h] = layer.box;
      context.drawImage(picture, x, y, w, h);
    }
  }
  try {
    return await encodePng(canvas, { bytes: true });
  } catch {
    throw new Error('the browser could not encode a picture this large');
  }
}

function readXml(bytes) {
  const text = new TextDecoder().decode(bytes);
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (!doc.documentElement || doc.getElementsByTagName('parsererror').length) {
    return { error: true, message: 'not well-formed' };
  }
  try {
    return { error: false, tree: treeOf(doc.documentElement) };
  } catch (e) {
    return { error: true, message: reason(e) };
  }
}

function filesAdapter(editor, pictures) {
  const ok = (id, value) => editor.filesDone(id, value);
  const fail = (id, e, fallback) => editor.filesFailed(id, reason(e, fallback), (e && e.name) || '');
  return {
    hasSavePicker: () => typeof window.showSaveFilePicker === 'function',
    hasClipboardImages: () => typeof window.ClipboardItem === 'function'
      && Boolean(navigator.clipboard && navigator.clipboard.write),
    readXml,
    imageSize(id, source) {
      decode(source).then(
        (image) => ok(id, { width: image.naturalWidth, height: image.naturalHeight }),
        () => editor.filesFailed(id, 'the browser could not decode that image', ''));
    },
    rasterise(id, layers, width, height) {
      rasterise(layers, width, height, pictures).then((png) => ok(id, png),
        (e) => editor.filesFailed(id, reason(e), ''));
    },
    download(bytes, name, type) {
      const url = URL.createObjectURL(new Blob([bytes.slice()], { type }));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.style.display = 'none';
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },
    pick(id, accept) {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = accept;
      input.style.display = 'none';
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        input.remove();
        if (file) ok(id, offer(file));
      });
      document.body.append(input);
      input.click();
    },
    read(id, token) {
      const file = incoming.get(token);
      incoming.delete(token);
      if (!file) {
        editor.filesFailed(id, 'the file is no longer there', '');
        return;
      }
      file.arrayBuffer().then((buffer) => ok(id, new Uint8Array(buffer)), (e) => fail(id, e));
    },
    saveAs(id, name, bytes) {
      const blob = new Blob([bytes.slice()], { type: 'text/plain;charset=utf-8' });
      window.showSaveFilePicker({
        suggestedName: name,
        types: [{ description: 'tolvex graphic', accept: { 'text/plain': ['.tolv'] } }],
      }).then(async (handle) => {
        const writable = await handle.createWritable();
        await writable.write(blob);
        await writable.close();
        const key = `file ${nextHandle++}: ${handle.name}`;
        handles.set(key, handle);
        ok(id, key);
      }).catch((e) => fail(id, e));
    },
    writeTo(id, key, bytes) {
      const handle = handles.get(key);
      const blob = new Blob([bytes.slice()], { type: 'text/plain;charset=utf-8' });
      if (!handle) {
        editor.filesFailed(id, 'the page no longer holds that file', '');
        return;
      }
      (async () => {
        const writable = await handle.createWritable();
        await writable.write(blob);
        await writable.close();
      })().then(() => ok(id, true), (e) => fail(id, e));
    },
    copyPng(id, bytes) {
      const blob = new Blob([bytes.slice()], { type: 'image/png' });
      navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })])
        .then(() => ok(id, true), (e) => fail(id, e));
    },
  };
}

function shellAdapter(editor) {
  const channel = window.nestrelShell;
  return {
    invoke(id, command, json, bytes) {
      const args = JSON.parse(json);
      if (bytes) args.bytes = bytes.slice();
      channel.invoke(command, args).then(
        (answer) => editor.filesDone(id, JSON.stringify(answer === undefined ? null : answer)),
        (error) => editor.filesFailed(id, String(error && error.message ? error.message : error), ''));
    },
    // A notice, not a question: the desktop program takes a recovery copy when it suits it.
    changed() {
      channel.invoke('document_changed', {}).catch(() => {});
    },
    listen(id, event) {
      return channel.listen(event, (payload) => {
        if (typeof payload === 'string') editor.shellEvent(id, payload, true);
        else editor.shellEvent(id, JSON.stringify(payload === undefined ? null : payload), false);
      });
    },
  };
}

// Drop and paste reach the editor; the platform's own handling of a drop (opening the file in
// place of the page) is suppressed.
function listen(editor) {
  window.addEventListener('dragover', (e) => {
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    if (file) editor.dropFile(offer(file));
  });
  window.addEventListener('paste', (e) => {
    const data = e.clipboardData;
    if (!data) return;
    const items = [];
    for (const item of data.items) {
      const file = item.kind === 'file' && item.type.startsWith('image/') ? item.getAsFile() : null;
      items.push({ type: item.type, file: file ? offer(file) : null });
    }
    if (editor.pasteItems(items)) e.preventDefault();
  });
}

export function attachFiles(editor, inShell, pictures) {
  editor.attachHost(filesAdapter(editor, pictures), inShell && window.nestrelShell ? shellAdapter(editor) : null);
  listen(editor);
}
