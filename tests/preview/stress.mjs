// The preview server under every attack at once, for as long as asked: the
// figures that say it holds. While chunked and compressed bodies, header and
// range floods, slow clients and bursts of 500 clients keep coming, a client
// of its own (on a thread of its own) sends the page's normal requests and
// times each answer, and the server's memory is read from /proc. Then SIGTERM
// is timed: under all of it, and with slow clients, a body in progress and
// live pages alone. Not a test (a shared machine times nothing reliably);
// run by tools/stress.sh preview.
//
//   node stress.mjs --panel BIN --modules DIR --layout FILE [--seconds N]
//
// Prints the figures and the targets (memory under 100 MB, every normal
// request answered within 2 s, SIGTERM within 2 s); exit status 1 when one
// was missed.
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import {
  chunkedFlood,
  compressedBomb,
  headerFlood,
  manyClients,
  rangeFlood,
  send,
  slowClients,
} from './attacks.mjs';
import { hostOf, parseArgs, startServer } from './harness.mjs';

const MiB = 1 << 20;
const TARGET_RSS_MB = 100;
const TARGET_ANSWER_MS = 2000;
const TARGET_STOP_MS = 2000;

// The page's own requests, one every 100 ms, each timed; on a thread of its
// own, so that the attacks' work on this side does not delay its timing.
async function normalClient({ url, seconds }) {
  const base = url.replace(/\/$/, '');
  const requests = [
    () => fetch(`${base}/api/frame`),
    () => fetch(`${base}/api/panel`),
    () =>
      fetch(`${base}/api/variable`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ token: 341, value: Math.random() }),
      }),
    () => fetch(`${base}/api/dump`),
  ];
  const times = [];
  let failures = 0;
  const end = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < end; i += 1) {
    const start = performance.now();
    try {
      const res = await requests[i % requests.length]();
      await res.arrayBuffer();
      if (!res.ok) failures += 1;
    } catch {
      failures += 1;
    }
    times.push(performance.now() - start);
    await new Promise((r) => setTimeout(r, 100));
  }
  return { times, failures };
}

if (!isMainThread) {
  parentPort.postMessage(await normalClient(workerData));
  process.exit(0);
}

const args = parseArgs(process.argv.slice(2));
const seconds = Number(args.seconds || 60);
const serve = () => startServer({ panel: args.panel, layout: args.layout, modules: args.modules });

