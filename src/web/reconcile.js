// The keyed reconciler: brings an SVG layer in line with the element trees the editor sends,
// touching only what changed. Children are matched by key (their data-id), so an entry that is
// unchanged keeps its DOM node, and a changed one keeps it too when only its attributes or
// children differ: moving one annotation never re-creates the picture under it.
//
// A tree is [name, [attribute, value, ...], children or text]. A value that is a number names an
// image source the page holds (see defineSource); the node remembers that number, so the
// megabytes of a screenshot are neither compared nor set again while the number stays the same.
// Elements take their parent's namespace, except that an "svg" element starts SVG: the same
// trees draw the canvas's layers and the HTML chrome with its icons.

const SVG_NS = 'http://www.w3.org/2000/svg';
const HTML_NS = 'http://www.w3.org/1999/xhtml';
const NAMESPACES = {
  xml: 'http://www.w3.org/XML/1998/namespace',
  xlink: 'http://www.w3.org/1999/xlink',
};

function setAttribute(node, name, value) {
  const colon = name.indexOf(':');
  const ns = colon > 0 ? NAMESPACES[name.slice(0, colon)] : undefined;
  if (ns) node.setAttributeNS(ns, name, value);
  else node.setAttribute(name, value);
}

function applyAttributes(node, attributes, sources) {
  const wanted = new Set();
  for (let i = 0; i < attributes.length; i += 2) {
    const name = attributes[i];
    const value = attributes[i + 1];
    wanted.add(name);
    if (typeof value === 'number') {
      const held = node.__sources || (node.__sources = new Map());
      if (held.get(name) === value) continue;
      const text = sources.get(value);
      if (text === undefined) throw new Error(`image source ${value} was never defined`);
      held.set(name, value);
      setAttribute(node, name, text);
      continue;
    }
    if (node.__sources) node.__sources.delete(name);
    if (node.getAttribute(name) !== value) setAttribute(node, name, value);
  }
  if (node.attributes.length === wanted.size) return;
  for (const attribute of Array.from(node.attributes)) {
    if (wanted.has(attribute.name)) continue;
    node.removeAttributeNode(attribute);
    if (node.__sources) node.__sources.delete(attribute.name);
  }
}

function create(tree, sources, parent) {
  const ns = tree[0] === 'svg' || parent.namespaceURI === SVG_NS ? SVG_NS : HTML_NS;
  const node = document.createElementNS(ns, tree[0]);
  fill(node, tree, sources);
  return node;
}

function fill(node, tree, sources) {
  applyAttributes(node, tree[1], sources);
  const content = tree[2];
  if (typeof content === 'string') {
    if (node.__keyed) node.__keyed = undefined;
    if (node.textContent !== content) node.textContent = content;
  } else {
    const entries = content.map((child, i) => [keyOf(child, i), child]);
    place(node, entries, sources);
  }
}

// The node for a tree: the old node brought up to date when it is the same kind of element,
// a new one otherwise.
function update(node, tree, sources, parent) {
  if (!node || node.localName !== tree[0]) return create(tree, sources, parent);
  fill(node, tree, sources);
  return node;
}

function keyOf(tree, index) {
  const attributes = tree[1];
  for (let i = 0; i < attributes.length; i += 2) {
    if (attributes[i] === 'data-id') return attributes[i + 1];
  }
  return `#${tree[0]}#${index}`;
}

// Entries are [key, tree] for content to show, or a bare key for a child already shown as it
// should be; a number first keeps that many of the children shown first, as they are. Children
// whose keys are gone are removed; the rest are moved only when out of order.
function place(parent, entries, sources) {
  const old = parent.__keyed || adopt(parent);
  // Everything shown is kept and new children follow: a mark placed at the end touches nothing
  // else.
  if (entries[0] === old.size && old.size > 0
    && entries.every((entry, i) => i === 0 || (typeof entry !== 'string' && !old.has(entry[0])))) {
    for (let i = 1; i < entries.length; i += 1) {
      const node = create(entries[i][1], sources, parent);
      parent.appendChild(node);
      old.set(entries[i][0], node);
    }
    return;
  }
  const next = new Map();
  let from = 0;
  if (typeof entries[0] === 'number') {
    for (const [key, node] of old) {
      if (next.size === entries[0]) break;
      next.set(key, node);
    }
    if (next.size !== entries[0]) {
      throw new Error(`${parent.id || parent.localName} was told to keep ${entries[0]} children, and shows ${old.size}`);
    }
    from = 1;
  }
  for (const entry of from ? entries.slice(from) : entries) {
    if (typeof entry === 'string') {
      const node = old.get(entry);
      if (!node) throw new Error(`${parent.id || parent.localName} was told to keep ${entry}, which it does not show`);
      next.set(entry, node);
    } else {
      next.set(entry[0], update(old.get(entry[0]), entry[1], sources, parent));
    }
  }
  for (const [key, node] of old) {
    if (next.get(key) !== node) node.remove();
  }
  let cursor = parent.firstChild;
  for (const node of next.values()) {
    if (node === cursor) cursor = cursor.nextSibling;
    else parent.insertBefore(node, cursor);
  }
  parent.__keyed = next;
}

// A parent the reconciler has not filled before: whatever it holds is dropped.
function adopt(parent) {
  parent.textContent = '';
  return new Map();
}

export function applyLayer(layer, patch, sources) {
  place(layer, patch, sources);
}
