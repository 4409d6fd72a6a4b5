// Work for the moments when the page has nothing else to do: a first use should not wait for
// what could be made ready before it.
export function whenIdle(work, timeout = 1000) {
  if (window.requestIdleCallback) requestIdleCallback(() => work(), { timeout });
  else setTimeout(work, 200);
}
