// The gauges' mouse areas: the pointer shape over each, and an overlay that
// shows every area's box with its gauge, number, cursor and what its latest
// click sent.

// The cursor numbers the gauges give their areas: 1 turns a control up or
// right, 2 down or left, 5 presses a button.
function arrowCursor(path) {
  const svg = `<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'><path d='${path}' fill='none' stroke='black' stroke-width='4'/><path d='${path}' fill='none' stroke='white' stroke-width='2'/></svg>`;
  return `url("data:image/svg+xml,${encodeURIComponent(svg)}") 12 12, pointer`;
}
const CURSORS = {
  1: arrowCursor('M5 14 A7 7 0 1 1 15 19 M15 19 L17 13 M15 19 L9 18'),
  2: arrowCursor('M19 14 A7 7 0 1 0 9 19 M9 19 L7 13 M9 19 L15 18'),
  5: 'pointer',
};
export function cursorFor(number) {
  return CURSORS[number] || 'crosshair';
}

const CLICK_EVENT = 0x20000000;

// The area the host would press at a point of the panel: the topmost gauge
// there, then its first click area in list order that holds the point.
export function areaAt(info, x, y) {
  for (let i = info.gauges.length - 1; i >= 0; i -= 1) {
    const g = info.gauges[i];
    if (x < g.x || y < g.y || x >= g.x + g.width || y >= g.y + g.height) continue;
    const gx = Math.floor(((x - g.x) * g.face[0]) / g.width);
    const gy = Math.floor(((y - g.y) * g.face[1]) / g.height);
    for (const area of g.areas) {
      const [bx, by, bw, bh] = area.box;
      if ((area.flags & CLICK_EVENT) && gx >= bx && gx < bx + bw && gy >= by && gy < by + bh) return { gauge: g, area };
    }
    return { gauge: g, area: null };
  }
  return null;
}

export class AreaOverlay {
  constructor(element) {
    this.element = element;
    this.labels = new Map(); // "gauge#n" -> span
  }

  build(info) {
    this.element.textContent = '';
    this.labels.clear();
    for (const g of info.gauges) {
      const sx = g.width / g.face[0];
      const sy = g.height / g.face[1];
      for (const area of g.areas) {
        const [bx, by, bw, bh] = area.box;
        const box = document.createElement('div');
        box.className = 'area';
        box.style.left = `${g.x + bx * sx}px`;
        box.style.top = `${g.y + by * sy}px`;
        box.style.width = `${bw * sx}px`;
        box.style.height = `${bh * sy}px`;
        const label = document.createElement('span');
        box.append(label);
        this.element.append(box);
        this.labels.set(`${g.name}#${area.index}`, { label, gauge: g.name, area });
      }
    }
    this.show({});
  }

  // `sent`: {gauge: {area: [event, ...]}} from the frames.
  show(sent) {
    for (const { label, gauge, area } of this.labels.values()) {
      const last = (sent[gauge] && sent[gauge][area.index]) || [];
      label.textContent = `${gauge} #${area.index} cursor ${area.cursor}` + (last.length ? `\n${last.join('\n')}` : '');
    }
  }
}
