// A picture of a gamepad in the standard layout whose buttons light while the
// game sees their control held, whichever way it came (pad, keyboard, mouse or a
// click on the picture). Clicking a button holds its control until the mouse
// button goes up.

const SVG = 'http://www.w3.org/2000/svg';

// Where each standard-mapping button sits on the picture (viewBox 0 0 380 230).
const BUTTONS = {
  0: { x: 290, y: 120, r: 13, label: 'A' },
  1: { x: 316, y: 94, r: 13, label: 'B' },
  2: { x: 264, y: 94, r: 13, label: 'X' },
  3: { x: 290, y: 68, r: 13, label: 'Y' },
  4: { x: 90, y: 22, w: 70, h: 16, label: 'LB' },
  5: { x: 290, y: 22, w: 70, h: 16, label: 'RB' },
  8: { x: 160, y: 94, r: 9, label: 'Back' },
  9: { x: 220, y: 94, r: 9, label: 'Start' },
  10: { x: 90, y: 94, r: 22, label: 'L3' },
  11: { x: 240, y: 165, r: 22, label: 'R3' },
  12: { x: 140, y: 145, w: 18, h: 18, label: '▲' },
  13: { x: 140, y: 185, w: 18, h: 18, label: '▼' },
  14: { x: 120, y: 165, w: 18, h: 18, label: '◀' },
  15: { x: 160, y: 165, w: 18, h: 18, label: '▶' },
};
// Stick directions: axis index and sign, drawn as small arrows around the stick.
const STICK_CENTRES = { 0: { x: 90, y: 94 }, 2: { x: 240, y: 165 } };

function element(name, attributes) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  return e;
}

// The table's rows by the part of the pad that works them: a button, or one
// direction of a stick.
function rowsByPart(table) {
  const rows = new Map();
  for (const row of table) {
    const key = row.padKind === 'button' ? `b${row.padIndex}` : `a${row.padIndex}${row.padKind}${row.control}`;
    rows.set(key, [...(rows.get(key) ?? []), row]);
  }
  return rows;
}

// The shape of the part that works ROW, with its label and where the label goes;
// null for a button the picture does not have.
function partShape(row) {
  if (row.padKind === 'button') {
    const b = BUTTONS[row.padIndex];
    if (!b) return null;
    const { x, y } = b;
    const shape = b.r
      ? element('circle', { cx: x, cy: y, r: b.r })
      : element('rect', { x: x - b.w / 2, y: y - b.h / 2, width: b.w, height: b.h, rx: 3 });
    return { shape, label: b.label, x, y };
  }
  const axis = row.padIndex;
  const centre = STICK_CENTRES[axis - (axis % 2)];
  const vertical = axis % 2 === 1;
  const negative = row.padKind === 'axis-negative' || (row.padKind === 'axis-whole' && row.control === 63);
  const d = negative ? -34 : 34;
  const x = centre.x + (vertical ? 0 : d);
  const y = centre.y + (vertical ? d : 0);
  const shape = element('circle', { cx: x, cy: y, r: 8 });
  const label = vertical ? (negative ? '↑' : '↓') : negative ? '←' : '→';
  return { shape, label, x, y };
}

export class Pad {
  constructor(container, table, input) {
    this.parts = new Map(); // control -> [svg elements]
    const svg = element('svg', { viewBox: '0 0 380 230', role: 'img' });
    svg.append(element('path', {
      d: 'M60 40 Q190 20 320 40 Q372 60 366 150 Q360 222 312 220 Q276 218 250 190 L130 190 Q104 218 68 220 Q20 222 14 150 Q8 60 60 40 Z',
      fill: '#191d26', stroke: '#3a4150',
    }));
    for (const group of rowsByPart(table).values()) this.addPart(svg, group, input);
    container.append(svg);
  }

  // The part that works GROUP's controls: its shape, titled with them, lit for
  // any of them, and holding them all while pressed.
  addPart(svg, group, input) {
    const part = partShape(group[0]);
    if (part === null) return;
    const { shape, label, x, y } = part;
    shape.classList.add('button');
    const title = element('title', {});
    title.textContent = group
      .map((r) => `${r.control}: ${r.padButton}${r.keyboard ? `, key ${r.keyboard}` : ''} (${r.action})`)
      .join('\n');
    shape.append(title);
    const text = element('text', { x, y: y + 3 });
    text.textContent = label;
    svg.append(shape, text);
    for (const r of group) {
      this.parts.set(r.control, [...(this.parts.get(r.control) ?? []), shape]);
      shape.dataset.controls = `${shape.dataset.controls ?? ''} ${r.control}`.trim();
    }
    shape.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      for (const r of group) input.hold(r.control);
      const up = () => {
        for (const r of group) input.release(r.control);
        window.removeEventListener('pointerup', up);
      };
      window.addEventListener('pointerup', up);
    });
  }

  // Lights the buttons of the controls the game sees held.
  show(down) {
    for (const [control, shapes] of this.parts) {
      for (const shape of shapes) shape.classList.toggle('held', down.has(control));
    }
    // A shape shared by two controls stays lit while either is held.
    for (const [control, shapes] of this.parts) {
      if (down.has(control)) for (const shape of shapes) shape.classList.add('held');
    }
  }
}
