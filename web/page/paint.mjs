// Paints a frame's paint primitives on a canvas, as the PNG pictures paint them
// with cairo: the module lays them out (sizes in pixels of this canvas, the em
// square, the wrap room and the shadow), this file only draws them. Textures
// are the pictures' own stand-ins, written as PNG files by velmarin-textures.

const FONT = '"DejaVu Sans"';
const TEXT_LAYERS = 256; // texts kept drawn, the least recently used given up first
const IMAGE_LAYER_PIXELS = 4 * 1920 * 1080; // scaled textures kept, likewise

export async function loadTextures(base) {
  const index = await (await fetch(`${base}/index.json`)).json();
  const load = (path) => new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(`cannot load ${path}`));
    image.src = `${base}/${path}`;
  });
  const textures = new Map();
  for (const name of index.textures) {
    textures.set(name, await load(`${name}.png`));
  }
  return { textures, unknown: await load('unknown.png'), gameView: await load('game-view.png') };
}

// The texture's box centred on (x, y), mirrored, turned and sized as the item says,
// as the unit square around the origin.
function place(ctx, item, x, y) {
  ctx.translate(x, y);
  ctx.scale(item.width < 0 ? -1 : 1, item.height < 0 ? -1 : 1);
  ctx.rotate(item.turn);
  ctx.scale(Math.abs(item.width), Math.abs(item.height));
}

function rgba(c, alpha = c[3]) {
  return `rgba(${Math.round(c[0] * 255)}, ${Math.round(c[1] * 255)}, ${Math.round(c[2] * 255)}, ${alpha})`;
}

