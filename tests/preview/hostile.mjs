// panel serve against hostile pages and clients, over HTTP: what a page of
// another origin may send, a name rebound to this machine, bodies chunked
// or compressed past the cap, header fields and ranges without end, slow
// clients, a burst of clients, SIGTERM in the middle of all that, a layout
// path that would write commands into a recording, named variables without
// end; then the token beyond loopback and the pages of single gauges.
//
//   node hostile.mjs --panel BIN --modules DIR --layout FILE
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { once } from 'node:events';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  chunkedFlood,
  compressedBomb,
  headerFlood,
  manyClients,
  rangeFlood,
  send,
  slowClients,
} from './attacks.mjs';
import { Checks, getJson, getText, hostOf, parseArgs, postJson, startServer, until } from './harness.mjs';

const args = parseArgs(process.argv.slice(2));
const serve = (extra = [], layout = args.layout) =>
  startServer({ panel: args.panel, layout, modules: args.modules, extra });
const checks = new Checks();
const check = (name, body) => checks.check(name, body);
const MiB = 1 << 20;

const server = await serve();
const base = server.url.replace(/\/$/, '');
const host = hostOf(server.url);
const status = async () => (await getJson(`${base}/api/frame`)).status;
// What the attacks below try to change: run or pause, lighting, recording.
const state = async () => {
  const s = await status();
  return { running: s.running, lighting: s.lighting, recording: s.recording.state };
};
const untouched = { running: true, lighting: 'day', recording: 'none' };
const post = (urlPath, body, headers) =>
  fetch(base + urlPath, { method: 'POST', body, headers: { 'Content-Type': 'application/json', ...headers } });

