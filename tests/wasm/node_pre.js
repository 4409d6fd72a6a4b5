// Emscripten's loader would fetch() the binary by path, which node cannot do; read it here.
if (typeof process === 'object' && !Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
