// The shell's side of the page, run before any of the page's own code: window.nestrelShell,
// and a fetch() that can read the application's own origin.
// qwebchannel.js is prepended by the shell, so QWebChannel is a local name here.
(function () {
  'use strict';

  // This web engine cannot fetch() from a custom scheme, yet loaders fetch their WebAssembly.
  // Requests for the page's own origin go through XMLHttpRequest instead; the answer is a real
  // Response, so WebAssembly.instantiateStreaming takes it as it would from a server.
  const nativeFetch = window.fetch;
  const ownOrigin = window.location.origin;
  window.fetch = function fetch(input, init) {
    const request = input instanceof Request ? input : null;
    const method = ((init && init.method) || (request && request.method) || 'GET').toUpperCase();
    let url;
    try {
      url = new URL(request ? request.url : String(input), document.baseURI);
    } catch (e) {
      return nativeFetch.apply(this, arguments);
    }
    if (url.origin !== ownOrigin || method !== 'GET') return nativeFetch.apply(this, arguments);
    return new Promise(function (resolve, reject) {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', url.href);
      xhr.responseType = 'arraybuffer';
      xhr.onload = function () {
        const headers = new Headers();
        const type = xhr.getResponseHeader('Content-Type');
        if (type) headers.set('Content-Type', type);
        const status = xhr.status >= 200 && xhr.status <= 599 ? xhr.status : 200;
        resolve(new Response(xhr.response, { status: status, headers: headers }));
      };
      xhr.onerror = function () {
        reject(new TypeError('Failed to fetch ' + url.href));
      };
      xhr.send();
    });
  };

  // Commands wait for the channel; events wait for their first subscriber, since the shell
  // may announce a document before the page has finished starting.
  let bridge = null;
  let nextId = 1;
  const pending = new Map();
  const unsent = [];
  const listeners = new Map();
  const held = [];
  const HELD_AT_MOST = 16;

  // Byte sequences cross packed in base64 under a field name no argument can have: as a JSON
  // array of numbers, a 5 MB export takes seconds to cross. Uint8Arrays anywhere, and plain
  // arrays of byte values in a field named "bytes", go packed.
  const PACKED = '\u0000bytes';

  function base64Of(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  function isByte(n) {
    return Number.isInteger(n) && n >= 0 && n <= 255;
  }

  function packBytes(key, value) {
    if (value instanceof ArrayBuffer) value = new Uint8Array(value);
    if (value instanceof Uint8Array || value instanceof Uint8ClampedArray) {
      return { [PACKED]: base64Of(value) };
    }
    if (key === 'bytes' && Array.isArray(value) && value.every(isByte)) {
      return { [PACKED]: base64Of(Uint8Array.from(value)) };
    }
    return value;
  }

  function deliver(name, payload) {
    const handlers = listeners.get(name);
    if (!handlers || handlers.size === 0) {
      if (held.length === HELD_AT_MOST) held.shift();
      held.push([name, payload]);
      return;
    }
    for (const handler of Array.from(handlers)) {
      try {
        handler(payload, name);
      } catch (e) {
        setTimeout(function () { throw e; });
      }
    }
  }

  function invoke(command, args) {
    return new Promise(function (resolve, reject) {
      let text;
      try {
        text = JSON.stringify(args === undefined ? {} : args, packBytes);
      } catch (e) {
        reject(String(e && e.message ? e.message : e));
        return;
      }
      const id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject });
      const send = function () { bridge.invoke(id, String(command), text); };
      if (bridge) send(); else unsent.push(send);
    });
  }

  function listen(name, handler) {
    if (typeof handler !== 'function') throw new TypeError('a handler must be a function');
    if (!listeners.has(name)) listeners.set(name, new Set());
    // Each subscription is its own, even for the same handler twice.
    const entry = function (payload, event) { handler(payload, event); };
    listeners.get(name).add(entry);
    const waiting = held.filter(function (e) { return e[0] === name; });
    if (waiting.length) {
      for (let i = held.length - 1; i >= 0; --i) if (held[i][0] === name) held.splice(i, 1);
      queueMicrotask(function () {
        for (const e of waiting) deliver(e[0], e[1]);
      });
    }
    return function unlisten() {
      const handlers = listeners.get(name);
      if (handlers) handlers.delete(entry);
    };
  }

  // A long answer or event waits in the shell as a parcel, read over the page's own scheme far
  // faster than the channel would carry it; the channel brings only its name. Everything the
  // shell sends is handled in the order sent, so what follows a parcel waits for it.
  const PARCEL = '\u0000parcel:';
  let inbox = Promise.resolve();

  function readParcel(name) {
    return new Promise(function (resolve, reject) {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', ownOrigin + '/parcel/' + encodeURIComponent(name));
      xhr.responseType = 'arraybuffer';
      xhr.onload = function () {
        if (xhr.status >= 400) {
          reject('the shell no longer holds the text it sent (' + xhr.status + ')');
          return;
        }
        resolve(new TextDecoder('utf-8').decode(xhr.response));
      };
      xhr.onerror = function () {
        reject('the shell no longer holds the text it sent');
      };
      xhr.send();
    });
  }

  function receive(text, handle, fail) {
    const parcel = text.startsWith(PARCEL);
    inbox = inbox.then(function () {
      return parcel ? readParcel(text.slice(PARCEL.length)) : text;
    }).then(handle, function (failure) {
      fail(String(failure));
    }).catch(function (e) {
      setTimeout(function () { throw e; });
    });
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.shell;
    bridge.answered.connect(function (id, ok, text) {
      receive(text, function (whole) {
        const call = pending.get(id);
        if (!call) return;
        pending.delete(id);
        if (ok) call.resolve(JSON.parse(whole)); else call.reject(whole);
      }, function (failure) {
        const call = pending.get(id);
        if (!call) return;
        pending.delete(id);
        call.reject(failure);
      });
    });
    bridge.event.connect(function (name, payloadJson) {
      receive(payloadJson, function (whole) {
        deliver(name, JSON.parse(whole));
      }, function (failure) {
        console.error('nestrel: the event ' + name + ' was lost: ' + failure);
      });
    });
    bridge.ready();
    for (const send of unsent.splice(0)) send();
  });

  Object.defineProperty(window, 'nestrelShell', {
    value: Object.freeze({ invoke: invoke, listen: listen }),
    enumerable: false, configurable: false, writable: false,
  });
})();
