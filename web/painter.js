// Draws one gauge's draw list on a canvas, as the host's CPU rasteriser draws
// it (docs/drawing.md): items in order, each clipped to its rectangle; a
// picture through its affine transform, sampled bilinearly; a picture with a
// window through the window's mask, with the window's own colours over it;
// a text from its box's left edge on the baseline the host gives, in the
// Liberation face the host names; every colour scaled by the item's tone.
//
// Bitmaps come from the server once, with the colour rules already applied
// (pure black transparent, near-black black), as PNG files.

const FULL_TONE = 256;

function loadImage(url) {
  return fetch(url)
    .then((res) => {
      if (!res.ok) throw new Error(`${url}: HTTP ${res.status}`);
      return res.blob();
    })
    .then((blob) => createImageBitmap(blob, { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' }));
}

function makeCanvas(width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, width);
  canvas.height = Math.max(1, height);
  return canvas;
}

// Whether every pixel along a picture's four edges is opaque: only such a
// picture (a tape, a sphere) goes on past its edges, as the host draws it.
function opaqueBorder(image) {
  const w = image.width;
  const h = image.height;
  if (w === 0 || h === 0) return false;
  const data = makeCanvas(w, h).getContext('2d');
  data.drawImage(image, 0, 0);
  const a = data.getImageData(0, 0, w, h).data;
  const opaque = (x, y) => a[(y * w + x) * 4 + 3] === 255;
  for (let x = 0; x < w; x += 1) if (!opaque(x, 0) || !opaque(x, h - 1)) return false;
  for (let y = 0; y < h; y += 1) if (!opaque(0, y) || !opaque(w - 1, y)) return false;
  return true;
}

// 0x00BBGGRR-derived "#rrggbb" scaled by tone/256, as the host dims a text.
function tonedColour(hex, tone) {
  if (tone === FULL_TONE) return hex;
  const v = parseInt(hex.slice(1), 16);
  const scale = (c) => (c * tone) >> 8;
  return `rgb(${scale((v >> 16) & 255)},${scale((v >> 8) & 255)},${scale(v & 255)})`;
}

export class GaugePainter {
  constructor(gauge, canvas) {
    this.gauge = gauge;
    this.canvas = canvas;
    this.canvas.width = gauge.face[0];
    this.canvas.height = gauge.face[1];
    this.ctx = canvas.getContext('2d');
    this.pictures = new Map(); // id -> ImageBitmap
    this.solid = new Set(); // ids of pictures with an opaque border
    this.masks = new Map();
    this.overlays = new Map();
    this.toned = new Map(); // "kind:id:tone" -> canvas
    this.scratch = makeCanvas(gauge.face[0], gauge.face[1]);
    this.scratchCtx = this.scratch.getContext('2d');
  }

  async load() {
    const name = encodeURIComponent(this.gauge.name);
    const jobs = [];
    for (const id of this.gauge.bitmaps)
      jobs.push(
        loadImage(`/api/bitmap/${name}/${id}.png`).then((img) => {
          this.pictures.set(id, img);
          if (opaqueBorder(img)) this.solid.add(id);
        }),
      );
    for (const id of this.gauge.windows) {
      jobs.push(loadImage(`/api/window/${name}/${id}/mask.png`).then((img) => this.masks.set(id, img)));
      jobs.push(loadImage(`/api/window/${name}/${id}/overlay.png`).then((img) => this.overlays.set(id, img)));
    }
    await Promise.all(jobs);
  }

  // A bitmap dimmed to `tone`, made once: its colours scaled, its alpha kept.
  tonedImage(kind, id, image, tone) {
    if (tone === FULL_TONE) return image;
    const key = `${kind}:${id}:${tone}`;
    let canvas = this.toned.get(key);
    if (!canvas) {
      canvas = makeCanvas(image.width, image.height);
      const c = canvas.getContext('2d');
      c.drawImage(image, 0, 0);
      c.globalCompositeOperation = 'source-atop';
      c.fillStyle = `rgba(0,0,0,${1 - tone / FULL_TONE})`;
      c.fillRect(0, 0, image.width, image.height);
      this.toned.set(key, canvas);
    }
    return canvas;
  }

  static prepare(ctx) {
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'low'; // bilinear, as the host samples
  }

  // The gauge's frame: cleared, then the items in order. Into the gauge's
  // own canvas, or another of the face's size.
  draw(items, canvas = this.canvas) {
    const ctx = canvas === this.canvas ? this.ctx : canvas.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    GaugePainter.prepare(ctx);
    for (const item of items) {
      const [x0, y0, x1, y1] = item.c;
      if (x1 <= x0 || y1 <= y0) continue;
      if (item.s !== undefined) this.drawText(ctx, item, x0, y0, x1, y1);
      else if (item.w) this.drawWindowed(ctx, item, x0, y0, x1, y1);
      else this.drawPicture(ctx, item, x0, y0, x1, y1);
    }
  }

  drawPicture(ctx, item, x0, y0, x1, y1) {
    const image = this.pictures.get(item.id);
    if (!image) return;
    const m = item.m;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x0, y0, x1 - x0, y1 - y0);
    ctx.clip();
    // Ours: x' = a x + b y + e, y' = c x + d y + f; the canvas takes (a, c, b, d, e, f).
    ctx.setTransform(m[0], m[2], m[1], m[3], m[4], m[5]);
    ctx.drawImage(this.tonedImage('p', item.id, image, item.t), 0, 0);
    ctx.restore();
  }

  // The picture where the window is near-black, the window's own colours over
  // it, nothing where the window is pure black: composed on a scratch canvas,
  // then laid on the face.
  drawWindowed(ctx, item, x0, y0, x1, y1) {
    const [windowId, wx, wy] = item.w;
    const image = this.pictures.get(item.id);
    const mask = this.masks.get(windowId);
    const overlay = this.overlays.get(windowId);
    if (!image || !mask || !overlay) return;
    const s = this.scratchCtx;
    const m = item.m;
    const w = x1 - x0;
    const h = y1 - y0;
    s.save();
    s.setTransform(1, 0, 0, 1, 0, 0);
    s.clearRect(x0, y0, w, h);
    s.beginPath();
    s.rect(x0, y0, w, h);
    s.clip();
    GaugePainter.prepare(s);
    s.setTransform(m[0], m[2], m[1], m[3], m[4], m[5]);
    const picture = this.tonedImage('p', item.id, image, item.t);
    if (item.ed && this.solid.has(item.id)) GaugePainter.continueEdges(s, picture, item.ed[0], item.ed[1]);
    s.drawImage(picture, 0, 0);
    s.setTransform(1, 0, 0, 1, 0, 0);
    s.globalCompositeOperation = 'destination-in';
    s.drawImage(mask, wx, wy);
    s.globalCompositeOperation = 'source-over';
    s.drawImage(this.tonedImage('o', windowId, overlay, item.t), wx, wy);
    s.restore();
    ctx.drawImage(this.scratch, x0, y0, w, h, x0, y0, w, h);
  }

  // Beyond the picture's edges along x (y), its edge's colour: each edge row
  // (column) stretched outwards, and the corner pixels where both go on.
  static continueEdges(c, picture, alongX, alongY) {
    const w = picture.width;
    const h = picture.height;
    const far = 8192;
    if (alongY) {
      c.drawImage(picture, 0, 0, w, 1, 0, -far, w, far);
      c.drawImage(picture, 0, h - 1, w, 1, 0, h, w, far);
    }
    if (alongX) {
      c.drawImage(picture, 0, 0, 1, h, -far, 0, far, h);
      c.drawImage(picture, w - 1, 0, 1, h, w, 0, far, h);
    }
    if (alongX && alongY) {
      for (const [sx, sy, dx, dy] of [
        [0, 0, -far, -far],
        [w - 1, 0, w, -far],
        [0, h - 1, -far, h],
        [w - 1, h - 1, w, h],
      ])
        c.drawImage(picture, sx, sy, 1, 1, dx, dy, far, far);
    }
  }

  drawText(ctx, item, x0, y0, x1, y1) {
    if (!item.s || item.em <= 0) return;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x0, y0, x1 - x0, y1 - y0);
    ctx.clip();
    ctx.font = `${item.em}px "${fontFamily(item.f)}"`;
    ctx.textBaseline = 'alphabetic';
    ctx.fontKerning = 'none';
    ctx.fillStyle = tonedColour(item.col, item.t);
    // Each glyph where the host starts it: its advances are whole pixels.
    const baseline = item.b[1] + item.a;
    // A text condensed to fit its room is drawn narrower, at its full height.
    const sx = item.sx ?? 1;
    for (let i = 0; i < item.s.length; i += 1) {
      if (item.s[i] === ' ') continue;
      if (sx === 1) {
        ctx.fillText(item.s[i], item.b[0] + item.p[i], baseline);
      } else {
        ctx.save();
        ctx.translate(item.b[0] + item.p[i], baseline);
        ctx.scale(sx, 1);
        ctx.fillText(item.s[i], 0, 0);
        ctx.restore();
      }
    }
    ctx.restore();
  }
}

// The family a font file is registered under.
export function fontFamily(file) {
  return `vortane ${file.replace(/\.ttf$/i, '')}`;
}

// Registers and loads every font file the panel names.
export async function loadFonts(files) {
  await Promise.all(
    files.map(async (file) => {
      const face = new FontFace(fontFamily(file), `url(/fonts/${encodeURIComponent(file)})`);
      document.fonts.add(await face.load());
    }),
  );
}
