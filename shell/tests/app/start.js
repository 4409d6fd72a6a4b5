// Reports when the page is interactive, and the events it receives.
(async () => {
  for (const name of ['nestrel://print-key', 'nestrel://opened', 'nestrel://capture']) {
    nestrelShell.listen(name, (payload) => report({ event: name, payload }));
  }
  const answer = await interactive();
  report({
    ready: Date.now(),
    answer,
    origin: location.origin,
    vocabulary: (document.getElementById('vocab') || {}).textContent,
    shell: typeof window.nestrelShell,
    policies: Array.from(document.querySelectorAll('meta[http-equiv="Content-Security-Policy"]'),
                         (meta) => meta.content),
  });
  // The page's own origin answers fetch() as a server would, through the shell's shim.
  const response = await fetch(location.href);
  report({ fetched: response.ok, type: response.headers.get('Content-Type'),
           html: (await response.text()).includes('<') });
  // Long answers wait in the shell under names nobody can guess, each read once: a made-up name
  // reads nothing.
  let stray;
  try {
    stray = (await fetch('/parcel/0123456789abcdef0123456789abcdef')).ok;
  } catch (e) {
    stray = false;
  }
  report({ strayParcel: stray });
})();