export class Painter {
  constructor(canvas, stock) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.stock = stock;
    this.layerCtx = document.createElement('canvas').getContext('2d'); // measures texts
    this.tinted = new Map();
    this.images = new Map();  // a texture's look and size -> its layer, in order of use
    this.imagePixels = 0;
    this.metrics = new Map(); // em height -> the font's ascent and line height
    this.texts = new Map();   // a text's look -> its layer, in order of use
    this.backdrop = null;     // the game view at the canvas's size
  }

  // The game view, scaled once per canvas size rather than in every frame.
  backdropImage(width, height) {
    if (!this.backdrop || this.backdrop.width !== width || this.backdrop.height !== height) {
      this.backdrop = document.createElement('canvas');
      this.backdrop.width = width;
      this.backdrop.height = height;
      this.backdrop.getContext('2d').drawImage(this.stock.gameView, 0, 0, width, height);
    }
    return this.backdrop;
  }

  fontMetrics(ctx, emHeight) {
    let m = this.metrics.get(emHeight);
    if (!m) {
      const measured = ctx.measureText('Hg');
      m = { ascent: measured.fontBoundingBoxAscent, height: measured.fontBoundingBoxAscent + measured.fontBoundingBoxDescent };
      this.metrics.set(emHeight, m);
    }
    return m;
  }

  // Paints a frame's primitives over the whole canvas, cleared first: the game
  // view is not quite opaque everywhere, and the frame painted before would show
  // through it.
  paint(list) {
    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    for (const item of list) {
      if (item.kind === 'backdrop') {
        ctx.drawImage(this.backdropImage(Math.round(item.width), Math.round(item.height)), 0, 0);
      } else if (item.kind === 'image') {
        this.image(item);
      } else if (item.kind === 'text') {
        this.text(item);
      }
    }
  }

  // The texture, multiplied by the tint's colour (the menu draws white, so mostly none).
  texture(item) {
    const name = `${item.dictionary}/${item.texture}`;
    const plain = this.stock.textures.get(name) ?? this.stock.unknown;
    const [r, g, b] = item.tint;
    if (r === 1 && g === 1 && b === 1) {
      return plain;
    }
    const key = `${name}|${r},${g},${b}`;
    let tinted = this.tinted.get(key);
    if (!tinted) {
      tinted = document.createElement('canvas');
      tinted.width = plain.width;
      tinted.height = plain.height;
      const t = tinted.getContext('2d');
      t.drawImage(plain, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = rgba(item.tint, 1);
      t.fillRect(0, 0, tinted.width, tinted.height);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(plain, 0, 0);
      this.tinted.set(key, tinted);
    }
    return tinted;
  }

  // A texture is scaled once into a layer of its own at its size on the canvas and
  // laid on from there, at the whole pixel nearest its place, a plain copy with the
  // tint's alpha, in every frame it keeps its size: scaling it in every frame took
  // most of a frame's paint. A turned one, or one far larger than the canvas, is
  // drawn straight.
  image(item) {
    const ctx = this.ctx;
    const width = Math.abs(item.width);
    const height = Math.abs(item.height);
    if (item.turn !== 0 || width > 2 * this.canvas.width || height > 2 * this.canvas.height) {
      ctx.save();
      place(ctx, item, item.x, item.y);
      ctx.globalAlpha = item.tint[3];
      ctx.drawImage(this.texture(item), -0.5, -0.5, 1, 1);
      ctx.restore();
      return;
    }
    const key = `${item.dictionary}/${item.texture}|${item.tint.slice(0, 3)}|${item.width}|${item.height}`;
    let layer = this.images.get(key);
    if (layer) {
      this.images.delete(key); // most recently used last
    } else {
      layer = document.createElement('canvas');
      layer.width = Math.max(1, Math.ceil(width));
      layer.height = Math.max(1, Math.ceil(height));
      const target = layer.getContext('2d');
      place(target, item, width / 2, height / 2);
      target.drawImage(this.texture(item), -0.5, -0.5, 1, 1);
      this.imagePixels += layer.width * layer.height;
      for (const [oldest, old] of this.images) {
        if (this.imagePixels <= IMAGE_LAYER_PIXELS) break;
        this.imagePixels -= old.width * old.height;
        this.images.delete(oldest);
      }
    }
    this.images.set(key, layer);
    ctx.globalAlpha = item.tint[3];
    ctx.drawImage(layer, Math.round(item.x - width / 2), Math.round(item.y - height / 2));
    ctx.globalAlpha = 1;
  }

  // Lines break at blanks so that no line is wider than the room (0: no limit);
  // a word longer than the room stands alone.
  static lines(item, width) {
    const words = item.text.split(' ');
    const lines = [];
    let line = null;
    for (const word of words) {
      const longer = line === null ? word : `${line} ${word}`;
      if (line !== null && item.room > 0 && width(longer) > item.room) {
        lines.push(line);
        line = word;
      } else {
        line = longer;
      }
    }
    lines.push(line ?? '');
    return lines;
  }

  // A text is drawn once into a small canvas of its own and laid on from there, at
  // the whole pixel nearest its place, in every frame it looks the same wherever it
  // stands (the menu at rest draws the same texts again and again, and its tab bar
  // slides them while it fades): fading it as one layer, so that shadow and
  // fill do not show through each other, is then a single drawImage with the text's
  // alpha.
  text(item) {
    if (item.emHeight <= 0 || item.emWidth <= 0) {
      return;
    }
    const key = JSON.stringify([item.text, item.emWidth, item.emHeight, item.centre, item.room, item.fill.slice(0, 3),
      item.shadow, item.shadowOffset, item.shadowColour]);
    let layer = this.texts.get(key);
    if (layer) {
      this.texts.delete(key); // most recently used last
    } else {
      layer = this.renderText(item, 0, 0);
      if (this.texts.size >= TEXT_LAYERS) this.texts.delete(this.texts.keys().next().value);
    }
    this.texts.set(key, layer);
    const ctx = this.ctx;
    ctx.globalAlpha = item.fill[3];
    ctx.drawImage(layer.canvas, Math.round(item.x) + layer.x, Math.round(item.y) + layer.y);
    ctx.globalAlpha = 1;
  }

  // The text with its first line's anchor at (x, y) of a canvas just big enough,
  // fully opaque; returns the canvas and where its corner lies from the anchor.
  renderText(item, x, y) {
    const measure = this.layerCtx;
    const squeeze = item.emWidth / item.emHeight; // the horizontal scale narrows or widens the glyphs
    const font = `${item.emHeight}px ${FONT}`;
    measure.font = font;
    const width = (s) => measure.measureText(s).width * squeeze;
    const { ascent, height } = this.fontMetrics(measure, item.emHeight);
    const lines = Painter.lines(item, width);
    const placed = lines.map((line, i) => {
      const w = width(line);
      return { line, left: x - (item.centre ? w / 2 : 0), baseline: y + ascent + i * height, w };
    });
    const margin = height * 0.5 + item.shadowOffset;
    const box = {
      x: Math.floor(Math.min(...placed.map((p) => p.left)) - margin),
      y: Math.floor(y - margin),
    };
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.ceil(Math.max(...placed.map((p) => p.left + p.w)) + margin) - box.x + 2);
    canvas.height = Math.max(1, Math.ceil(y + height * lines.length + margin) - box.y + 2);
    const target = canvas.getContext('2d');
    target.font = font;
    const pass = (offset, draw) => {
      for (const p of placed) {
        target.setTransform(squeeze, 0, 0, 1, p.left + offset - box.x, p.baseline + offset - box.y);
        draw(p.line);
      }
    };
    if (item.shadow) {
      target.fillStyle = rgba(item.shadowColour);
      pass(item.shadowOffset, (line) => target.fillText(line, 0, 0));
    }
    target.fillStyle = rgba(item.fill, 1);
    pass(0, (line) => target.fillText(line, 0, 0));
    return { canvas, x: box.x, y: box.y };
  }
}
