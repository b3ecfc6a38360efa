// The live panel page: loads the panel's description and bitmaps once, then
// draws every frame that panel serve streams (each gauge's draw list, sent
// only when it changed), and sends the page's clicks and controls back.
import { getJson, post } from './api.js';
import { Inspector } from './inspector.js';
import { AreaOverlay, areaAt, cursorFor } from './overlay.js';
import { GaugePainter, loadFonts } from './painter.js';
import { Sounds } from './sounds.js';
import { SweepControl } from './sweep.js';

const panelElement = document.getElementById('panel');
const statusElement = document.getElementById('status');
const errorElement = document.getElementById('error');
const sounds = new Sounds();
const inspector = new Inspector(
  document.querySelector('#tokens tbody'),
  document.querySelector('#named tbody'),
  showError,
);
const sweepControl = new SweepControl(document.getElementById('sweep'), showError);

// What the page knows, also for tests and curious users (window.preview).
const state = {
  info: null,
  painters: new Map(), // gauge name -> GaugePainter
  lists: new Map(), // gauge name -> latest draw list
  dirty: new Set(), // gauges whose list changed since the last draw
  status: null,
  variables: null,
  areasSent: {},
  overlay: null,
  background: null,
  frame: 0,
  session: 0,
  loading: null,
  // frameDrawn: the number of the newest frame that a draw has shown.
  stats: { framesShown: 0, framesReceived: 0, frameDrawn: 0, gaugesDrawn: 0, fps: 0, drawMs: 0, soundsPlayed: 0 },
};
window.preview = state;

let errorTimer = null;
function showError(message) {
  errorElement.textContent = message;
  errorElement.hidden = false;
  clearTimeout(errorTimer);
  errorTimer = setTimeout(() => {
    errorElement.hidden = true;
  }, 6000);
}

async function loadPanel() {
  const info = await getJson('/api/panel');
  buildControls(info.controls);
  buildGaugeLinks(info.gauges);
  sweepControl.gauges(info.gauges.map((g) => g.name));
  await loadFonts(info.fonts);
  panelElement.textContent = '';
  panelElement.style.width = `${info.canvas.width}px`;
  panelElement.style.height = `${info.canvas.height}px`;
  const background = document.createElement('div');
  background.className = 'background';
  panelElement.append(background);
  const painters = new Map();
  for (const gauge of info.gauges) {
    const canvas = document.createElement('canvas');
    canvas.dataset.gauge = gauge.name;
    canvas.style.left = `${gauge.x}px`;
    canvas.style.top = `${gauge.y}px`;
    canvas.style.width = `${gauge.width}px`;
    canvas.style.height = `${gauge.height}px`;
    panelElement.append(canvas);
    painters.set(gauge.name, new GaugePainter(gauge, canvas));
  }
  await Promise.all([...painters.values()].map((p) => p.load()));
  const overlayElement = document.createElement('div');
  overlayElement.id = 'overlay';
  overlayElement.hidden = !document.getElementById('overlay-toggle').checked;
  panelElement.append(overlayElement);
  state.overlay = new AreaOverlay(overlayElement);
  state.overlay.build(info);
  state.overlay.show(state.areasSent);
  state.info = info;
  state.painters = painters;
  state.background = background;
  state.session = info.session;
  state.dirty = new Set(state.lists.keys());
  paintBackground();
  scheduleDraw();
}

function paintBackground() {
  if (!state.background || !state.info) return;
  const colour = state.info.canvas.colour;
  // At night the panel itself is unlit, dimmed as the host dims it.
  const night = state.status && state.status.lighting === 'night';
  const picture = state.info.background;
  state.background.style.backgroundImage = picture ? `url(${night ? picture.night : picture.day})` : 'none';
  if (!colour) {
    state.background.style.backgroundColor = 'transparent';
    return;
  }
  const tone = night ? state.info.tones.night_unlit : state.info.tones.full;
  const v = parseInt(colour.slice(1), 16);
  const dim = (c) => (c * tone) >> 8;
  state.background.style.backgroundColor = `rgb(${dim((v >> 16) & 255)},${dim((v >> 8) & 255)},${dim(v & 255)})`;
}

function applyFrame(frame) {
  state.frame = frame.frame;
  state.stats.framesReceived += 1;
  if (frame.session !== state.session && !state.loading) {
    // A new load of the panel (a recording started): describe it afresh.
    state.lists.clear();
    state.loading = loadPanel()
      .catch((e) => showError(e.message))
      .finally(() => {
        state.loading = null;
      });
  }
  for (const [name, list] of Object.entries(frame.gauges)) {
    state.lists.set(name, list);
    state.dirty.add(name);
  }
  const lightingChanged = !state.status || !frame.status || state.status.lighting !== frame.status.lighting;
  state.status = frame.status;
  if (lightingChanged) paintBackground();
  if (frame.status) sweepControl.show(frame.status.sweep);
  if (frame.variables) {
    state.variables = frame.variables;
    inspector.update(frame.variables);
    syncControls();
  }
  if (frame.areas) {
    state.areasSent = frame.areas;
    if (state.overlay) state.overlay.show(frame.areas);
  }
  for (const file of frame.sounds) {
    state.stats.soundsPlayed += 1;
    sounds.play(file);
  }
  showStatus();
  scheduleDraw();
}

let drawPending = false;
function scheduleDraw() {
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(draw);
}