try {
  await check('a page of another origin cannot drive the panel, however it sends', async () => {
    const other = 'http://127.0.0.1:9';
    const tries = [
      // [what, path, body, header fields, status]
      ['a no-cors text/plain POST', '/api/run', '{"running":false}', { 'Content-Type': 'text/plain;charset=UTF-8' }, 415],
      ['a form', '/api/control', 'control=lighting&on=true', { 'Content-Type': 'application/x-www-form-urlencoded' }, 415],
      ['a multipart form', '/api/record', '--b\r\n\r\n{"on":true}\r\n--b--', { 'Content-Type': 'multipart/form-data; boundary=b' }, 415],
      ['JSON from another origin', '/api/run', '{"running":false}', { Origin: other }, 403],
      ['JSON from an opaque origin', '/api/run', '{"running":false}', { Origin: 'null' }, 403],
      ['JSON from another port of this site', '/api/control', '{"control":"lighting","on":true}', { 'Sec-Fetch-Site': 'same-site' }, 403],
      ['JSON from another site', '/api/record', '{"on":true}', { 'Sec-Fetch-Site': 'cross-site' }, 403],
    ];
    for (const [what, urlPath, body, headers, expected] of tries) {
      const res = await post(urlPath, body, headers);
      assert.equal(res.status, expected, what);
      assert.match((await res.json()).error, /./, what);
    }
    const stream = await fetch(`${base}/api/stream`, { headers: { 'Sec-Fetch-Site': 'cross-site', 'Sec-Fetch-Mode': 'cors' } });
    assert.equal(stream.status, 403, "another site's page opening the stream");
    assert.deepEqual(await state(), untouched);
  });

  await check('a name rebound to this machine is not answered', async () => {
    for (const name of [`attacker.example:${new URL(server.url).port}`, `localhost.attacker.example:${new URL(server.url).port}`]) {
      const answer = await send(server.url, `GET /api/panel HTTP/1.1\r\nHost: ${name}\r\nConnection: close\r\n\r\n`);
      assert.equal(answer.status, 403, name);
      assert.doesNotMatch(answer.body, /layout/, 'the layout and its path are not given away');
      const run = await send(
        server.url,
        `POST /api/run HTTP/1.1\r\nHost: ${name}\r\nContent-Type: application/json\r\nContent-Length: 17\r\n` +
          'Connection: close\r\n\r\n{"running":false}',
      );
      assert.equal(run.status, 403, name);
    }
    assert.deepEqual(await state(), untouched);
  });

  await check('a chunked body is refused from its head, before any of it is kept', async () => {
    // The server's and this side's socket buffers take some megabytes before
    // anyone reads; a server that reads on takes all 96.
    const flood = await chunkedFlood(server.url, 96 * MiB);
    assert.equal(flood.status, 411, flood.body);
    assert.ok(flood.beforeTheEnd, 'answered while the body went on');
    assert.ok(flood.sentAtAnswer < 32 * MiB, `${flood.sentAtAnswer} bytes went out before the answer`);
    assert.deepEqual(await state(), untouched);
  });

  await check('a compressed body is refused, never decompressed', async () => {
    const small = gzipSync('{"running":false}');
    const res = await post('/api/run', small, { 'Content-Encoding': 'gzip' });
    assert.equal(res.status, 415);
    assert.match((await res.json()).error, /not encoded/);
    const bomb = await compressedBomb(server.url, 64);
    assert.equal(bomb.status, 415, bomb.body);
    assert.deepEqual(await state(), untouched);
  });

  await check('header fields are refused past their count or their size', async () => {
    const flood = await headerFlood(server.url, 96 * MiB);
    assert.equal(flood.status, 431, flood.body);
    assert.ok(flood.beforeTheEnd && flood.sentAtAnswer < 32 * MiB, `${flood.sentAtAnswer} bytes went out before the answer`);
    const fields = Array.from({ length: 101 }, (_, i) => `X-${i}: 1\r\n`).join('');
    const many = await send(server.url, `GET /api/frame HTTP/1.1\r\nHost: ${host}\r\n${fields}\r\n`);
    assert.equal(many.status, 431);
    assert.match(many.body, /more than the 100 header fields/);
    const long = await send(server.url, `GET /api/frame HTTP/1.1\r\nHost: ${host}\r\nX-Long: ${'a'.repeat(17000)}\r\n\r\n`);
    assert.equal(long.status, 431);
    assert.match(long.body, /longer than the 16384 bytes/);
    // A hundred are taken: Host, 98 more and Connection.
    const hundred = `${fields.split('\r\n').slice(0, 98).join('\r\n')}\r\n`;
    const fine = await send(server.url, `GET /api/frame HTTP/1.1\r\nHost: ${host}\r\n${hundred}Connection: close\r\n\r\n`);
    assert.equal(fine.status, 200, 'a hundred fields are taken');
  });

  await check('ranges are not served: a file comes once, and a long Range or request line is refused', async () => {
    const file = '/fonts/LiberationSans-Regular.ttf';
    const size = (await (await fetch(base + file)).arrayBuffer()).byteLength;
    const flood = await rangeFlood(server.url, file, 2500);
    assert.equal(flood.status, 416);
    assert.ok(flood.bytes < 1024, `${flood.bytes} bytes answered`);
    // As a browser asks for a sound: the whole file.
    for (const count of [1, 20]) {
      const answer = await rangeFlood(server.url, file, count);
      assert.equal(answer.status, 200, `${count} ranges`);
      assert.ok(answer.bytes < size + 1024, `${answer.bytes} bytes answered for a file of ${size}`);
    }
    const long = await send(server.url, `GET /${'a'.repeat(2000)} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`);
    assert.equal(long.status, 414);
  });

  await check('slow clients hold no worker, and are answered 408 when they take too long', async () => {
    const slow = slowClients(server.url, 48, 1000);
    try {
      await until('the slow clients to connect', async () => slow.open() === 48);
      // Each normal request must come back (a server held by the slow ones never answers it).
      for (let i = 0; i < 10; i += 1) {
        const res = await fetch(`${base}/api/frame`, { signal: AbortSignal.timeout(60000) });
        assert.equal(res.status, 200);
        await postJson(`${base}/api/variable`, { token: 341, value: i });
      }
      await until('a slow client to be told it took too long', async () => slow.answers.includes(408), 60000);
    } finally {
      slow.stop();
    }
  });

  await check('a burst of 500 clients is answered whole', async () => {
    const answers = await manyClients(server.url, 500, '/api/frame', 120000);
    const failed = answers.filter((a) => a.status !== 200);
    assert.deepEqual(failed.slice(0, 5), [], `${failed.length} of 500 were not answered 200`);
  });

  await check('named variables are refused past what a panel holds, and the panel goes on', async () => {
    let refused = null;
    for (let round = 0; round < 20 && !refused; round += 1) {
      const answers = await Promise.all(
        Array.from({ length: 64 }, (_, i) => post('/api/variable', JSON.stringify({ named: `n${round}_${i}`, value: 1 }))),
      );
      refused = answers.find((res) => res.status !== 200);
    }
    assert.ok(refused, 'a refusal within 1280 new names');
    assert.equal(refused.status, 422);
    assert.match((await refused.json()).error, /holds 1024 named variables/);
    await postJson(`${base}/api/variable`, { named: 'display', value: 1 });
    const long = await post('/api/variable', JSON.stringify({ named: 'x'.repeat(65), value: 1 }));
    assert.equal(long.status, 400);
  });

  await check('tokens beyond the simulator\'s are refused past what a panel holds', async () => {
    let refused = null;
    for (let round = 0; round < 20 && !refused; round += 1) {
      const answers = await Promise.all(
        Array.from({ length: 64 }, (_, i) => post('/api/variable', JSON.stringify({ token: 4096 + round * 64 + i, value: 1 }))),
      );
      refused = answers.find((res) => res.status !== 200);
    }
    assert.ok(refused, 'a refusal within 1280 new tokens');
    assert.equal(refused.status, 422);
    assert.match((await refused.json()).error, /holds 1024 variables of token 4096 or above/);
    // A token already held, and the simulator's own, are still taken.
    await postJson(`${base}/api/variable`, { token: 4096, value: 2 });
    await postJson(`${base}/api/variable`, { token: 83, value: 90 });
  });
} finally {
  const code = await server.stop();
  await check('panel serve stops cleanly on SIGTERM', async () => assert.equal(code, 0, server.errors()));
}

