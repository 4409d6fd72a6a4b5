// Questions the editor program asks its page, as scripts run in it.
#pragma once

namespace nestrel {

// A fingerprint of the page's document: its text's length and FNV-1a hash (documentFingerprint
// computes the same over a text already in hand). Null until the editor runs; a document the
// writer cannot write never matches a kept one.
inline constexpr const char* FINGERPRINT = R"((() => {
  if (!window.nestrel) return null;
  let t;
  try { t = window.nestrel.text(); } catch (e) { return 'unwritable'; }
  let h = 0x811c9dc5;
  for (let i = 0; i < t.length; i++) { h ^= t.charCodeAt(i); h = Math.imul(h, 16777619); }
  return t.length + ':' + (h >>> 0);
})())";

// The document's title as the title field shows it.
inline constexpr const char* TITLE = R"((() => {
  const field = document.getElementById('title');
  return field ? field.value : '';
})())";

// Runs the page's own Save, as its button does.
inline constexpr const char* SAVE = "window.nestrel && window.nestrel.actions.save()";

}  // namespace nestrel
