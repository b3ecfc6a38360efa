// The preview page's speed, in Debian's chromium, headless: on a `panel serve`
// of the default layout, with the scripted flight moving the gauges,
//   - the frames the page draws a second, beside the cycles the host runs;
//   - the frames it draws a cycle, beside the frames the host sends a cycle;
//   - how many whole panels a second it could draw (every gauge's whole list,
//     each canvas read back so that the drawing is done, not only queued),
//     beside the host's own frame of the panel (frame_bench, when given).
// Prints them with their targets; a figure that misses its target is said
// so, and the exit status is 0 either way: it measures, it does not test.
//
//   node bench/preview.mjs --panel BIN --modules DIR --layout FILE [--frame-bench BIN] [--seconds N]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromiumDriver, openChromium, parseArgs, startServer, until } from '../tests/preview/harness.mjs';

const args = parseArgs(process.argv.slice(2));
const seconds = Number(args.seconds || 10);
// The simulator's cycle rate, and the least the page may show of it: a frame
// lost now and then to the timer's jitter, no more.
const CYCLE_RATE = 18;
const LEAST_FRAMES_A_SECOND = 17;
const LEAST_FRAMES_A_CYCLE = 0.95;

const { chromium, missing } = await chromiumDriver();
if (missing) {
  console.error(`bench/preview: ${missing} (tools/install-deps.sh sets it up)`);
  process.exit(1);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round = (value, places = 1) => Math.round(value * 10 ** places) / 10 ** places;

// The host's whole panel, steady and with its gauges moving every frame: the
// medians of CPU time of frame_bench, in microseconds.
function hostFrames(frameBench) {
  const out = execFileSync(
    frameBench,
    [
      '--benchmark_filter=^frame/(panel|moving)$',
      '--benchmark_repetitions=5',
      '--benchmark_report_aggregates_only=true',
      '--benchmark_format=json',
    ],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const scale = { ns: 0.001, us: 1, ms: 1000, s: 1e6 };
  const found = {};
  for (const b of JSON.parse(out).benchmarks)
    if (b.aggregate_name === 'median') found[b.run_name] = b.cpu_time * scale[b.time_unit];
  return found;
}

const profile = mkdtempSync(path.join(tmpdir(), 'vortane-preview-bench-'));
const server = await startServer({ panel: args.panel, layout: args.layout, modules: args.modules });
let browser;
try {
  browser = await openChromium(chromium, profile);
  const page = browser.pages()[0] || (await browser.newPage());
  page.setDefaultTimeout(120000);
  const preview = (fn, arg) => page.evaluate(fn, arg);
  const flightSeconds = async () => (await preview(() => window.preview.status)).flight.seconds;

  await page.goto(server.url);
  await page.waitForFunction(() => window.preview.stats.framesShown > 10);
  await page.click('#fly');
  // From the take-off roll on, speed, thrust and attitude move every cycle.
  await until('the take-off roll', async () => (await flightSeconds()) >= 8, 120000, flightSeconds);

  // Frames over a stretch of the flight, counted by the page and timed by it.
  const sample = () =>
    preview(() => ({
      at: performance.now(),
      frame: window.preview.frame,
      tick: window.preview.status.tick,
      received: window.preview.stats.framesReceived,
      shown: window.preview.stats.framesShown,
    }));
  const before = await sample();
  await page.waitForTimeout(seconds * 1000);
  const after = await sample();
  const elapsed = (after.at - before.at) / 1000;
  const cycles = after.tick - before.tick;
  const frames = {
    shown: (after.shown - before.shown) / elapsed,
    cycles: cycles / elapsed,
    shownPerCycle: (after.shown - before.shown) / cycles,
    receivedPerCycle: (after.received - before.received) / cycles,
    madePerCycle: (after.frame - before.frame) / cycles,
  };

  // Whole panels: the page is blocked meanwhile and catches up after, so this
  // comes after the frames. The median of three runs of two seconds.
  const runs = [];
  for (let i = 0; i < 3; i += 1) {
    runs.push(
      await preview(() => {
        const gauges = [...window.preview.painters.entries()];
        let panels = 0;
        const start = performance.now();
        while (performance.now() - start < 2000) {
          for (const [name, painter] of gauges) painter.draw(window.preview.lists.get(name));
          for (const [, painter] of gauges) painter.ctx.getImageData(0, 0, 1, 1);
          panels += 1;
        }
        return (panels * 1000) / (performance.now() - start);
      }),
    );
  }
  const wholePanels = median(runs);
  const host = args['frame-bench'] ? hostFrames(args['frame-bench']) : {};

  const met = (ok, target) => `${ok ? 'met' : 'NOT MET'} (${target})`;
  const row = (what, page, hostFigure, target) =>
    console.log(`${what.padEnd(34)} ${String(page).padStart(9)} ${String(hostFigure).padStart(26)}   ${target}`);
  console.log(`\npreview in headless chromium: ${round(elapsed)} s of the flight, ${cycles} cycles`);
  row('figure', 'page', 'host', 'target (page)');
  row(
    'frames a second',
    round(frames.shown),
    `${round(frames.cycles)} cycles`,
    met(frames.shown >= LEAST_FRAMES_A_SECOND, `>= ${LEAST_FRAMES_A_SECOND}; the host runs ${CYCLE_RATE}`),
  );
  row(
    'frames drawn a cycle',
    round(frames.shownPerCycle, 3),
    `${round(frames.madePerCycle, 3)} sent`,
    met(frames.shownPerCycle >= LEAST_FRAMES_A_CYCLE, `>= ${LEAST_FRAMES_A_CYCLE}`),
  );
  row('frames received a cycle', round(frames.receivedPerCycle, 3), '', '');
  const hostPanels = (name) => (host[name] ? `${round(1e6 / host[name], 0)}` : 'n/a');
  row(
    'whole panels a second',
    round(wholePanels),
    `${hostPanels('frame/panel')} steady, ${hostPanels('frame/moving')} moving`,
    met(wholePanels >= CYCLE_RATE, `>= ${CYCLE_RATE}`),
  );
} finally {
  if (browser) await browser.close();
  await server.stop();
  rmSync(profile, { recursive: true, force: true });
}
