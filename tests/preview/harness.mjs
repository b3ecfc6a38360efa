// What the preview's tests share: starting `panel serve` on a free port of
// this machine, asking it things, and the command line they are run with.
import { spawn } from 'node:child_process';
import { once } from 'node:events';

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
    const timer = setTimeout(() => reject(new Error(`panel serve said nothing in 20 s: ${errors}`)), 20000);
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

// Polls `probe` until it returns something truthy; fails after `ms` with `what`.
export async function until(what, probe, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
