// The inspector's sweep: one variable stepped from a value to another, a
// step a cycle, while the panel plays it; the server draws the chosen gauge
// at every step and lays the frames out on a contact sheet to download.
import { post } from './api.js';

export class SweepControl {
  constructor(form, onError) {
    this.form = form;
    this.onError = onError;
    this.gauge = form.querySelector('[name=gauge]');
    this.state = form.querySelector('.sweep-state');
    this.download = form.querySelector('.sweep-sheet');
    this.report = form.querySelector('.sweep-report');
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.start().catch((e) => onError(e.message));
    });
  }

  // The panel's gauges, in layout order, to choose from.
  gauges(names) {
    const chosen = this.gauge.value;
    this.gauge.textContent = '';
    for (const name of names) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      this.gauge.append(option);
    }
    if (names.includes(chosen)) this.gauge.value = chosen;
  }

  async start() {
    const field = (name) => this.form.querySelector(`[name=${name}]`).value.trim();
    const variable = field('variable');
    const number = (name) => {
      const value = Number(field(name));
      if (field(name) === '' || !Number.isFinite(value)) throw new Error(`the sweep's ${name} must be a number`);
      return value;
    };
    const body = { gauge: this.gauge.value, from: number('from'), to: number('to'), steps: number('steps') };
    if (/^\d+$/.test(variable)) {
      body.token = Number(variable);
      body.integer = this.form.querySelector('[name=integer]').checked;
    } else if (variable !== '') {
      body.named = variable;
    } else {
      throw new Error('the sweep needs a token number or a named variable');
    }
    await post('/api/sweep', body);
    this.download.hidden = this.report.hidden = true;
  }

  // Its progress, from the status of every frame.
  show(sweep) {
    if (!sweep || sweep.state === 'none') return;
    const of = `${sweep.step} of ${sweep.frames} frames of ${sweep.gauge}`;
    this.state.textContent = sweep.state === 'playing' ? `playing: ${of}` : `done: ${of}`;
    const done = sweep.state === 'done';
    if (done && this.download.hidden) {
      this.download.download = `sweep-${sweep.gauge}.png`;
      this.report.download = `sweep-${sweep.gauge}.jsonl`;
    }
    this.download.hidden = this.report.hidden = !done;
  }
}
