// Writes the probe's answer into the page, where a headless browser's DOM dump can read it.
var Module = {
  onRuntimeInitialized: function () {
    document.getElementById('out').textContent = Module.probe();
  },
  onAbort: function (what) {
    document.getElementById('out').textContent = 'aborted: ' + what;
  },
};
window.addEventListener('error', function (e) {
  document.getElementById('out').textContent = 'error: ' + e.message;
});
