// One gauge of the panel alone, filling the window: for a tablet or a screen
// of its own beside the simulator. The gauge is the one the page's address
// names (/gauge/NAME); it is drawn from the same stream as the whole panel's
// page, so every page open shows the one panel, and its clicks go to its face.
import { getJson, post } from './api.js';
import { cursorFor } from './overlay.js';
import { GaugePainter, loadFonts } from './painter.js';
import { Sounds } from './sounds.js';

const name = decodeURIComponent(window.location.pathname.replace(/^\/gauge\//, ''));
const canvas = document.getElementById('gauge');
const statusElement = document.getElementById('status');
const sounds = new Sounds();
const CLICK_EVENT = 0x20000000;

// What the page knows, also for tests (window.preview).
const state = { name, gauge: null, painter: null, list: null, session: 0, frame: 0, framesShown: 0, loading: null };
window.preview = state;
document.title = `${name} · Vortane gauge`;

function say(text) {
  statusElement.textContent = text;
}

// The face as large as the window holds it, its shape kept.
function fit() {
  if (!state.gauge) return;
  const [w, h] = state.gauge.face;
  const scale = Math.min(window.innerWidth / w, window.innerHeight / h);
  canvas.style.width = `${Math.floor(w * scale)}px`;
  canvas.style.height = `${Math.floor(h * scale)}px`;
}

async function load() {
  const info = await getJson('/api/panel');
  const gauge = info.gauges.find((g) => g.name === name);
  if (!gauge) throw new Error(`no gauge '${name}' on this panel (it has ${info.gauges.map((g) => g.name).join(', ')})`);
  await loadFonts(info.fonts);
  const painter = new GaugePainter(gauge, canvas);
  await painter.load();
  Object.assign(state, { gauge, painter, session: info.session });
  fit();
  say('');
  requestAnimationFrame(draw);
}

function draw() {
  if (state.painter && state.list) {
    state.painter.draw(state.list);
    state.framesShown += 1;
  }
}

// A point of the face under the pointer, in face pixels.
function facePoint(event) {
  const rect = canvas.getBoundingClientRect();
  return {
    x: ((event.clientX - rect.left) * state.gauge.face[0]) / rect.width,
    y: ((event.clientY - rect.top) * state.gauge.face[1]) / rect.height,
  };
}

function areaAt({ x, y }) {
  const gx = Math.floor(x);
  const gy = Math.floor(y);
  return state.gauge.areas.find((area) => {
    const [bx, by, bw, bh] = area.box;
    return (area.flags & CLICK_EVENT) && gx >= bx && gx < bx + bw && gy >= by && gy < by + bh;
  });
}

canvas.addEventListener('mousemove', (event) => {
  if (!state.gauge) return;
  const area = areaAt(facePoint(event));
  canvas.style.cursor = area ? cursorFor(area.cursor) : 'default';
});

canvas.addEventListener('click', (event) => {
  if (!state.gauge) return;
  sounds.unlock();
  post('/api/click', { gauge: name, ...facePoint(event) }).catch((e) => say(e.message));
});

window.addEventListener('resize', fit);

function connect() {
  const stream = new EventSource('/api/stream');
  stream.onmessage = (event) => {
    const frame = JSON.parse(event.data);
    state.frame = frame.frame;
    if (frame.session !== state.session && !state.loading) {
      // A new load of the panel (a recording started): described afresh.
      state.list = null;
      state.loading = load()
        .catch((e) => say(e.message))
        .finally(() => {
          state.loading = null;
        });
    }
    if (frame.gauges[name]) {
      state.list = frame.gauges[name];
      requestAnimationFrame(draw);
    }
    for (const file of frame.sounds) sounds.play(file);
  };
  stream.onerror = () => say('connection lost; trying again…');
}

state.loading = load()
  .catch((e) => say(`the gauge could not be shown: ${e.message}`))
  .finally(() => {
    state.loading = null;
    connect();
  });
