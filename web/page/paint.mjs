// Paints a frame's paint primitives on a canvas, as the PNG pictures paint them
// with cairo: the module lays them out (sizes in pixels of this canvas, the em
// square, the wrap room, edge and shadow), this file only draws them. Textures
// are the pictures' own stand-ins, written as PNG files by velmarin-textures.

const FONT = '"DejaVu Sans"';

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

function rgba(c, alpha = c[3]) {
  return `rgba(${Math.round(c[0] * 255)}, ${Math.round(c[1] * 255)}, ${Math.round(c[2] * 255)}, ${alpha})`;
}

export class Painter {
  constructor(canvas, stock) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.stock = stock;
    this.layer = document.createElement('canvas'); // a text faded as one piece
    this.layerCtx = this.layer.getContext('2d');
    this.tinted = new Map();
    this.metrics = new Map(); // em height -> the font's ascent and line height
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

  paint(list) {
    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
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

  image(item) {
    const ctx = this.ctx;
    ctx.save();
    ctx.translate(item.x, item.y);
    ctx.scale(item.width < 0 ? -1 : 1, item.height < 0 ? -1 : 1);
    ctx.rotate(item.turn);
    ctx.scale(Math.abs(item.width), Math.abs(item.height));
    ctx.globalAlpha = item.tint[3];
    ctx.drawImage(this.texture(item), -0.5, -0.5, 1, 1);
    ctx.restore();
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

  text(item) {
    if (item.emHeight <= 0 || item.emWidth <= 0) {
      return;
    }
    const ctx = this.ctx;
    const squeeze = item.emWidth / item.emHeight; // the horizontal scale narrows or widens the glyphs
    const font = `${item.emHeight}px ${FONT}`;
    ctx.font = font;
    const width = (s) => ctx.measureText(s).width * squeeze;
    const { ascent, height } = this.fontMetrics(ctx, item.emHeight);
    const lines = Painter.lines(item, width);
    const placed = lines.map((line, i) => {
      const w = width(line);
      return { line, left: item.x - (item.centre ? w / 2 : 0), baseline: item.y + ascent + i * height, w };
    });

    // Faded as one layer, so that shadow, edge and fill do not show through each
    // other: drawn on a small canvas the size of the text's box, then laid on.
    const faded = item.fill[3] < 1;
    const margin = height * 0.5 + item.shadowOffset + item.edgeWidth;
    const box = {
      x: Math.floor(Math.min(...placed.map((p) => p.left)) - margin),
      y: Math.floor(item.y - margin),
      w: Math.ceil(Math.max(...placed.map((p) => p.w)) + 2 * margin) + 2,
      h: Math.ceil(height * lines.length + 2 * margin) + 2,
    };
    let target = ctx;
    let dx = 0;
    let dy = 0;
    if (faded) {
      if (this.layer.width < box.w || this.layer.height < box.h) {
        this.layer.width = Math.max(this.layer.width, box.w);
        this.layer.height = Math.max(this.layer.height, box.h);
      }
      target = this.layerCtx;
      target.setTransform(1, 0, 0, 1, 0, 0);
      target.clearRect(0, 0, box.w, box.h);
      target.font = font;
      dx = -box.x;
      dy = -box.y;
    }
    const pass = (offset, draw) => {
      for (const p of placed) {
        target.setTransform(squeeze, 0, 0, 1, p.left + offset + dx, p.baseline + offset + dy);
        draw(p.line);
      }
    };
    if (item.shadow) {
      target.fillStyle = rgba(item.shadowColour);
      pass(item.shadowOffset, (line) => target.fillText(line, 0, 0));
    }
    if (item.edgeWidth > 0) {
      target.lineWidth = item.edgeWidth / squeeze;
      target.lineJoin = 'round';
      target.strokeStyle = rgba(item.edge);
      pass(0, (line) => target.strokeText(line, 0, 0));
    }
    target.fillStyle = rgba(item.fill, 1);
    pass(0, (line) => target.fillText(line, 0, 0));
    target.setTransform(1, 0, 0, 1, 0, 0);
    if (faded) {
      ctx.globalAlpha = item.fill[3];
      ctx.drawImage(this.layer, 0, 0, box.w, box.h, box.x, box.y, box.w, box.h);
      ctx.globalAlpha = 1;
    }
  }
}
