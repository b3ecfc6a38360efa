// Hostile clients of panel serve, one function each: what a page the user
// visits, or any program on the machine, may throw at the server. The tests
// (hostile.mjs) send each once and check the server's answer; the stress run
// (stress.mjs) keeps them all going at once while it measures the server.
import net from 'node:net';
import { brotliCompressSync } from 'node:zlib';
import { hostOf } from './harness.mjs';

function connect(serverUrl) {
  const { hostname, port } = new URL(serverUrl);
  return net.connect(Number(port), hostname);
}

// The status of an answer's first line, if any came.
function statusOf(text) {
  return Number((text.match(/^HTTP\/1\.[01] (\d{3})/) || [])[1]) || undefined;
}

// Sends `head`, then `piece` over and over until the server answers or
// `limit` bytes went out; then `ending`, so that a server that waited for the
// end answers too. Resolves with the answer's status and body, how many bytes
// had gone out when the answer came, and whether it came before the end.
export function floodUntilAnswered(serverUrl, { head, piece, ending, limit }) {
  return new Promise((resolve) => {
    const socket = connect(serverUrl);
    let answer = '';
    let sent = 0;
    let sentAtAnswer = null;
    let ended = false;
    let settled = false;
    const settle = () => {
      if (settled) return;
      settled = true;
      socket.destroy();
      const body = answer.slice(answer.indexOf('\r\n\r\n') + 4);
      resolve({ status: statusOf(answer), body, sentAtAnswer, sent, beforeTheEnd: sentAtAnswer !== null && !ended });
    };
    socket.setTimeout(60000, settle);
    socket.on('data', (chunk) => {
      if (sentAtAnswer === null) sentAtAnswer = sent;
      answer += chunk.toString('latin1');
      if (/\r\n\r\n/.test(answer) && answer.includes('{') && answer.trimEnd().endsWith('}')) settle();
    });
    socket.on('end', settle);
    socket.on('error', settle);
    socket.on('close', settle);
    socket.on('connect', async () => {
      const block = Buffer.from(piece.repeat(Math.max(1, Math.floor(65536 / piece.length))), 'latin1');
      socket.write(head);
      sent += head.length;
      while (!settled && sentAtAnswer === null && sent < limit) {
        sent += block.length;
        if (!socket.write(block)) {
          await new Promise((done) => {
            socket.once('drain', done);
            socket.once('close', done);
          });
        }
      }
      if (!settled && sentAtAnswer === null) {
        ended = true;
        socket.write(ending);
      }
    });
  });
}

// A POST whose body is chunked and never ends: the server once buffered
// 400 MB of it before its answer.
export function chunkedFlood(serverUrl, limit) {
  return floodUntilAnswered(serverUrl, {
    head:
      `POST /api/run HTTP/1.1\r\nHost: ${hostOf(serverUrl)}\r\nContent-Type: application/json\r\n` +
      'Transfer-Encoding: chunked\r\n\r\n',
    piece: `1000\r\n${' '.repeat(0x1000)}\r\n`,
    ending: '0\r\n\r\n',
    limit,
  });
}

// Header fields without end: the server once kept 2.4 GB of them.
export function headerFlood(serverUrl, limit) {
  return floodUntilAnswered(serverUrl, {
    head: `GET /api/frame HTTP/1.1\r\nHost: ${hostOf(serverUrl)}\r\n`,
    piece: `X-Pad: ${'a'.repeat(90)}\r\n`,
    ending: 'Connection: close\r\n\r\n',
    limit,
  });
}

// A small body that decompresses to `megabytes` MiB: 809 bytes once made
// 1 GB in the server.
const bombs = new Map();
export function compressedBomb(serverUrl, megabytes) {
  if (!bombs.has(megabytes)) bombs.set(megabytes, brotliCompressSync(Buffer.alloc(megabytes << 20, ' ')));
  const body = bombs.get(megabytes);
  return send(
    serverUrl,
    `POST /api/run HTTP/1.1\r\nHost: ${hostOf(serverUrl)}\r\nContent-Type: application/json\r\n` +
      `Content-Encoding: br\r\nContent-Length: ${body.length}\r\nConnection: close\r\n\r\n`,
    body,
  );
}

// `count` ranges of the whole of a file in one request: 2,500 of them once
// made a 349 MB answer.
export function rangeFlood(serverUrl, path, count) {
  const ranges = Array(count).fill('0-').join(',');
  return send(
    serverUrl,
    `GET ${path} HTTP/1.1\r\nHost: ${hostOf(serverUrl)}\r\nRange: bytes=${ranges}\r\nConnection: close\r\n\r\n`,
  );
}

// One request as bytes; resolves once the server closes, with the status and
// how many bytes the answer had (its body is not kept past a megabyte).
export function send(serverUrl, head, body = Buffer.alloc(0), timeout = 60000) {
  return new Promise((resolve) => {
    const socket = connect(serverUrl);
    let text = '';
    let bytes = 0;
    const settle = (error) => {
      socket.destroy();
      const at = text.indexOf('\r\n\r\n');
      resolve({ status: statusOf(text), bytes, head: text.slice(0, at), body: text.slice(at + 4), error });
    };
    socket.setTimeout(timeout, () => settle('no answer'));
    socket.on('connect', () => socket.write(Buffer.concat([Buffer.from(head, 'latin1'), body])));
    socket.on('data', (chunk) => {
      bytes += chunk.length;
      if (text.length < 1 << 20) text += chunk.toString('latin1');
    });
    socket.on('end', () => settle());
    socket.on('error', (e) => settle(e.code));
  });
}

// Clients that send a request's head a field at a time, one every `every`
// milliseconds, and start again when the server closes on them: twenty of
// them once held every worker of the server. stop() ends them; answers holds
// each status the server sent them.
export function slowClients(serverUrl, count, every) {
  const answers = [];
  const sockets = new Set();
  let stopped = false;
  const open = () => {
    if (stopped) return;
    const socket = connect(serverUrl);
    sockets.add(socket);
    let timer = null;
    let text = '';
    socket.on('connect', () => {
      socket.write(`GET /api/frame HTTP/1.1\r\nHost: ${hostOf(serverUrl)}\r\n`);
      timer = setInterval(() => socket.write('X-Slow: yes\r\n'), every);
    });
    socket.on('data', (chunk) => {
      text += chunk.toString('latin1');
    });
    socket.on('close', () => {
      clearInterval(timer);
      sockets.delete(socket);
      if (text) answers.push(statusOf(text));
      open();
    });
    socket.on('error', () => {});
  };
  for (let i = 0; i < count; i += 1) open();
  return {
    answers,
    open: () => sockets.size,
    stop() {
      stopped = true;
      for (const socket of sockets) socket.destroy();
    },
  };
}

// `count` clients at once, each with one GET of `path`: a burst beyond the
// server's listen backlog once left some waiting 30 s and more.
export function manyClients(serverUrl, count, path, timeout) {
  const head = `GET ${path} HTTP/1.1\r\nHost: ${hostOf(serverUrl)}\r\nConnection: close\r\n\r\n`;
  return Promise.all(
    Array.from({ length: count }, async () => {
      const start = Date.now();
      const answer = await send(serverUrl, head, undefined, timeout);
      return { status: answer.status, ms: Date.now() - start, error: answer.error };
    }),
  );
}