function memory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number((status.match(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm')) || [])[1] || 0);
  return { rss: kb('VmRSS') / 1024, peak: kb('VmHWM') / 1024 };
}

// Runs `attack` over and over until `until`, counting each answer's status.
async function keepGoing(name, until, attack, tally) {
  tally[name] = {};
  while (Date.now() < until) {
    const result = await attack();
    const key = String(result.status ?? result.error ?? 'none');
    tally[name][key] = (tally[name][key] || 0) + 1;
  }
}

async function timeStop(server) {
  const start = performance.now();
  server.child.kill('SIGTERM');
  const [code] = await once(server.child, 'exit');
  return { ms: performance.now() - start, code };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

const server = await serve();
const pid = server.child.pid;
const until = Date.now() + seconds * 1000;
const tally = {};
let rssMax = 0;
const sampler = setInterval(() => {
  rssMax = Math.max(rssMax, memory(pid).rss);
}, 100);
const slow = slowClients(server.url, 20, 1500);
const prober = new Worker(new URL(import.meta.url), { workerData: { url: server.url, seconds } });
const normal = once(prober, 'message');
console.log(`panel serve (pid ${pid}) at ${server.url}, attacked for ${seconds} s (load: ${readFileSync('/proc/loadavg', 'utf8').trim()})`);
await Promise.all([
  keepGoing('chunked body, 64 MiB', until, () => chunkedFlood(server.url, 64 * MiB), tally),
  keepGoing('compressed body, 64 MiB inflated', until, () => compressedBomb(server.url, 64), tally),
  keepGoing('header fields, 64 MiB', until, () => headerFlood(server.url, 64 * MiB), tally),
  keepGoing('2,500 ranges of a font', until, () => rangeFlood(server.url, '/fonts/LiberationSans-Regular.ttf', 2500), tally),
  keepGoing('20 ranges of a font', until, () => rangeFlood(server.url, '/fonts/LiberationSans-Regular.ttf', 20), tally),
  keepGoing(
    'request lines of 8 KB',
    until,
    () => send(server.url, `GET /${'a'.repeat(8000)} HTTP/1.1\r\nHost: ${hostOf(server.url)}\r\nConnection: close\r\n\r\n`),
    tally,
  ),
  keepGoing(
    'bursts of 500 clients',
    until,
    async () => {
      const answers = await manyClients(server.url, 500, '/api/frame', 30000);
      const bad = answers.filter((a) => a.status !== 200);
      return { status: bad.length === 0 ? '500 of 500 answered 200' : `${bad.length} of 500 not answered 200` };
    },
    tally,
  ),
]);
const [{ times, failures }] = await normal;
const underAttack = memory(pid);
// SIGTERM with the slow clients still there and a burst under way.
const burst = manyClients(server.url, 200, '/api/frame', 30000);
const stopUnderAttack = await timeStop(server);
await burst;
slow.stop();
clearInterval(sampler);

// SIGTERM in each case alone, on a fresh server.
const stops = { 'under every attack': stopUnderAttack };
for (const [what, setUp] of [
  ['with 40 slow clients', async (s) => slowClients(s.url, 40, 1500)],
  [
    'with a body in progress',
    async (s) => {
      send(
        s.url,
        `POST /api/run HTTP/1.1\r\nHost: ${hostOf(s.url)}\r\nContent-Type: application/json\r\nContent-Length: 4000\r\n\r\n{`,
      );
      compressedBomb(s.url, 64);
      return { stop() {} };
    },
  ],
  [
    'with 16 live pages',
    async (s) => {
      const pages = Array.from({ length: 16 }, () => new AbortController());
      await Promise.all(pages.map((c) => fetch(`${s.url}api/stream`, { signal: c.signal })));
      return { stop: () => pages.forEach((c) => c.abort()) };
    },
  ],
]) {
  const fresh = await serve();
  const left = await setUp(fresh);
  await new Promise((r) => setTimeout(r, 1000));
  stops[what] = await timeStop(fresh);
  left.stop();
}

const sorted = [...times].sort((a, b) => a - b);
const worst = sorted[sorted.length - 1];
const figures = {
  'memory (RSS), most sampled': `${rssMax.toFixed(1)} MB`,
  'memory (RSS), peak (VmHWM)': `${underAttack.peak.toFixed(1)} MB`,
  'normal requests answered': `${times.length - failures} of ${times.length}`,
  'answer time, median / 99th / worst': `${percentile(sorted, 50).toFixed(0)} / ${percentile(sorted, 99).toFixed(0)} / ${worst.toFixed(0)} ms`,
};
console.log('\nAttacks, and how often the server answered each status:');
for (const [name, statuses] of Object.entries(tally)) console.log(`  ${name}: ${JSON.stringify(statuses)}`);
console.log(`  20 slow clients, a field every 1.5 s: ${JSON.stringify(countOf(slow.answers))}`);
console.log('\nFigures:');
for (const [name, value] of Object.entries(figures)) console.log(`  ${name}: ${value}`);
for (const [what, { ms, code }] of Object.entries(stops)) console.log(`  SIGTERM ${what}: exit ${code} after ${ms.toFixed(0)} ms`);

const missed = [];
if (underAttack.peak >= TARGET_RSS_MB) missed.push(`memory ${underAttack.peak.toFixed(1)} MB (target under ${TARGET_RSS_MB})`);
if (failures > 0) missed.push(`${failures} normal requests failed`);
if (worst >= TARGET_ANSWER_MS) missed.push(`a normal request took ${worst.toFixed(0)} ms (target under ${TARGET_ANSWER_MS})`);
for (const [what, { ms, code }] of Object.entries(stops)) {
  if (ms >= TARGET_STOP_MS || code !== 0) missed.push(`SIGTERM ${what}: exit ${code} after ${ms.toFixed(0)} ms`);
}
console.log(missed.length ? `\nMISSED: ${missed.join('; ')}` : '\nEvery target met.');
process.exit(missed.length ? 1 : 0);

function countOf(list) {
  const counts = {};
  for (const item of list) counts[item] = (counts[item] || 0) + 1;
  return counts;
}
