// The first SVG text the page lays out costs it the font's lookup and shaping set-up, some tens
// of milliseconds that would otherwise land in the first open of a document with labels. A
// label laid out once, out of sight, while the page is idle, pays them ahead.
export function warmTextLayout() {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('width', '1');
  svg.setAttribute('height', '1');
  svg.style.cssText = 'position:absolute;left:-10px;top:-10px;visibility:hidden';
  const text = document.createElementNS(ns, 'text');
  text.setAttribute('font-size', '18');
  text.setAttribute('font-family', 'sans-serif');
  text.setAttributeNS('http://www.w3.org/XML/1998/namespace', 'xml:space', 'preserve');
  text.textContent = 'note 0';
  svg.append(text);
  document.body.append(svg);
  try {
    text.getComputedTextLength();
  } finally {
    svg.remove();
  }
}
