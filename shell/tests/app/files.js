// Opens the document named at start, then saves it through the shell twice: the first Save
// writes to the path it came from, without a dialog.
(async () => {
  await interactive();
  const message = () => document.getElementById('message').textContent;
  const until = async (condition, ms = 15000) => {
    const start = Date.now();
    while (!condition()) {
      if (Date.now() - start > ms) return false;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return true;
  };
  await until(() => message().startsWith('opened') || message().startsWith('refused'));
  report({ opened: message(), fileHandle: nestrel.state.fileHandle, title: nestrel.state.doc.title });
  const title = document.getElementById('title');
  title.value = 'Changed in the shell';
  title.dispatchEvent(new Event('change'));
  for (const round of [1, 2]) {
    document.getElementById('message').textContent = '';
    nestrel.actions.save();
    await until(() => message() !== '');
    report({ round, saved: message(), fileHandle: nestrel.state.fileHandle, text: nestrel.text() });
  }
  report({ done: true });
})();
