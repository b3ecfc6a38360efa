// The preview's pages in a real browser (Debian's chromium, driven by
// playwright-core), against pages that are not the preview's: a page of
// another origin tries every way a page has to drive the panel, and a name
// rebound to this machine opens the server as its own; neither changes
// anything, while the preview's own page still works. Then pages of single
// gauges, several at once, fill their windows and see the one panel.
//
//   node browser_pages.mjs --panel BIN --modules DIR --layout FILE [--require-browser]
//
// Without playwright-core or chromium the test is skipped (exit 77), unless
// --require-browser or VORTANE_REQUIRE_BROWSER=1 says it must run.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Checks, getJson, parseArgs, postJson, startServer, tokenValue, until } from './harness.mjs';

const args = parseArgs(process.argv.slice(2));
const CHROMIUM = '/usr/bin/chromium';
// A name of no one's, which the browser resolves to this machine, as a
// rebinding attacker's DNS would.
const REBOUND = 'attacker.test';

function skipOrFail(why) {
  if (args['require-browser'] || process.env.VORTANE_REQUIRE_BROWSER === '1') {
    console.error(`FAILED: ${why} (tools/install-deps.sh sets it up)`);
    process.exit(1);
  }
  console.log(`SKIPPED: ${why} (tools/install-deps.sh sets it up)`);
  process.exit(77);
}

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  skipOrFail('playwright-core is not installed in tests/preview');
}
if (!existsSync(CHROMIUM)) skipOrFail(`${CHROMIUM} is not installed`);

// Everything a page of another origin can do without the server's leave:
// requests that need no preflight (text/plain, a form, in no-cors mode), a
// JSON request that needs one, a form posted into a frame, live streams, and
// a read of the panel's description. Each result is kept in window.tries.
function hostilePage(target) {
  return `<!doctype html><title>elsewhere</title>
<iframe name="sink"></iframe>
<form id="form" method="POST" action="${target}/api/control" enctype="text/plain" target="sink">
<input name='{"control":"lighting","on":true,"pad":"' value='"}'></form>
<script>
window.tries = {};
async function attempt(name, send) {
  try { window.tries[name] = 'sent: ' + (await send()); } catch (e) { window.tries[name] = 'blocked: ' + e.message; }
}
(async () => {
  const noCors = (path, body) => fetch('${target}' + path, { method: 'POST', mode: 'no-cors', body }).then((r) => r.type);
  await attempt('pause', () => noCors('/api/run', '{"running":false}'));
  await attempt('night', () => noCors('/api/control', '{"control":"lighting","on":true}'));
  await attempt('record', () => noCors('/api/record', '{"on":true}'));
  await attempt('json', () => fetch('${target}/api/run', { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: '{"running":false}' }).then((r) => r.status));
  await attempt('read', () => fetch('${target}/api/panel').then((r) => r.text()));
  // The form's answer lands in the frame: once it has, the server has seen it.
  const answered = new Promise((r) => document.querySelector('iframe').addEventListener('load', r, { once: true }));
  document.getElementById('form').submit();
  await answered;
  // Each stream either opens or is refused; wait until every one has been
  // answered, however long that takes.
  const streams = [];
  for (let i = 0; i < 20; i += 1) streams.push(new EventSource('${target}/api/stream'));
  while (streams.some((s) => s.readyState === EventSource.CONNECTING)) await new Promise((r) => setTimeout(r, 50));
  window.tries.streams = streams.map((s) => s.readyState).join('');
  streams.forEach((s) => s.close());
  window.done = true;
})();
</script>`;
}

const server = await startServer({ panel: args.panel, layout: args.layout, modules: args.modules });
const port = Number(new URL(server.url).port);
const base = server.url.replace(/\/$/, '');
const elsewhere = http.createServer((req, res) => {
  res.writeHead(200, { 'Content-Type': 'text/html' });
  res.end(hostilePage(base));
});
elsewhere.listen(0, '127.0.0.1');
await once(elsewhere, 'listening');
const profile = mkdtempSync(path.join(tmpdir(), 'vortane-pages-profile-'));
const checks = new Checks();
let browser;

const status = async () => (await getJson(`${base}/api/frame`)).status;
const state = async () => {
  const s = await status();
  return { running: s.running, lighting: s.lighting, recording: s.recording.state };
};
const untouched = { running: true, lighting: 'day', recording: 'none' };

