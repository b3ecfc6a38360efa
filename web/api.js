// Requests to panel serve: JSON in, JSON out; a refusal throws with the
// server's message.
export async function post(path, body) {
  const res = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const answer = await res.json().catch(() => ({}));
  if (!res.ok) throw new Error(answer.error || `${path}: HTTP ${res.status}`);
  return answer;
}

export async function getJson(path) {
  const res = await fetch(path);
  const answer = await res.json().catch(() => ({}));
  if (!res.ok) throw new Error(answer.error || `${path}: HTTP ${res.status}`);
  return answer;
}