// Frames shown in the last second, counted by the page itself.
const shownAt = [];
function draw() {
  drawPending = false;
  if (state.loading || !state.info) return;
  const start = performance.now();
  for (const name of state.dirty) {
    const painter = state.painters.get(name);
    const list = state.lists.get(name);
    if (painter && list) {
      painter.draw(list);
      state.stats.gaugesDrawn += 1;
    }
  }
  state.dirty.clear();
  state.stats.frameDrawn = state.frame;
  const now = performance.now();
  // Script time only: the canvas rasterises what a draw recorded afterwards.
  state.stats.drawMs = state.stats.drawMs * 0.9 + (now - start) * 0.1;
  state.stats.framesShown += 1;
  shownAt.push(now);
  while (shownAt.length && now - shownAt[0] > 2000) shownAt.shift();
  state.stats.fps = shownAt.length > 1 ? ((shownAt.length - 1) * 1000) / (now - shownAt[0]) : 0;
}

function showStatus() {
  const s = state.status;
  if (!s) return;
  const parts = [
    `tick ${s.tick}`,
    `${state.stats.fps.toFixed(1)} frames/s drawn`,
    `${s.cycles_per_second.toFixed(1)} cycles/s`,
    s.running ? 'running' : 'paused',
  ];
  if (s.flight.on) parts.push(`flying ${s.flight.seconds.toFixed(0)} of ${state.info ? state.info.flight_seconds : '?'} s`);
  if (s.error) parts.push(s.error);
  statusElement.textContent = parts.join(' · ');
  document.getElementById('fly').textContent = s.flight.on ? 'Stop flight' : 'Fly';
  document.getElementById('pause').textContent = s.running ? 'Pause' : 'Run';
  const recording = s.recording;
  document.getElementById('record').textContent = recording.state === 'on' ? 'Stop recording' : 'Record';
  document.getElementById('download').hidden = recording.state !== 'stopped';
  document.getElementById('recording-state').textContent =
    recording.state === 'on'
      ? `recording: ${recording.lines} lines${recording.full ? ' (full: stopped growing)' : ''}`
      : recording.state === 'stopped'
        ? `recorded ${recording.lines} lines`
        : '';
}

// The controls show what the panel holds, whoever changed it.
function syncControls() {
  const named = new Map(state.variables.named);
  for (const input of document.querySelectorAll('[data-control]')) {
    if (document.activeElement === input) continue;
    const name = input.dataset.control;
    input.checked = name === 'lighting' ? state.status && state.status.lighting === 'night' : (named.get(name) || 0) !== 0;
  }
}

function panelPoint(event) {
  const rect = panelElement.getBoundingClientRect();
  return {
    x: ((event.clientX - rect.left) * state.info.canvas.width) / rect.width,
    y: ((event.clientY - rect.top) * state.info.canvas.height) / rect.height,
  };
}

panelElement.addEventListener('mousemove', (event) => {
  if (!state.info) return;
  const { x, y } = panelPoint(event);
  const hit = areaAt(state.info, x, y);
  panelElement.style.cursor = hit && hit.area ? cursorFor(hit.area.cursor) : 'default';
});

panelElement.addEventListener('click', (event) => {
  if (!state.info) return;
  sounds.unlock();
  const { x, y } = panelPoint(event);
  if (!areaAt(state.info, x, y)) return; // the panel between gauges takes no clicks
  post('/api/click', { x, y }).catch((e) => showError(e.message));
});

// The owner's controls are the simulator model's table of them, one checkbox
// each; a control added there shows up here.
function buildControls(controls) {
  const owner = document.getElementById('owner');
  if (owner.querySelector('[data-control]')) return;
  for (const control of controls) {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.dataset.control = control.name;
    input.addEventListener('change', () => {
      sounds.unlock();
      post('/api/control', { control: control.name, on: input.checked }).catch((e) => showError(e.message));
    });
    label.append(input, ` ${control.what[0].toUpperCase()}${control.what.slice(1)}`);
    owner.append(label);
  }
}

// A page for each gauge alone, to open on a tablet or a screen of its own.
function buildGaugeLinks(gauges) {
  const pages = document.getElementById('gauge-pages');
  if (pages.querySelector('a')) return;
  for (const gauge of gauges) {
    const link = document.createElement('a');
    link.href = `/gauge/${encodeURIComponent(gauge.name)}`;
    link.target = '_blank';
    link.textContent = gauge.name;
    pages.append(link, ' ');
  }
}

document.getElementById('fly').addEventListener('click', () => {
  post('/api/flight', { on: !(state.status && state.status.flight.on) }).catch((e) => showError(e.message));
});
document.getElementById('pause').addEventListener('click', () => {
  post('/api/run', { running: !(state.status && state.status.running) }).catch((e) => showError(e.message));
});
document.getElementById('record').addEventListener('click', () => {
  const on = !(state.status && state.status.recording.state === 'on');
  post('/api/record', { on }).catch((e) => showError(e.message));
});
document.getElementById('overlay-toggle').addEventListener('change', (event) => {
  const overlay = document.getElementById('overlay');
  if (overlay) overlay.hidden = !event.target.checked;
});

function connect() {
  const stream = new EventSource('/api/stream');
  stream.onmessage = (event) => {
    try {
      applyFrame(JSON.parse(event.data));
    } catch (e) {
      showError(`a frame could not be shown: ${e.message}`);
    }
  };
  stream.onerror = () => {
    statusElement.textContent = 'connection lost; trying again…';
  };
}

state.loading = loadPanel()
  .catch((e) => showError(`the panel could not be loaded: ${e.message}`))
  .finally(() => {
    state.loading = null;
    connect();
  });