try {
  browser = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--host-resolver-rules=MAP ${REBOUND} 127.0.0.1`,
    ],
    viewport: { width: 1200, height: 900 },
  });
  const newPage = async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.errors = errors;
    return page;
  };

  await checks.check('a page of another origin cannot drive the panel, nor read it', async () => {
    const page = await newPage();
    await page.goto(`http://127.0.0.1:${elsewhere.address().port}/`);
    await page.waitForFunction(() => window.done === true, null, { timeout: 120000 });
    const tries = await page.evaluate(() => window.tries);
    assert.match(tries.json, /^blocked/, 'a JSON request from elsewhere is refused at its preflight');
    assert.match(tries.read, /^blocked/, "the panel's description is not for another origin");
    assert.doesNotMatch(tries.streams, /1/, 'no live stream opened');
    assert.deepEqual(await state(), untouched, JSON.stringify(tries));
    await page.close();
  });

  await checks.check('a name rebound to this machine opens nothing and sends nothing', async () => {
    const page = await newPage();
    const answer = await page.goto(`http://${REBOUND}:${port}/`);
    assert.equal(answer.status(), 403);
    const tried = await page.evaluate(async () => {
      const run = await fetch('/api/run', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: '{"running":false}',
      });
      const panel = await fetch('/api/panel');
      return { run: run.status, panel: panel.status, text: await panel.text() };
    });
    assert.equal(tried.run, 403);
    assert.equal(tried.panel, 403);
    assert.doesNotMatch(tried.text, /layout/);
    assert.deepEqual(await state(), untouched);
    await page.close();
  });

  await checks.check("the preview's own page still works", async () => {
    const page = await newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.preview.stats.framesShown > 5, null, { timeout: 120000 });
    await page.check('[data-control="lighting"]');
    await until('night lighting', async () => (await status()).lighting === 'night');
    await page.uncheck('[data-control="lighting"]');
    await until('day lighting', async () => (await status()).lighting === 'day');
    const links = await page.locator('#gauge-pages a').evaluateAll((as) => as.map((a) => a.getAttribute('href')));
    assert.ok(links.includes('/gauge/compass'), `a link to each gauge's page: ${links}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await checks.check('pages of single gauges fill their windows and see the one panel; a click lands on its face', async () => {
    const pages = {};
    for (const [name, width, height] of [
      ['compass', 500, 300],
      ['combi', 300, 700],
    ]) {
      const page = await newPage();
      await page.setViewportSize({ width, height });
      await page.goto(`${base}/gauge/${name}`);
      await page.waitForFunction(() => window.preview.framesShown > 0, null, { timeout: 120000 });
      const fit = await page.evaluate(() => {
        const box = document.getElementById('gauge').getBoundingClientRect();
        return { face: window.preview.gauge.face, width: box.width, height: box.height };
      });
      const scale = Math.min(width / fit.face[0], height / fit.face[1]);
      assert.ok(Math.abs(fit.width - fit.face[0] * scale) <= 1, `${name}: ${fit.width} wide`);
      assert.ok(Math.abs(fit.height - fit.face[1] * scale) <= 1, `${name}: ${fit.height} high`);
      assert.ok(Math.abs(fit.width - width) <= 1 || Math.abs(fit.height - height) <= 1, `${name} fills its window`);
      pages[name] = page;
    }
    // One panel: the compass page follows a heading set from elsewhere.
    const card = () => pages.compass.evaluate(() => JSON.stringify(window.preview.list.map((item) => item.m)));
    const before = await card();
    await postJson(`${base}/api/variable`, { token: 83, value: 123 });
    await until('the compass card to turn', async () => (await card()) !== before);
    // The combi page's click on its knob (face point 24.5, 175.5) moves the barometric setting.
    const setting = tokenValue((await getJson(`${base}/api/frame`)).variables, 76);
    const point = await pages.combi.evaluate(() => {
      const box = document.getElementById('gauge').getBoundingClientRect();
      const [w, h] = window.preview.gauge.face;
      return { x: box.left + (24.5 * box.width) / w, y: box.top + (175.5 * box.height) / h };
    });
    await pages.combi.mouse.click(point.x, point.y);
    await until('the setting to move', async () => {
      const now = tokenValue((await getJson(`${base}/api/frame`)).variables, 76);
      return Math.abs(now - setting - 0.01) < 1e-9;
    });
    for (const page of Object.values(pages)) assert.deepEqual(page.errors, []);
  });
} finally {
  if (browser) await browser.close();
  elsewhere.close();
  const code = await server.stop();
  await checks.check('panel serve stops cleanly on SIGTERM', async () => assert.equal(code, 0, server.errors()));
  rmSync(profile, { recursive: true, force: true });
  checks.finish();
}
