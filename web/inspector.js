// The variable inspector: the tokens and named variables the panel uses,
// their values live, each editable (Enter sends the new value).
import { post } from './api.js';

function formatNumber(value) {
  if (typeof value === 'string') return value; // "nan", "inf", "-inf"
  return String(Math.round(value * 1e6) / 1e6);
}

export class Inspector {
  constructor(tokensBody, namedBody, onError) {
    this.tokensBody = tokensBody;
    this.namedBody = namedBody;
    this.onError = onError;
    this.rows = new Map(); // key -> input
  }

  update(variables) {
    for (const [token, value, integer, what] of variables.tokens) {
      const input = this.row(this.tokensBody, `t${token}`, String(token), what || '', (text) => {
        if (integer !== null) {
          const parsed = Number(text);
          if (!Number.isInteger(parsed)) throw new Error(`token ${token} takes an integer (0x… or decimal)`);
          return post('/api/variable', { token, integer: parsed });
        }
        const parsed = Number(text);
        if (!Number.isFinite(parsed)) throw new Error(`token ${token} takes a number`);
        return post('/api/variable', { token, value: parsed });
      });
      this.show(input, integer !== null ? `0x${(integer >>> 0).toString(16)}` : formatNumber(value));
    }
    for (const [name, value] of variables.named) {
      const input = this.row(this.namedBody, `n${name}`, '', name, (text) => {
        const parsed = Number(text);
        if (!Number.isInteger(parsed)) throw new Error(`"${name}" takes an integer`);
        return post('/api/variable', { named: name, value: parsed });
      });
      this.show(input, String(value));
    }
  }

  show(input, text) {
    // What the user is typing is theirs until sent.
    if (document.activeElement !== input) input.value = text;
  }

  row(body, key, token, what, send) {
    let input = this.rows.get(key);
    if (input) return input;
    const tr = document.createElement('tr');
    const tokenCell = document.createElement('td');
    tokenCell.className = 'token';
    tokenCell.textContent = token;
    const whatCell = document.createElement('td');
    whatCell.className = 'what';
    whatCell.textContent = what;
    const valueCell = document.createElement('td');
    input = document.createElement('input');
    input.dataset.variable = key;
    input.setAttribute('aria-label', token ? `token ${token} ${what}` : `named variable ${what}`);
    input.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      Promise.resolve()
        .then(() => send(input.value.trim()))
        .then(() => input.blur())
        .catch((e) => this.onError(e.message));
    });
    valueCell.append(input);
    tr.append(tokenCell, whatCell, valueCell);
    body.append(tr);
    this.rows.set(key, input);
    return input;
  }
}
