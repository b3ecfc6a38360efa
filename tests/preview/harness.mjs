// What the preview's tests (and its benchmark, bench/preview.mjs) share:
// starting `panel serve` on a free port of this machine, asking it things,
// opening the page in Debian's chromium, and the command line they are run with.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';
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

// Runs `panel serve` with port 0 and resolves once it says where it listens:
// `url` the page's address, `token` the one it printed (beyond loopback).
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
      const match = output.match(/(http:\/\/[^ ?]+\/)(\?token=([0-9a-f]+))? /);
      if (match) {
        clearTimeout(timer);
        resolve({ url: match[1], token: match[3] });
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`panel serve exited (${code}): ${errors}`));
    });
  });
  return {
    url: address.url,
    token: address.token,
    output: () => output,
    child,
    errors: () => errors,
    // SIGTERM, and the exit status; a server still running a minute later is
    // killed (no test leaves one behind) and reported as a failure. It stops
    // within a second or two; the minute is room for a slow machine.
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return child.exitCode;
      const exited = once(child, 'exit');
      child.kill('SIGTERM');
      let timer;
      const late = new Promise((resolve) => {
        timer = setTimeout(resolve, 60000, 'late');
      });
      const first = await Promise.race([exited, late]);
      clearTimeout(timer);
      if (first !== 'late') return first[0];
      child.kill('SIGKILL');
      await exited;
      throw new Error(`panel serve was still running 60 s after SIGTERM: ${errors}`);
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
  const res = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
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

// Named checks that go on after a failure and count what passed.
export class Checks {
  constructor() {
    this.passed = 0;
    this.failed = 0;
  }

  async check(name, body) {
    try {
      await body();
      this.passed += 1;
      console.log(`ok  ${name}`);
    } catch (e) {
      this.failed += 1;
      console.error(`FAILED: ${name}: ${e.stack || e}`);
    }
  }

  finish() {
    console.log(`${this.passed} passed, ${this.failed} failed`);
    process.exitCode = this.failed > 0 ? 1 : 0;
  }
}

// One request exactly as written, on a socket of its own (the path and the
// header fields are sent as they stand, where fetch would tidy them), as the
// server's address names it unless the request names a Host itself. Resolves
// with the status and the body once the server closes the connection; the
// socket stays open for writing (a half-closed one may be taken for a client
// that went away), so the request should ask for Connection: close.
export function raw(serverUrl, request, { timeout = 60000 } = {}) {
  const { hostname, port } = new URL(serverUrl);
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), hostname, () => socket.write(request));
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('end', () => {
      const answer = Buffer.concat(chunks);
      const text = answer.toString('latin1');
      const status = Number((text.match(/^HTTP\/1\.[01] (\d{3})/) || [])[1]);
      const head = text.indexOf('\r\n\r\n');
      resolve({ status, head: text.slice(0, head), body: text.slice(head + 4), bytes: answer.length });
    });
    socket.on('error', reject);
    socket.setTimeout(timeout, () => {
      socket.destroy();
      reject(new Error('no answer'));
    });
  });
}

// The Host field that names the server as its address does.
export function hostOf(serverUrl) {
  return new URL(serverUrl).host;
}
