// The player's input as the game's controls: a gamepad through the browser's
// Gamepad API (standard mapping), the keyboard (the game's default keys, and Shift
// for the modifier), the mouse over the game view, and the buttons of the pad
// picture. Each frame it tells what changed as scenario lines (`hold`, `release`,
// `tap`, `axis`), so a session in the page is a scenario like any other.

// The game's default keys, as the control table names them, by KeyboardEvent.code.
const KEY_CODES = {
  'Left Alt': ['AltLeft'],
  'Arrow Up': ['ArrowUp'],
  Space: ['Space'],
};
// Not a game default: the modifier's binding is the mouse wheel, which cannot be held.
export const MODIFIER_KEYS = ['ShiftLeft', 'ShiftRight'];
// The accelerator, which the plug-in does not read but which starts an engine that
// is off (the scenario line `accelerate`): W, or the right trigger.
export const ACCELERATOR_KEYS = ['KeyW'];
const ACCELERATOR_BUTTON = 7;
const MODIFIER_CONTROL = 99;
const DEAD_ZONE = 0.15; // a stick this near the centre is at rest (127)
const PRESS = 0.5;      // past this a stick direction counts as pressed

function codesOf(keyboard) {
  if (KEY_CODES[keyboard]) {
    return KEY_CODES[keyboard];
  }
  return /^[A-Z]$/.test(keyboard) ? [`Key${keyboard}`] : [];
}

// A stick direction's control value: 127 at rest, up to 254 all the way over.
function directionValue(amount) {
  const past = Math.max(0, amount);
  return past < DEAD_ZONE ? 127 : 127 + Math.round(Math.min(1, past) * 127);
}

export class Input {
  constructor(table, { gamepads = () => navigator.getGamepads() } = {}) {
    this.table = table;
    this.gamepads = gamepads;
    this.keysDown = new Set();
    this.pointerHeld = new Set(); // controls held on the pad picture
    this.mouseHeld = new Set();
    this.pressedSince = new Set(); // went down since the last frame (a press between two frames is a tap)
    this.down = new Set();         // as the game saw them in the last frame
    this.values = new Map();
    this.accelerating = false;     // as the game saw it in the last frame
    this.keyControls = new Map();
    for (const row of table) {
      for (const code of codesOf(row.keyboard)) {
        this.keyControls.set(code, [...(this.keyControls.get(code) ?? []), row.control]);
      }
    }
    for (const code of MODIFIER_KEYS) {
      this.keyControls.set(code, [MODIFIER_CONTROL]);
    }
  }

  // Key codes this input takes (the page keeps them from scrolling the page).
  takes(code) { return this.keyControls.has(code) || ACCELERATOR_KEYS.includes(code); }

  keyDown(code) {
    if (!this.keysDown.has(code)) {
      this.keysDown.add(code);
      for (const control of this.keyControls.get(code) ?? []) this.pressedSince.add(control);
    }
  }

  keyUp(code) { this.keysDown.delete(code); }
  releaseAllKeys() { this.keysDown.clear(); this.mouseHeld.clear(); this.pointerHeld.clear(); }

  hold(control, source = this.pointerHeld) {
    source.add(control);
    this.pressedSince.add(control);
  }

  release(control, source = this.pointerHeld) { source.delete(control); }
  tapMouse(control) { this.pressedSince.add(control); }

  pad() {
    for (const pad of this.gamepads() ?? []) {
      if (pad && pad.connected !== false && pad.mapping === 'standard') {
        return pad;
      }
    }
    return null;
  }

  // Every control's state now: down, and its value (127 at rest).
  read() {
    const pad = this.pad();
    const down = new Set();
    const values = new Map();
    for (const row of this.table) {
      let pressed = false;
      let value = 127;
      if (pad) {
        if (row.padKind === 'button') {
          pressed = Boolean(pad.buttons[row.padIndex]?.pressed);
        } else {
          // A pad may report NaN (or nothing) for an axis it lost: the stick is at rest.
          const reading = pad.axes[row.padIndex];
          const axis = Number.isFinite(reading) ? reading : 0;
          // 63 steers left, 64 right: each reads its own half of the stick's travel.
          const toward = row.padKind === 'axis-negative' || (row.padKind === 'axis-whole' && row.control === 63)
            ? -axis : axis;
          value = directionValue(toward);
          pressed = toward > PRESS;
        }
      }
      for (const code of codesOf(row.keyboard)) {
        if (this.keysDown.has(code)) {
          pressed = true;
          if (row.padKind !== 'button') value = 254;
        }
      }
      if (this.pointerHeld.has(row.control) || this.mouseHeld.has(row.control)) {
        pressed = true;
        if (row.padKind !== 'button') value = 254;
      }
      if (row.control === MODIFIER_CONTROL && MODIFIER_KEYS.some((code) => this.keysDown.has(code))) {
        pressed = true;
      }
      if (pressed) down.add(row.control);
      values.set(row.control, value);
    }
    return { down, values, pad };
  }

  // The scenario lines that bring the game's controls to the state of the input.
  frameLines() {
    const { down, values, pad } = this.read();
    const lines = [];
    const accelerating = ACCELERATOR_KEYS.some((code) => this.keysDown.has(code)) ||
      Boolean(pad?.buttons[ACCELERATOR_BUTTON]?.pressed);
    if (accelerating !== this.accelerating) lines.push(accelerating ? 'accelerate' : 'accelerate off');
    this.accelerating = accelerating;
    for (const control of down) {
      if (!this.down.has(control)) lines.push(`hold ${control}`);
    }
    for (const control of this.down) {
      if (!down.has(control)) lines.push(`release ${control}`);
    }
    for (const control of this.pressedSince) {
      // Pressed and let go again between two frames: the game sees one frame of it.
      if (!down.has(control) && !this.down.has(control)) lines.push(`tap ${control}`);
    }
    for (const [control, value] of values) {
      if ((this.values.get(control) ?? 127) !== value) lines.push(`axis ${control} ${value}`);
    }
    this.pressedSince.clear();
    this.down = down;
    this.values = values;
    return lines;
  }

  // Forgets what the game saw: a fresh start of the game sees every control up.
  reset() {
    this.down = new Set();
    this.values = new Map();
    this.accelerating = false;
    this.pressedSince.clear();
  }
}
