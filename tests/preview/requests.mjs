// panel serve's answers over HTTP, without a browser: bad requests are
// refused with a 4xx and a message and change nothing, the server keeps
// serving; every key event that a control of the panel sends is one the
// simulator model answers; the page's files and nothing else are served.
//
//   node requests.mjs --panel BIN --modules DIR --layout FILE
import assert from 'node:assert/strict';
import {
  Checks,
  getJson,
  getText,
  hostOf,
  namedValue,
  parseArgs,
  postJson,
  raw,
  startServer,
  tokenValue,
  until,
} from './harness.mjs';

const args = parseArgs(process.argv.slice(2));
const server = await startServer({ panel: args.panel, layout: args.layout, modules: args.modules });
const base = server.url.replace(/\/$/, '');
const checks = new Checks();
const check = (name, body) => checks.check(name, body);

const frame = () => getJson(`${base}/api/frame`);
// Everything a request could change: each gauge's dump, the variables, what
// each area sent, the status (tick and lighting, the flight, the recording).
const snapshot = async () => {
  const f = await frame();
  const { cycles_per_second: rate, ...status } = f.status; // the rate is measured, not set
  return { dump: await getText(`${base}/api/dump`), variables: f.variables, areas: f.areas, status };
};

try {
  await check('nothing is recorded before a recording', async () => {
    const res = await fetch(`${base}/api/recording`);
    assert.equal(res.status, 404);
    assert.match((await res.json()).error, /nothing has been recorded/);
  });

  // The panel stands still, so that "nothing changed" can be seen exactly.
  await postJson(`${base}/api/run`, { running: false });
  const before = await snapshot();
  const json = (path, body, method = 'POST') => ({ path, method, body: JSON.stringify(body), type: 'application/json' });
  const bad = [
    // [what, request, status, message]
    ['a point outside every gauge', json('/api/click', { x: 5, y: 5 }), 422, /no gauge at \(5, 5\)/],
    ['a point off the panel', json('/api/click', { x: -100, y: 1e9 }), 422, /no gauge at/],
    ['a body that is not JSON', { ...json('/api/click'), body: 'x=1&y=2' }, 400, /not JSON/],
    ['a body that is not an object', json('/api/click', [1, 2]), 400, /JSON object/],
    ['a coordinate that is not a number', json('/api/click', { x: '10', y: 20 }), 400, /'x' must be a number/],
    ['a missing coordinate', json('/api/click', { x: 10 }), 400, /'y' must be a number/],
    ['an oversized body', { ...json('/api/click'), body: `{"x":1,"y":1,"pad":"${'a'.repeat(5000)}"}` }, 413, /larger than the 4096 bytes/],
    ['token 0', json('/api/variable', { token: 0, value: 1 }), 400, /token 0 names no variable/],
    ['a token past 32 bits', json('/api/variable', { token: 4294967296, value: 1 }), 400, /'token' must lie within/],
    ['a negative token', json('/api/variable', { token: -1, value: 1 }), 400, /'token' must lie within/],
    ['a fractional token', json('/api/variable', { token: 1.5, value: 1 }), 400, /'token' must be an integer/],
    ['a token without a value', json('/api/variable', { token: 61 }), 400, /'value' must be a number/],
    ['an integer form past 32 bits', json('/api/variable', { token: 24, integer: 4294967296 }), 400, /'integer' must lie/],
    ['a name with a blank', json('/api/variable', { named: 'a b', value: 1 }), 400, /no blank and no #/],
    ['a name with a #', json('/api/variable', { named: 'a#b', value: 1 }), 400, /no blank and no #/],
    ['an empty name', json('/api/variable', { named: '', value: 1 }), 400, /1 to 64 printable/],
    ['a name that is not text', json('/api/variable', { named: 5, value: 1 }), 400, /'named' must be/],
    ['a named value past 32 bits', json('/api/variable', { named: 'display', value: 4294967296 }), 400, /'value' must lie/],
    ['an unknown control', json('/api/control', { control: 'warp', on: true }), 404, /no control 'warp'/],
    ['a control without on', json('/api/control', { control: 'display' }), 400, /'on' must be true or false/],
    ['a flight asked with a number', json('/api/flight', { on: 1 }), 400, /'on' must be true or false/],
    ['stopping a recording that is not running', json('/api/record', { on: false }), 409, /no recording is running/],
    ['an unknown gauge', { path: '/api/bitmap/nosuch/256.png', method: 'GET' }, 404, /no gauge 'nosuch'/],
    ['an unknown bitmap', { path: '/api/bitmap/compass/99999.png', method: 'GET' }, 404, /has no bitmap 99999/],
    ['a bitmap id past 32 bits', { path: '/api/bitmap/compass/9999999999.png', method: 'GET' }, 404, /has no bitmap/],
    ['a window part of a bitmap that is no window', { path: '/api/window/compass/256/mask.png', method: 'GET' }, 404, /has no window 256/],
    ['a part of a plain bitmap', { path: '/api/bitmap/compass/256/mask.png', method: 'GET' }, 404, /a bitmap is/],
    ['a method the server does not take', { path: '/api/click', method: 'DELETE' }, 404, /nothing at DELETE/],
    ['a path the server does not know', { path: '/api/warp', method: 'GET' }, 404, /no page 'api\/warp'|nothing at/],
  ];
  for (const [what, request, status, message] of bad) {
    await check(`refused: ${what} (${status})`, async () => {
      const headers = request.type ? { 'Content-Type': request.type } : {};
      const res = await fetch(base + request.path, { method: request.method, body: request.body, headers });
      assert.equal(res.status, status);
      assert.match((await res.json()).error, message);
    });
  }

  // Paths outside the page's own files, sent as written.
  const outside = [
    '/../../../../etc/passwd',
    '/%2e%2e/%2e%2e/%2e%2e/etc/passwd',
    '/..%2f..%2f..%2fetc%2fpasswd',
    '/web/../README.md',
    '/fonts/../../../../etc/passwd',
    '/fonts/..%2f..%2f..%2fetc%2fpasswd',
    '/sound/../CMakeCache.txt',
    '/sound/..%2fCLICK.WAV',
    '/%00index.html',
    '/.hidden',
    '/main.js/../../README.md',
  ];
  for (const path of outside) {
    await check(`nothing outside the page's files: ${path}`, async () => {
      const answer = await raw(server.url, `GET ${path} HTTP/1.1\r\nHost: ${hostOf(server.url)}\r\nConnection: close\r\n\r\n`);
      assert.ok(answer.status >= 400 && answer.status < 500, `HTTP ${answer.status}`);
      assert.doesNotMatch(answer.body, /root:|Vortane|CMAKE/);
      assert.match(answer.body, /"error"/);
    });
  }
  await check('a request line that is not HTTP is refused', async () => {
    const answer = await raw(server.url, 'HELLO\r\n\r\n');
    assert.ok(answer.status >= 400 && answer.status < 500, `HTTP ${answer.status}`);
  });

  await check('after every refusal the panel is as it was', async () => {
    assert.deepEqual(await snapshot(), before);
  });

  await check('a change is in the frame read right after its answer', async () => {
    for (let i = 1; i <= 20; i += 1) {
      await postJson(`${base}/api/variable`, { token: 341, value: i });
      assert.equal(tokenValue((await frame()).variables, 341), i, `the frame after setting token 341 to ${i}`);
    }
    await postJson(`${base}/api/variable`, { token: 341, value: 15 });
  });

  await check('the page, its fonts and its sounds are served', async () => {
    for (const [path, type] of [
      ['/', /text\/html/],
      ['/main.js', /javascript/],
      ['/sound/CLICK.WAV', /audio\/wav/],
      ['/sound/SWITCH.WAV', /audio\/wav/],
      ['/fonts/LiberationSans-Regular.ttf', /font\/ttf/],
      ['/api/bitmap/compass/256.png', /image\/png/],
      ['/api/window/compass/4353/mask.png', /image\/png/],
    ]) {
      const res = await fetch(base + path);
      assert.equal(res.status, 200, path);
      assert.match(res.headers.get('content-type'), type, path);
      assert.ok((await res.arrayBuffer()).byteLength > 0, path);
    }
  });

  await check('a sweep plays on the panel and leaves its sheet and report', async () => {
    for (const [body, status, message] of [
      [{ gauge: 'nosuch', token: 83, from: 0, to: 90, steps: 3 }, 404, /no gauge 'nosuch'/],
      [{ gauge: 'compass', token: 83, from: 0, to: 90, steps: 0 }, 400, /'steps' must lie within 1 to 200/],
      [{ gauge: 'compass', token: 83, from: 0, to: 90, steps: 201 }, 400, /'steps' must lie within 1 to 200/],
      [{ gauge: 'compass', token: 0, from: 0, to: 90, steps: 3 }, 400, /token 0 names no variable/],
      [{ gauge: 'compass', named: 'a b', from: 0, to: 1, steps: 1 }, 400, /no blank and no #/],
      [{ gauge: 'compass', token: 83, from: 0, to: 'far', steps: 3 }, 400, /'to' must be a number/],
    ]) {
      const res = await fetch(`${base}/api/sweep`, { method: 'POST', body: JSON.stringify(body), headers: { 'Content-Type': 'application/json' } });
      assert.equal(res.status, status, JSON.stringify(body));
      assert.match((await res.json()).error, message);
    }
    assert.equal((await fetch(`${base}/api/sweep/sheet.png`)).status, 404);
    await postJson(`${base}/api/run`, { running: true });
    await postJson(`${base}/api/sweep`, { gauge: 'compass', token: 83, from: 0, to: 90, steps: 3 });
    await until('the sweep to finish', async () => (await frame()).status.sweep.state === 'done');
    const { sweep } = (await frame()).status;
    assert.deepEqual(sweep, { state: 'done', gauge: 'compass', step: 4, frames: 4 });
    const sheet = await fetch(`${base}/api/sweep/sheet.png`);
    assert.equal(sheet.status, 200);
    assert.match(sheet.headers.get('content-type'), /image\/png/);
    const bytes = new Uint8Array(await sheet.arrayBuffer());
    assert.deepEqual([...bytes.slice(1, 4)], [0x50, 0x4e, 0x47]);
    const lines = (await getText(`${base}/api/sweep/report`)).trim().split('\n').map((l) => JSON.parse(l));
    assert.deepEqual(lines.slice(0, 4).map((l) => l.value), [0, 30, 60, 90]);
    const card = lines[4].summary.elements.find((e) => e.element === 1);
    assert.deepEqual(card.direction, { angle: 'counter-clockwise' });
    assert.equal(tokenValue((await frame()).variables, 83), 90, 'the panel keeps the last value');
  });

  await check('at most 16 live pages; the seventeenth is told why', async () => {
    const controllers = [];
    try {
      for (let i = 0; i < 16; i += 1) {
        const c = new AbortController();
        controllers.push(c);
        const res = await fetch(`${base}/api/stream`, { signal: c.signal });
        assert.equal(res.status, 200);
        assert.match(res.headers.get('content-type'), /text\/event-stream/);
        // A live page reads its frames; one that reads nothing is let go once
        // its connection's buffers fill, which a slow machine reaches while
        // the other pages are still opening.
        res.body.pipeTo(new WritableStream()).catch(() => {});
      }
      const seventeenth = await fetch(`${base}/api/stream`);
      assert.equal(seventeenth.status, 429);
      assert.match((await seventeenth.json()).error, /too many live pages/);
    } finally {
      controllers.forEach((c) => c.abort());
    }
    // A page that goes frees its place (the server sees it at its next frame).
    await until('a place to free', async () => {
      const res = await fetch(`${base}/api/stream`);
      if (res.status !== 200) return false;
      await res.body.cancel();
      return true;
    });
  });

  await check('every key event a control of the panel sends is answered by the simulator model', async () => {
    // Pressed and pressed again, so that switches end as they started.
    const info = await getJson(`${base}/api/panel`);
    // The one event no row answers: the heading button's second event, which
    // carries nothing the panel shows.
    const unanswered = new Set([65814]);
    for (const g of info.gauges) {
      for (const area of g.areas) {
        const [bx, by, bw, bh] = area.box;
        const point = {
          x: g.x + ((bx + bw / 2) * g.width) / g.face[0],
          y: g.y + ((by + bh / 2) * g.height) / g.face[1],
        };
        const answer = await postJson(`${base}/api/click`, point);
        assert.equal(answer.gauge, g.name);
        // Overlapping areas: the first in list order takes the point.
        if (answer.area !== area.index) continue;
        for (const sent of answer.sent.filter((s) => s.startsWith('key '))) {
          const event = Number(sent.split(' ')[1]);
          assert.ok(/\(.+\)$/.test(sent) || unanswered.has(event), `${g.name} area ${area.index}: ${sent} is not modelled`);
        }
      }
    }
  });

  await check("the layout's panel picture is served by day and dimmed for the night", async () => {
    const info = await getJson(`${base}/api/panel`);
    assert.deepEqual(info.background, { day: '/api/background/day.png', night: '/api/background/night.png' });
    for (const url of [info.background.day, info.background.night]) {
      const res = await fetch(`${base}${url}`);
      assert.equal(res.status, 200, url);
      assert.equal(res.headers.get('content-type'), 'image/png');
      const png = Buffer.from(await res.arrayBuffer());
      assert.equal(png.readUInt32BE(16), info.canvas.width, `${url}: the canvas's width`);
      assert.equal(png.readUInt32BE(20), info.canvas.height, `${url}: the canvas's height`);
    }
    const other = await fetch(`${base}/api/background/dusk.png`);
    assert.equal(other.status, 404);
    await other.body.cancel();
  });

  await check('a click reaches the area under it, and the model answers its key event', async () => {
    const info = await getJson(`${base}/api/panel`);
    const combi = info.gauges.find((g) => g.name === 'combi');
    const setting = tokenValue((await frame()).variables, 76);
    const answer = await postJson(`${base}/api/click`, { x: combi.x + 24.5, y: combi.y + 175.5 });
    assert.deepEqual(answer, { gauge: 'combi', x: 24, y: 175, area: 2, sent: ['key 65883 (barometric setting up)'] });
    await postJson(`${base}/api/run`, { running: true });
    await until('the setting to move', async () => Math.abs(tokenValue((await frame()).variables, 76) - setting - 0.01) < 1e-9);
    // A point of a gauge that no area holds is a click on the face: nothing is sent.
    const face = await postJson(`${base}/api/click`, { x: combi.x + 95, y: combi.y + 60 });
    assert.equal(face.area, null);
    assert.deepEqual(face.sent, []);
  });

  await check("the owner's APU chains spool the systems display's APU up and down", async () => {
    // The RPM readout of the systems display's APU block (element 12 of its chain).
    const rpm = async () => {
      const dump = (await getText(`${base}/api/dump`)).split('\n').find((l) => l.includes('"module":"eicas2"'));
      return Number(JSON.parse(dump).elements[12].text);
    };
    await postJson(`${base}/api/run`, { running: true });
    await postJson(`${base}/api/control`, { control: 'apupower', on: true });
    assert.equal(await rpm(), 0);
    await postJson(`${base}/api/control`, { control: 'apu', on: true });
    const v = (await frame()).variables;
    assert.equal(namedValue(v, 'apu'), 1);
    assert.equal(namedValue(v, 'time5'), 0);
    assert.equal(namedValue(v, 'time4'), tokenValue(v, 1) + 1, 'the chain starts at the next tick');
    // One step a tick: some 3% a second.
    await until('the APU to spool up', async () => (await rpm()) >= 6);
    await postJson(`${base}/api/control`, { control: 'apu', on: false });
    const w = (await frame()).variables;
    assert.equal(namedValue(w, 'apu'), 0);
    assert.equal(namedValue(w, 'time4'), 0);
    assert.equal(namedValue(w, 'time5'), tokenValue(w, 1) + 1);
    const top = await rpm();
    await until('the APU to spool down', async () => (await rpm()) < top - 2);
    await until('the spool-down chain to run on', async () => namedValue((await frame()).variables, 'time5') > tokenValue(w, 1) + 10);
    await postJson(`${base}/api/control`, { control: 'apupower', on: false });
  });

  await check('the server keeps serving', async () => {
    const info = await getJson(`${base}/api/panel`);
    assert.ok(info.gauges.length > 0);
  });
} finally {
  const code = await server.stop();
  await check('panel serve stops cleanly on SIGTERM', async () => {
    assert.equal(code, 0, server.errors());
  });
  checks.finish();
}
