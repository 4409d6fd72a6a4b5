// Shared by the scripts the app tests run inside the page: reporting to the test driver, which
// reads the page's console from the shell's standard error, and waiting for the page to start.
const report = (record) => console.log('nestrel-test: ' + JSON.stringify(record));

// The probe page writes its answer into #out once its WebAssembly ran; the editor page defines
// its console object `nestrel` once its WebAssembly started.
function interactive() {
  return new Promise((resolve) => {
    (function poll() {
      const out = document.getElementById('out');
      if (out && out.textContent !== 'pending') return resolve(out.textContent);
      if (!out && window.nestrel) return resolve('editor');
      setTimeout(poll, 5);
    })();
  });
}

// A command's outcome as data: {ok, value} or {ok: false, error}.
async function outcome(command, args) {
  try {
    return { ok: true, value: await nestrelShell.invoke(command, args) };
  } catch (error) {
    return { ok: false, error: error, type: typeof error };
  }
}