await check('SIGTERM ends the server at once, with slow clients, a body half sent and live pages', async () => {
  const busy = await serve();
  const streams = [];
  let slow = null;
  try {
    for (let i = 0; i < 4; i += 1) {
      const c = new AbortController();
      streams.push(c);
      assert.equal((await fetch(`${busy.url}api/stream`, { signal: c.signal })).status, 200);
    }
    slow = slowClients(busy.url, 40, 1000);
    await until('the slow clients to connect', async () => slow.open() === 40);
    const half = send(
      busy.url,
      `POST /api/run HTTP/1.1\r\nHost: ${hostOf(busy.url)}\r\nContent-Type: application/json\r\nContent-Length: 4000\r\n\r\n{`,
    );
    const bomb = compressedBomb(busy.url, 16);
    await new Promise((r) => setTimeout(r, 300));
    busy.child.kill('SIGTERM');
    // A server that waits for its clients takes minutes; one that does not
    // stops at once (the stress run measures how soon), and the limit here is
    // room for a slow machine.
    const [code] = await Promise.race([
      once(busy.child, 'exit'),
      new Promise((_, reject) => setTimeout(() => reject(new Error('still running 60 s after SIGTERM')), 60000)),
    ]);
    assert.equal(code, 0, busy.errors());
    await Promise.all([half, bomb]);
  } finally {
    slow?.stop();
    streams.forEach((c) => c.abort());
    if (busy.child.exitCode === null) busy.child.kill('SIGKILL');
  }
});

