// What the preview's tests (and its benchmark, bench/preview.mjs) share:
// starting `panel serve` on a free port of this machine, asking it things,
// opening the page in Debian's chromium, and the command line they are run with.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync } from 'node:fs';

export const CHROMIUM = '/usr/bin/chromium';

// playwright-core's chromium driver (installed into tests/preview by
// tools/install-deps.sh), or why there is none.
export async function chromiumDriver() {
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch {
    return { missing: 'playwright-core is not installed in tests/preview' };
  }
  if (!existsSync(CHROMIUM)) return { missing: `${CHROMIUM} is not installed` };
  return { chromium };
}

// Debian's chromium, headless, on a profile directory of its own, with
// nothing of its own running beside the page.
export function openChromium(chromium, profile, options = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    viewport: { width: 1760, height: 1000 },
    ...options,
  });
}

// --name value pairs; flags without a value are true.
export function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 1) {
    const name = argv[i].replace(/^--/, '');
    if (i + 1 < argv.length && !argv[i + 1].startsWith('--')) args[name] = argv[(i += 1)];
    else args[name] = true;
  }
  return args;
}

// Runs `panel serve` with port 0 and resolves once it says where it listens.
export async function startServer({ panel, layout, modules, extra = [] }) {
  const child = spawn(panel, ['serve', layout, '--port', '0', '--modules', modules, ...extra], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  child.stderr.on('data', (chunk) => {
    errors += chunk;
  });
  let output = '';
  const address = await new Promise((resolve, reject) => {
    // Loading the modules and making their pictures takes a second here; the
    // limit only keeps a server that never comes up from hanging the test.
    const timer = setTimeout(() => reject(new Error(`panel serve said nothing in 120 s: ${errors}`)), 120000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/http:\/\/[^ ]+\//);
      if (match) {
        clearTimeout(timer);
        resolve(match[0]);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`panel serve exited (${code}): ${errors}`));
    });
  });
  return {
    url: address,
    child,
    errors: () => errors,
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      child.kill('SIGTERM');
      const [code] = await once(child, 'exit');
      return code;
    },
  };
}

export async function getJson(url) {
  const res = await fetch(url);
  if (!res.ok) throw new Error(`${url}: HTTP ${res.status} ${await res.text()}`);
  return res.json();
}

export async function getText(url) {
  const res = await fetch(url);
  if (!res.ok) throw new Error(`${url}: HTTP ${res.status} ${await res.text()}`);
  return res.text();
}

export async function postJson(url, body) {
  const res = await fetch(url, { method: 'POST', body: JSON.stringify(body) });
  const answer = await res.json();
  if (!res.ok) throw new Error(`${url}: HTTP ${res.status} ${answer.error}`);
  return answer;
}

// A token's value in a frame's variables, and a named variable's.
export function tokenValue(variables, token) {
  const row = variables.tokens.find((r) => r[0] === token);
  return row ? row[1] : undefined;
}
export function namedValue(variables, name) {
  const row = variables.named.find((r) => r[0] === name);
  return row ? row[1] : undefined;
}

// Polls `probe` until it returns something truthy; fails with `what` after
// `ms`, or, given `progress`, after `ms` in which what `progress` returns did
// not change (a flight that no longer advances, frames that stopped coming).
// The limits only keep a hang from lasting for ever: what the tests wait for
// is an event, and a machine many times slower than ours meets them.
export async function until(what, probe, ms = 120000, progress = null) {
  let end = Date.now() + ms;
  let last;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (progress) {
      const now = await progress();
      if (now !== last) {
        last = now;
        end = Date.now() + ms;
      }
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
