// Launching Debian's Chromium for the page tests and benchmarks, and watching a page for errors.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const PAGE_URL = process.env.NESTREL_PAGE_URL || 'http://127.0.0.1:8080/';
export const ARTIFACTS = process.env.NESTREL_ARTIFACTS || path.resolve('build/browser');

const ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

// A browser with a profile of its own, thrown away on close. Other options (hasTouch, isMobile,
// deviceScaleFactor) go to the browser context as they are.
export async function launch({ viewport = { width: 1200, height: 800 }, ...options } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'nestrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ARGS,
    viewport,
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the editor in a new page and waits until it has started. Console errors, uncaught
// exceptions and content-security-policy violations are collected in `problems`.
export async function openEditor(context, { beforeLoad } = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  await page.addInitScript(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__violations.push(`${e.violatedDirective} ${e.blockedURI}`);
    });
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(PAGE_URL);
  await page.waitForFunction(() => window.nestrel && document.getElementById('vocab').textContent);
  return { page, problems };
}

// The centre of an element in window coordinates.
export async function centreOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}
