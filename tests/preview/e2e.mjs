// The preview end to end, in a real browser: Debian's chromium, headless,
// driven by playwright-core. Opens the page on a `panel serve` of the default
// layout, works a knob and the battery master with the mouse and sees the
// gauges answer, flies a little, records the session, downloads the script,
// replays it with `panel probe` to the same final dump of every gauge, checks
// that the page drew what the host's renderer draws, sees the frames of the
// climb arrive and drawn, and takes a screenshot. Nothing here is timed: each
// step waits for what it looks for, so that a slow or busy machine passes as
// ours does (the page's speed is bench/preview.sh's to measure).
//
//   node e2e.mjs --panel BIN --modules DIR --layout FILE --out DIR [--require-browser]
//
// Without playwright-core (tools/install-deps.sh installs it) or chromium the
// test is skipped (exit 77), unless --require-browser says it must run.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  chromiumDriver,
  getText,
  namedValue,
  openChromium,
  parseArgs,
  startServer,
  tokenValue,
  until,
} from './harness.mjs';

const args = parseArgs(process.argv.slice(2));

function skipOrFail(why) {
  if (args['require-browser'] || process.env.VORTANE_REQUIRE_BROWSER === '1') {
    console.error(`FAILED: ${why} (tools/install-deps.sh sets it up)`);
    process.exit(1);
  }
  console.log(`SKIPPED: ${why} (tools/install-deps.sh sets it up)`);
  process.exit(77);
}

const { chromium, missing } = await chromiumDriver();
if (missing) skipOrFail(missing);

mkdirSync(args.out, { recursive: true });
const profile = mkdtempSync(path.join(tmpdir(), 'vortane-preview-profile-'));
const server = await startServer({ panel: args.panel, layout: args.layout, modules: args.modules });
const summary = { url: server.url };
let browser;

// Each step says what it shows; a failure names the step.
async function step(name, body) {
  const start = Date.now();
  try {
    await body();
    console.log(`ok  ${name} (${Date.now() - start} ms)`);
  } catch (e) {
    console.error(`FAILED: ${name}: ${e.stack || e}`);
    throw e;
  }
}