await check("a layout path with a newline puts no command into a recording's script", async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'vortane-hostile-'));
  try {
    const odd = path.join(dir, 'x\nnamed pwned 7\n');
    mkdirSync(odd);
    const layout = path.join(odd, 'panel.layout');
    copyFileSync(args.layout, layout);
    const recorder = await serve([], layout);
    try {
      const at = recorder.url.replace(/\/$/, '');
      await postJson(`${at}/api/record`, { on: true });
      await postJson(`${at}/api/record`, { on: false });
      const script = await getText(`${at}/api/recording`);
      const lines = script.split('\n');
      assert.match(lines[0], /^# Recorded by panel serve from .*x<0x0A>named pwned 7<0x0A>\/panel\.layout; /);
      assert.ok(!lines.includes('named pwned 7'), script);
      // The replay holds no such variable.
      writeFileSync(path.join(dir, 'session.probe'), script);
      const replay = execFileSync(args.panel, ['probe', '--modules', args.modules, path.join(dir, 'session.probe')], {
        encoding: 'utf8',
      });
      assert.doesNotMatch(replay, /pwned/);
    } finally {
      await recorder.stop();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

await check('beyond loopback every request needs the token; with it the page and its requests work', async () => {
  const open = await serve(['--bind', '0.0.0.0']);
  try {
    assert.match(open.token, /^[0-9a-f]{48}$/, open.output());
    const at = open.url.replace(/\/$/, '');
    const cookieName = `panel_token_${new URL(open.url).port}`;
    const without = await fetch(`${at}/api/panel`);
    assert.equal(without.status, 403);
    assert.match((await without.json()).error, /needs its token/);
    const wrong = await fetch(`${at}/?token=${'0'.repeat(48)}`);
    assert.equal(wrong.status, 403);
    const first = await fetch(`${at}/?token=${open.token}`);
    assert.equal(first.status, 200);
    const cookie = first.headers.get('set-cookie');
    assert.equal(cookie, `${cookieName}=${open.token}; Path=/; HttpOnly; SameSite=Strict`);
    const headers = { Cookie: `${cookieName}=${open.token}` };
    assert.equal((await fetch(`${at}/api/panel`, { headers })).status, 200);
    assert.equal((await fetch(`${at}/gauge/compass`, { headers })).status, 200);
    const ok = await fetch(`${at}/api/run`, {
      method: 'POST',
      body: '{"running":true}',
      headers: { ...headers, 'Content-Type': 'application/json' },
    });
    assert.equal(ok.status, 200);
    // The Host checks still hold with the token.
    const rebound = await send(
      open.url,
      `GET /api/panel?token=${open.token} HTTP/1.1\r\nHost: attacker.example:${new URL(open.url).port}\r\nConnection: close\r\n\r\n`,
    );
    assert.equal(rebound.status, 403);
  } finally {
    await open.stop();
  }
});

await check('a gauge alone has its page, and its clicks land on its face', async () => {
  const single = await serve();
  try {
    const at = single.url.replace(/\/$/, '');
    const page = await fetch(`${at}/gauge/combi`);
    assert.equal(page.status, 200);
    assert.match(page.headers.get('content-type'), /text\/html/);
    assert.match(await page.text(), /gauge\.js/);
    assert.equal((await fetch(`${at}/gauge/nosuch`)).status, 404);
    const answer = await postJson(`${at}/api/click`, { gauge: 'combi', x: 24.5, y: 175.5 });
    assert.deepEqual(answer, { gauge: 'combi', x: 24, y: 175, area: 2, sent: ['key 65883 (barometric setting up)'] });
    for (const [body, code] of [
      [{ gauge: 'nosuch', x: 1, y: 1 }, 404],
      [{ gauge: 'combi', x: -1, y: 1 }, 422],
      [{ gauge: 'combi', x: 1, y: 1e9 }, 422],
      [{ gauge: 7, x: 1, y: 1 }, 400],
    ]) {
      const res = await fetch(`${at}/api/click`, {
        method: 'POST',
        body: JSON.stringify(body),
        headers: { 'Content-Type': 'application/json' },
      });
      assert.equal(res.status, code, JSON.stringify(body));
    }
  } finally {
    await single.stop();
  }
});

checks.finish();