try {
  browser = await openChromium(chromium, profile, { acceptDownloads: true });
  const page = browser.pages()[0] || (await browser.newPage());
  // Playwright's waits are guards against a hang, as `until`'s are.
  page.setDefaultTimeout(120000);
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e.message));

  const preview = (fn, arg) => page.evaluate(fn, arg);
  const variables = () => preview(() => window.preview.variables);
  const info = () => preview(() => window.preview.info);
  const list = (gauge) => preview((g) => window.preview.lists.get(g) || [], gauge);
  const gauges = async () => (await info()).gauges.map((g) => g.name);

  // The page point of a gauge's mouse area's middle.
  async function areaPoint(gauge, area) {
    const panel = await page.locator('#panel').boundingBox();
    const i = await info();
    const g = i.gauges.find((x) => x.name === gauge);
    const a = g.areas.find((x) => x.index === area);
    const [bx, by, bw, bh] = a.box;
    const sx = (panel.width / i.canvas.width) * (g.width / g.face[0]);
    const sy = (panel.height / i.canvas.height) * (g.height / g.face[1]);
    return {
      x: panel.x + (g.x * panel.width) / i.canvas.width + (bx + bw / 2) * sx,
      y: panel.y + (g.y * panel.height) / i.canvas.height + (by + bh / 2) * sy,
      cursor: a.cursor,
    };
  }

  // The brightest pixel of a rectangle of a gauge's canvas, as the page drew it.
  const brightness = (gauge, [x, y, w, h]) =>
    preview(
      ({ gauge, x, y, w, h }) => {
        const canvas = document.querySelector(`canvas[data-gauge="${gauge}"]`);
        const data = canvas.getContext('2d').getImageData(x, y, w, h).data;
        let most = 0;
        for (let i = 0; i < data.length; i += 4)
          most = Math.max(most, ((data[i] + data[i + 1] + data[i + 2]) * data[i + 3]) / 255 / 3);
        return most;
      },
      { gauge, x, y, w, h },
    );

  // Waits until the page has drawn the newest frame it has received.
  async function drawn() {
    const frame = await preview(() => window.preview.frame);
    await until(`the page to draw frame ${frame}`, () => preview((f) => window.preview.stats.frameDrawn >= f, frame));
  }

  // Frames arrive and are drawn while the flight moves the gauges: counted
  // over the next 36 frames, however long they take to come. Two frames that
  // arrive within one of the browser's frames are drawn as one, so the page
  // draws at most once a frame (and once more for a frame that came just
  // before the count began), and nothing it received is left undrawn.
  async function framesArriveAndAreDrawn() {
    const stats = () => preview(() => ({ ...window.preview.stats, frame: window.preview.frame }));
    const before = await stats();
    const after = await until(
      '36 frames to arrive',
      async () => {
        const now = await stats();
        return now.framesReceived >= before.framesReceived + 36 && now;
      },
      120000,
      async () => (await stats()).framesReceived,
    );
    const received = after.framesReceived - before.framesReceived;
    const shown = after.framesShown - before.framesShown;
    const made = after.frame - before.frame;
    summary.frames = { made, received, shown, gauges_drawn: after.gaugesDrawn - before.gaugesDrawn };
    console.log(`    of ${made} frames made, ${received} received and ${shown} drawn`);
    assert.ok(made >= received, `${received} frames received of ${made} made: none twice`);
    assert.ok(shown >= 1 && shown <= received + 1, `${shown} draws for ${received} frames`);
    await until('the page to draw the newest frame it received', async () => (await stats()).frameDrawn >= after.frame);
    assert.ok(summary.frames.gauges_drawn >= 2 * shown, 'gauges move in flight');
  }

  await step('the page loads the panel and draws every gauge of the layout', async () => {
    await page.goto(server.url);
    await page.waitForFunction(() => window.preview.stats.framesShown > 10);
    const layout = readFileSync(args.layout, 'utf8');
    const placed = [...layout.matchAll(/^gauge\s+(\S+)/gm)].map((m) => m[1]);
    assert.deepEqual(await gauges(), placed);
    for (const g of placed) assert.ok((await list(g)).length > 0, `${g} has a draw list`);
  });
  const names = await gauges();

  await step('recording starts from a freshly loaded panel', async () => {
    const session = await preview(() => window.preview.session);
    await page.click('#record');
    await page.waitForFunction((s) => window.preview.session > s && window.preview.lists.size > 0, session);
    await until('the recording to run', async () => (await preview(() => window.preview.status)).recording.state === 'on');
  });

  await step("the autopilot's HDG knob turns, moves the selected heading and arms the heading readout", async () => {
    const heading = tokenValue(await variables(), 107);
    const knobPicture = async () => JSON.stringify((await list('autopilot')).find((item) => item.id === 0x2200).m);
    const turnedFrom = await knobPicture();
    const knob = await areaPoint('autopilot', 10); // the knob's right half
    await page.mouse.move(knob.x, knob.y);
    const cursor = await page.locator('#panel').evaluate((e) => e.style.cursor);
    assert.match(cursor, /^url\("data:image\/svg\+xml/, 'the right half shows the turn-up pointer');
    await page.mouse.click(knob.x, knob.y);
    await until('the selected heading to move', async () => tokenValue(await variables(), 107) === heading + 1);
    await until('the knob to turn with it', async () => (await knobPicture()) !== turnedFrom);
    await until('the readout to be armed', async () => namedValue(await variables(), 'hdgdisplay') === 1);
    if (names.includes('pfd')) {
      const readout = await until('the HDG readout on the primary flight display', async () =>
        (await list('pfd')).find((item) => item.s === `HDG ${heading + 1}`),
      );
      await drawn();
      const [x0, y0, x1, y1] = readout.c;
      assert.ok((await brightness('pfd', [x0, y0, x1 - x0, y1 - y0])) > 100, 'the readout is drawn');
    }
  });

  await step('at night the battery master lights the electrical panel, with its switch sound', async () => {
    await page.check('[data-control="lighting"]');
    await until('night lighting', async () => (await preview(() => window.preview.status)).lighting === 'night');
    const label = async () => (await list('elecpanel')).find((item) => item.s?.trimEnd() === 'BATTERY');
    await until('the labels drawn dim', async () => (await label())?.t === 77);
    const [x0, y0, x1, y1] = (await label()).c;
    const box = [x0, y0, x1 - x0, y1 - y0];
    const dark = await brightness('elecpanel', box);
    const sounds = await preview(() => window.preview.stats.soundsPlayed);
    const master = await areaPoint('elecpanel', 6);
    await page.mouse.click(master.x, master.y);
    await until('token 364 on', async () => tokenValue(await variables(), 364) === 1);
    await until('the labels lit', async () => (await label())?.t === 256);
    await drawn();
    const lit = await brightness('elecpanel', box);
    assert.ok(lit > dark * 2, `the BATTERY label brightens (${dark.toFixed(1)} -> ${lit.toFixed(1)})`);
    await until('the switch sound played', async () => (await preview(() => window.preview.stats.soundsPlayed)) > sounds);
  });

  await step("the owner's controls power and start the APU, and the systems display spools it up", async () => {
    // The RPM readout of the systems display's APU block (element 12 of its chain), as the host has it.
    const rpm = async () => {
      const dump = (await getText(`${server.url}api/dump`)).split('\n').find((l) => l.includes('"module":"eicas2"'));
      return JSON.parse(dump).elements[12].text;
    };
    await page.check('[data-control="apupower"]');
    await page.check('[data-control="apu"]');
    await until('the APU to spool up', async () => Number(await rpm()) >= 3);
    // The page draws the readout the host wrote (it changes every tick: tried until one frame agrees).
    await until('the page to draw the climbing readout', async () => {
      const text = await rpm();
      return Number(text) >= 3 && (await list('eicas2')).some((item) => item.s?.trim() === text.trim());
    });
  });

  await step('the overlay shows each mouse area and what it sent last', async () => {
    await page.check('#overlay-toggle');
    const text = await page.locator('#overlay').innerText();
    assert.match(text, /elecpanel #6 cursor 1\s+key 66241 \(battery master\)\s+sound sound\\SWITCH\.WAV/);
  });

  await step('the inspector edits a variable, and the compass turns with it', async () => {
    const card = async () => JSON.stringify((await list('compass')).map((item) => item.m));
    const before = await card();
    const input = page.locator('input[data-variable="t83"]');
    await input.fill('45');
    await input.press('Enter');
    await until('token 83 at 45', async () => tokenValue(await variables(), 83) === 45);
    await until('the compass card to turn', async () => (await card()) !== before);
  });

  await step("the inspector's sweep plays on the page and its sheet downloads", async () => {
    const ball = async () => JSON.stringify((await list('standbyatt')).find((item) => item.id === 0x1600).m);
    await page.selectOption('#sweep [name=gauge]', 'standbyatt');
    await page.fill('#sweep [name=variable]', '80');
    await page.fill('#sweep [name=from]', '-30');
    await page.fill('#sweep [name=to]', '30');
    await page.fill('#sweep [name=steps]', '6');
    await page.click('#sweep button[type=submit]');
    // The page shows the ball turning through the steps as they play.
    const seen = new Set();
    await until('the sweep to play to its end', async () => {
      seen.add(await ball());
      return !(await page.locator('#sweep .sweep-sheet').isHidden());
    });
    assert.ok(seen.size >= 3, `the ball turned through ${seen.size} places on the page`);
    assert.equal(tokenValue(await variables(), 80), 30);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#sweep .sweep-sheet')]);
    const sheet = path.join(args.out, 'sweep-standbyatt.png');
    await download.saveAs(sheet);
    assert.deepEqual([...readFileSync(sheet).subarray(1, 4)], [0x50, 0x4e, 0x47], 'a PNG file');
    assert.match(await page.locator('#sweep .sweep-state').textContent(), /done: 7 of 7 frames of standbyatt/);
  });

  await step('the scripted flight moves speed, altitude, attitude and heading', async () => {
    const start = await variables();
    await page.click('#fly');
    const seconds = async () => (await preview(() => window.preview.status)).flight.seconds;
    await until('five seconds of the take-off roll', async () => (await seconds()) >= 5, 120000, seconds);
    const rolling = await variables();
    assert.ok(tokenValue(rolling, 61) > 20, 'the airspeed builds on the take-off roll');
    assert.ok(tokenValue(rolling, 624) > tokenValue(start, 624), 'take-off thrust');
    await page.click('#fly');
    await until('the flight to stop', async () => !(await preview(() => window.preview.status)).flight.on);
  });

  const recorded = path.join(args.out, 'panel-session.probe');
  await step('the session is recorded, downloaded and replayed by panel probe to the same dumps', async () => {
    await page.click('#pause');
    await until('the panel to pause', async () => !(await preview(() => window.preview.status)).running);
    await page.click('#record');
    await page.locator('#download').waitFor({ state: 'visible' });
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    await download.saveAs(recorded);
    const script = readFileSync(recorded, 'utf8');
    assert.match(script, /^clickat elecpanel \d+ \d+$/m, 'the clicks are in the script');
    assert.match(script, /^lighting night$/m);
    assert.match(script, /^set 83 45$/m);
    assert.match(script, /^named time4 \d+$/m, "the owner's start of the APU is in the script");
    assert.match(script, /^tick \d+$/m);
    const replayed = execFileSync(args.panel, ['probe', '--modules', args.modules, recorded], { encoding: 'utf8' })
      .split('\n')
      .filter((l) => l.startsWith('{"module"'));
    const live = (await getText(`${server.url}api/recording/dumps`)).split('\n').filter(Boolean);
    assert.equal(replayed.length, names.length, 'a dump of every gauge');
    assert.deepEqual(replayed, live);
    summary.script_lines = script.split('\n').length - 1;
  });

  await step('the page drew each gauge as the host renderer draws the replayed session', async () => {
    // The panel is paused, so the page shows the frame of the recording's end.
    const rendered = path.join(args.out, 'rendered.png');
    execFileSync(args.panel, ['render', args.layout, '--modules', args.modules, '--script', recorded, '-o', rendered], {
      stdio: 'ignore',
    });
    const png = readFileSync(rendered).toString('base64');
    const results = await preview(async (png) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const panelColour = getComputedStyle(document.querySelector('#panel .background')).backgroundColor;
      // The panel's picture, as the page shows it under the gauges.
      const info = window.preview.info;
      let panelPicture = null;
      if (info.background) {
        panelPicture = new Image();
        const night = window.preview.status && window.preview.status.lighting === 'night';
        panelPicture.src = night ? info.background.night : info.background.day;
        await panelPicture.decode();
      }
      // A gauge's pixels over the panel's colour and picture, as the render has them.
      let at = { x: 0, y: 0 };
      const pixels = (w, h, draw) => {
        const canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        const c = canvas.getContext('2d');
        c.fillStyle = panelColour;
        c.fillRect(0, 0, w, h);
        if (panelPicture) c.drawImage(panelPicture, at.x, at.y, w, h, 0, 0, w, h);
        draw(c);
        return c.getImageData(0, 0, w, h).data;
      };
      const out = {};
      for (const g of window.preview.info.gauges) {
        at = { x: g.x, y: g.y };
        const canvas = document.querySelector(`canvas[data-gauge="${g.name}"]`);
        const w = canvas.width;
        const h = canvas.height;
        const list = window.preview.lists.get(g.name);
        const texts = list.filter((item) => item.s !== undefined);
        const page = pixels(w, h, (c) => c.drawImage(canvas, 0, 0));
        const host = pixels(w, h, (c) => c.drawImage(image, g.x, g.y, w, h, 0, 0, w, h));
        // The same frame without its texts: the ground both texts lie on.
        const bare = document.createElement('canvas');
        bare.width = w;
        bare.height = h;
        window.preview.painters.get(g.name).draw(list.filter((item) => item.s === undefined), bare);
        const ground = pixels(w, h, (c) => c.drawImage(bare, 0, 0));
        const diff = (p, q, i) =>
          Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
        const inText = new Uint8Array(w * h);
        for (const item of texts) {
          const [x0, y0, x1, y1] = item.c;
          for (let y = Math.max(0, y0); y < Math.min(h, y1); y += 1)
            for (let x = Math.max(0, x0); x < Math.min(w, x1); x += 1) inText[y * w + x] = 1;
        }
        // Pictures: pixel for pixel.
        let pictured = 0;
        let differing = 0;
        for (let i = 0; i < w * h; i += 1) {
          if (inText[i]) continue;
          pictured += 1;
          if (diff(page, host, i * 4) > 24) differing += 1;
        }
        // Texts are set by two rasterisers (FreeType there, the browser's
        // here) that hint and anti-alias differently, so a stroke is a little
        // brighter or dimmer here and there: each text is compared by its ink
        // (what it changes of the ground under it), by amount and by where
        // the ink lies, over the cell of its glyphs.
        const texts_out = [];
        for (const item of texts) {
          const visible = item.s.length;
          if (visible === 0) continue;
          const baseline = item.b[1] + item.a;
          const cell = [
            Math.max(item.c[0], item.b[0] + item.p[0]),
            Math.max(item.c[1], Math.floor(baseline - item.em * 0.8)),
            Math.min(item.c[2], w, Math.ceil(item.b[0] + item.p[visible - 1] + item.em * 0.8)),
            Math.min(item.c[3], h, Math.ceil(baseline + item.em * 0.25)),
          ];
          const ink = [
            { sum: 0, x: 0, y: 0 },
            { sum: 0, x: 0, y: 0 },
          ];
          for (let y = Math.max(0, cell[1]); y < cell[3]; y += 1)
            for (let x = Math.max(0, cell[0]); x < cell[2]; x += 1) {
              const i = (y * w + x) * 4;
              [page, host].forEach((p, k) => {
                const d = diff(p, ground, i);
                ink[k].sum += d;
                ink[k].x += d * x;
                ink[k].y += d * y;
              });
            }
          if (ink[1].sum < 255 * 4) continue; // next to nothing of it shows (off the face, or covered)
          texts_out.push({
            text: item.s,
            ink: ink[0].sum / ink[1].sum,
            shift: Math.hypot(
              ink[0].x / Math.max(1, ink[0].sum) - ink[1].x / ink[1].sum,
              ink[0].y / Math.max(1, ink[0].sum) - ink[1].y / ink[1].sum,
            ),
          });
        }
        out[g.name] = { pictures: differing / Math.max(1, pictured), texts: texts_out };
      }
      return out;
    }, png);
    // Hinting moves a glyph's strokes by up to half a pixel, so a text's ink
    // lies some tenths of a pixel from the renderer's; a text set a whole
    // pixel off lies about one pixel off on average.
    summary.fidelity = {};
    for (const [gauge, r] of Object.entries(results)) {
      const inks = r.texts.map((t) => t.ink);
      const shifts = r.texts.map((t) => t.shift);
      const found = {
        picture_pixels_differing: r.pictures,
        texts: r.texts.length,
        ink_from: inks.length ? Math.min(...inks) : null,
        ink_to: inks.length ? Math.max(...inks) : null,
        mean_offset_px: shifts.length ? shifts.reduce((a, b) => a + b, 0) / shifts.length : 0,
        largest_offset_px: shifts.length ? Math.max(...shifts) : 0,
      };
      summary.fidelity[gauge] = found;
      console.log(
        `    ${gauge}: ${(r.pictures * 100).toFixed(2)}% of picture pixels differ` +
          (r.texts.length
            ? `; ${r.texts.length} texts with ${found.ink_from.toFixed(2)} to ${found.ink_to.toFixed(2)} of the ` +
              `renderer's ink, ${found.mean_offset_px.toFixed(2)} px off on average, ${found.largest_offset_px.toFixed(2)} at most`
            : ''),
      );
      if (process.env.SHOW_TEXTS) r.texts.forEach((t) => console.log(`      ${JSON.stringify(t)}`));
      assert.ok(r.pictures < 0.005, `${gauge}: ${(r.pictures * 100).toFixed(2)}% of its picture pixels differ`);
      assert.ok(found.mean_offset_px < 0.75, `${gauge}: its texts lie ${found.mean_offset_px.toFixed(2)} px off on average`);
      for (const t of r.texts) {
        assert.ok(t.ink > 0.5 && t.ink < 2, `${gauge} "${t.text}": ${t.ink.toFixed(2)} of the renderer's ink`);
        assert.ok(t.shift < 1.5, `${gauge} "${t.text}": its ink lies ${t.shift.toFixed(2)} px off`);
      }
    }
  });

  await step('the flight climbs out, every frame the page receives drawn; a screenshot in the climb', async () => {
    await page.uncheck('#overlay-toggle');
    await page.click('#pause');
    await page.click('#fly');
    const seconds = async () => (await preview(() => window.preview.status)).flight.seconds;
    await until('the rotation', async () => (await seconds()) >= 21, 120000, seconds);
    await framesArriveAndAreDrawn(); // through the lift-off
    await until('thirty seconds of flight', async () => (await seconds()) >= 30, 120000, seconds);
    const v = await variables();
    assert.ok(tokenValue(v, 74) > 100, 'airborne');
    assert.ok(tokenValue(v, 65) > 2000, 'climbing');
    assert.ok(tokenValue(v, 78) > 10, 'nose up');
    assert.ok(tokenValue(v, 332) < 16383, 'the gear coming up');
    await page.screenshot({ path: path.join(args.out, 'preview.png') });
  });

  assert.deepEqual(pageErrors, [], 'the page raised no errors');
  writeFileSync(path.join(args.out, 'e2e-summary.json'), `${JSON.stringify(summary, null, 2)}\n`);
  console.log('preview end to end: all steps passed');
} catch (e) {
  process.exitCode = 1;
  if (!String(e.message).startsWith('FAILED')) console.error(server.errors());
} finally {
  if (browser) await browser.close();
  const code = await server.stop();
  if (code !== 0) {
    console.error(`panel serve ended with ${code} on SIGTERM: ${server.errors()}`);
    process.exitCode = 1;
  }
  rmSync(profile, { recursive: true, force: true });
}
