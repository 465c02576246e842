// A trace file indexed by frame without holding it: the file is read in slices,
// each line's frame and native read from its bytes, and only the byte range of
// each frame kept, with the few calls that change what the viewer shows around a
// frame (the car, the feed, the textures loaded, getting in and out). A frame's
// calls are read again from the file when it is shown.

const SLICE = 16 * 1024 * 1024;
const CACHE_BYTES = 16 * 1024 * 1024; // frames' lines kept at hand
const FRAME_PREFIX = '{"frame":';
const NATIVE_PREFIX = ',"native":"';

// A source of bytes: a File or Blob, or a URL the server hands out in ranges.
export function blobSource(blob, name = blob.name ?? 'trace') {
  return {
    name,
    size: blob.size,
    // A slice cannot be called off; a read asked to stop is not begun.
    async read(start, end, signal) {
      signal?.throwIfAborted();
      return new Uint8Array(await blob.slice(start, end).arrayBuffer());
    },
  };
}

export async function urlSource(url, name = url) {
  const head = await fetch(url, { method: 'HEAD' });
  if (!head.ok) throw new Error(`${url}: ${head.status}`);
  const size = Number(head.headers.get('Content-Length'));
  return {
    name,
    size,
    async read(start, end, signal) {
      if (end <= start) return new Uint8Array(0);
      const response = await fetch(url, { headers: { Range: `bytes=${start}-${end - 1}` }, signal });
      if (response.status !== 206) throw new Error(`${url}: no range (${response.status})`);
      return new Uint8Array(await response.arrayBuffer());
    },
  };
}

// The calls the index keeps whole (parsed), by native: they change the car, the
// feed, the textures, or mark the timeline.
const KEPT = new Set([
  'GetVehiclePedIsUsing', 'PostNotification', 'BeginNotification', 'RemoveNotification',
  'SetVehicleDoorOpen', 'SetVehicleDoorShut', 'SetVehicleDoorsShut', 'RollDownWindow', 'RollUpWindow',
  'RollDownWindows', 'SetVehicleIndicatorLights', 'SetVehicleInteriorLight', 'SetVehicleEngineOn',
  'SetVehicleBrakeLights', 'SetVehicleNeonLightEnabled', 'SetVehicleSiren', 'SetVehicleSearchlight',
  'SetTimeScale', 'SkipRadioForward', 'HasStreamedTextureDictLoaded', 'ReleaseStreamedTextureDict',
]);

// Of those, the ones whose call sets one thing to what its arguments and result
// say, whichever call came before: a call the same as the last one of its native
// changes nothing (the engine kept on, the brake lights held in every frame).
const SETTERS = new Set([
  'GetVehiclePedIsUsing', 'SetVehicleInteriorLight', 'SetVehicleEngineOn', 'SetVehicleBrakeLights',
  'SetVehicleSiren', 'SetVehicleSearchlight', 'SetTimeScale',
]);

const nameKey = (length, first, last) => length * 65536 + first * 256 + last;
const keyOf = (name) => nameKey(name.length, name.charCodeAt(0), name.charCodeAt(name.length - 1));
const KEPT_KEYS = new Set([...KEPT].map(keyOf));
const SPRITE_KEY = keyOf('DrawSprite');

class Growing {
  constructor(Type) { this.Type = Type; this.data = new Type(1024); this.length = 0; }
  push(value) {
    if (this.length === this.data.length) {
      const bigger = new this.Type(this.data.length * 2);
      bigger.set(this.data);
      this.data = bigger;
    }
    this.data[this.length++] = value;
  }
  view() { return this.data.subarray(0, this.length); }
}

const decoder = new TextDecoder();
const BYTES = (text) => new TextEncoder().encode(text);
const FRAME_BYTES = BYTES(FRAME_PREFIX);
const NATIVE_BYTES = BYTES(NATIVE_PREFIX);

function startsWith(bytes, at, prefix) {
  if (at + prefix.length > bytes.length) return false;
  for (let i = 0; i < prefix.length; i += 1) if (bytes[at + i] !== prefix[i]) return false;
  return true;
}

// The index as it is built, line by line: each frame's byte range, call and
// sprite counts, and the calls kept whole.
class Indexing {
  constructor() {
    this.frames = new Growing(Int32Array);
    this.starts = new Growing(Float64Array);
    this.ends = new Growing(Float64Array);
    this.calls = new Growing(Int32Array);
    this.sprites = new Growing(Int32Array);
    this.kept = []; // {frame, call (index in the frame), native, args, result}
    this.unread = 0;
    this.current = null; // the frame being read: {frame, start, calls, sprites}
    this.afterNotification = false; // the line before began a notification: this one is its text
    this.lastSet = new Map(); // a setter's last kept call, from its hash on
  }

  endFrame(end) {
    const { current } = this;
    if (current === null) return;
    this.frames.push(current.frame);
    this.starts.push(current.start);
    this.ends.push(end);
    this.calls.push(current.calls);
    this.sprites.push(current.sprites);
  }

  // The line from FROM to TO of BYTES, which starts at OFFSET in the file.
  line(bytes, from, to, offset) {
    if (to === from) return;
    if (!startsWith(bytes, from, FRAME_BYTES)) { this.unread += 1; return; }
    let at = from + FRAME_BYTES.length;
    let frame = 0;
    let negative = false;
    if (bytes[at] === 45) { negative = true; at += 1; }
    while (bytes[at] >= 48 && bytes[at] <= 57) { frame = frame * 10 + bytes[at] - 48; at += 1; }
    if (negative) frame = -frame;
    if (!startsWith(bytes, at, NATIVE_BYTES)) { this.unread += 1; return; }
    at += NATIVE_BYTES.length;
    let nameEnd = at;
    while (nameEnd < to && bytes[nameEnd] !== 34) nameEnd += 1;
    if (this.current === null || this.current.frame !== frame) {
      this.endFrame(offset);
      this.current = { frame, start: offset, calls: 0, sprites: 0 };
    }
    this.call(bytes, from, to, at, nameEnd, frame);
    this.current.calls += 1;
  }

  // A call of the current frame, its native's name from AT to NAME_END. DrawSprite
  // is counted; a name is decoded only when its length and ends are those of a
  // kept native (or of the text of a notification being built).
  call(bytes, from, to, at, nameEnd, frame) {
    const key = nameKey(nameEnd - at, bytes[at], bytes[nameEnd - 1]);
    if (key === SPRITE_KEY && bytes[at + 4] === 83) {
      this.current.sprites += 1;
      this.afterNotification = false;
    } else if (KEPT_KEYS.has(key) || this.afterNotification) {
      const native = decoder.decode(bytes.subarray(at, nameEnd));
      const wanted = KEPT.has(native) || (this.afterNotification && native === 'AddTextComponentString');
      this.afterNotification = native === 'BeginNotification';
      if (wanted && this.changes(native, bytes, nameEnd, to)) {
        this.keep(bytes.subarray(from, to), native, frame);
      }
    }
  }

  // Whether a kept call is worth keeping: the same call of a setter again (its line
  // the same from NAME_END to TO) sets what it set.
  changes(native, bytes, nameEnd, to) {
    if (!SETTERS.has(native)) return true;
    const text = decoder.decode(bytes.subarray(nameEnd, to));
    if (this.lastSet.get(native) === text) return false;
    this.lastSet.set(native, text);
    return true;
  }

  keep(line, native, frame) {
    try {
      const call = JSON.parse(decoder.decode(line));
      this.kept.push({ frame, call: this.current.calls, native, args: call.args, result: call.result });
    } catch {
      this.unread += 1;
    }
  }

  columns() {
    return {
      frames: this.frames.view(), starts: this.starts.view(), ends: this.ends.view(),
      calls: this.calls.view(), sprites: this.sprites.view(),
    };
  }
}

// Hands each line of the source to `line(bytes, from, to, offset)`, reading it in
// slices, a line cut by a slice's end carried over to the next; `progress(bytesRead)`
// after each slice.
async function readLines(source, line, progress) {
  let carry = new Uint8Array(0); // the unfinished line of the slice before
  let carryStart = 0;
  for (let position = 0; position < source.size; position += SLICE) {
    const slice = await source.read(position, Math.min(source.size, position + SLICE));
    let bytes = slice;
    let base = position;
    if (carry.length > 0) {
      bytes = new Uint8Array(carry.length + slice.length);
      bytes.set(carry);
      bytes.set(slice, carry.length);
      base = carryStart;
    }
    let from = 0;
    for (let i = bytes.indexOf(10); i !== -1; i = bytes.indexOf(10, from)) {
      line(bytes, from, i, base + from);
      from = i + 1;
    }
    carry = bytes.slice(from);
    carryStart = base + from;
    progress(Math.min(source.size, position + SLICE));
  }
  if (carry.length > 0) line(carry, 0, carry.length, carryStart);
}

// Indexes the source; `progress(bytesRead)` after each slice.
export async function indexTrace(source, progress = () => {}) {
  const indexing = new Indexing();
  await readLines(source, (bytes, from, to, offset) => indexing.line(bytes, from, to, offset), progress);
  indexing.endFrame(source.size);
  return new TraceIndex(source, indexing.columns(), indexing.kept, indexing.unread);
}

const DOOR_NAMES = ['front left', 'front right', 'rear left', 'rear right', 'hood', 'trunk', 'back', 'back 2'];

export class TraceIndex {
  constructor(source, columns, kept, unread) {
    this.source = source;
    Object.assign(this, columns);
    this.kept = kept;
    this.unreadLines = unread;
    this.marks = this.findMarks();
    this.keepCheckpoints();
    this.cache = new Map(); // frame position -> its lines, the most recently used last
    this.cacheBytes = 0;
    this.reading = null; // the frames read ahead now: {first, last, stop, done}
  }

  get count() { return this.frames.length; }

  // The position of the frame numbered `frame`, or of the last one before it.
  at(frame) {
    let low = 0;
    let high = this.frames.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (this.frames[mid] <= frame) low = mid; else high = mid - 1;
    }
    return low;
  }

  // The frame's lines, read from the source. A frame at hand (read with its
  // neighbours) comes from memory; one being read with its neighbours is waited
  // for; any other (a jump) is read alone, at once: the neighbours being read for
  // another frame are given up (`readAhead` reads them later, once it is shown).
  async lines(position) {
    const text = this.cache.get(position);
    if (text !== undefined) {
      this.cache.delete(position); // the most recently used last
      this.cache.set(position, text);
      return text;
    }
    const reading = this.reading;
    if (reading !== null && reading.first <= position && position <= reading.last) {
      await reading.done;
      const read = this.cache.get(position);
      if (read !== undefined) return read;
    } else {
      this.stopReadingAhead();
    }
    const bytes = await this.source.read(this.starts[position], this.ends[position]);
    const own = decoder.decode(bytes);
    this.remember(position, own);
    return own;
  }

  // Reads the frames around `position` that are not at hand yet, unless that is
  // being done (some 400 kB, more of them ahead than behind): stepping on finds
  // them at hand, and a ranged read from a server costs more than a frame's bytes.
  // While the frames 8 ahead and 2 behind are at hand it reads nothing; then the
  // next stretch that is not, ahead (or behind, stepping back), in one go.
  readAhead(position) {
    const ahead = this.cache.has(Math.min(this.count - 1, position + 8)) && this.cache.has(position);
    if (ahead && this.cache.has(Math.max(0, position - 2))) return;
    const room = 400 * 1024;
    let first = position;
    let last = position;
    if (ahead) { // what is missing is behind: the stretch up to its nearest frame
      while (last > 0 && this.cache.has(last)) last -= 1;
      first = last;
      while (first > 0 && last - first < 16 && this.ends[last] - this.starts[first - 1] <= room / 4) first -= 1;
    } else {
      while (first > 0 && position - first < 16 && this.ends[position] - this.starts[first - 1] <= room / 4) first -= 1;
      while (first < position && this.cache.has(first)) first += 1;
      while (first + 1 < this.count && first - position < 64 && this.cache.has(first)) first += 1;
      last = first;
      while (last + 1 < this.count && last - position < 64 && this.ends[last + 1] - this.starts[first] <= room) last += 1;
    }
    while (first < last && this.cache.has(first)) first += 1;
    while (last > first && this.cache.has(last)) last -= 1;
    const reading = this.reading;
    if (this.cache.has(first) && first === last) return;
    if (reading !== null && reading.first <= last && first <= reading.last) return; // reading on already
    this.stopReadingAhead();
    const stop = new AbortController();
    const done = this.source.read(this.starts[first], this.ends[last], stop.signal).then((bytes) => {
      for (let p = first; p <= last; p += 1) {
        if (!this.cache.has(p)) {
          this.remember(p, decoder.decode(bytes.subarray(this.starts[p] - this.starts[first], this.ends[p] - this.starts[first])));
        }
      }
    }).catch(() => {}).finally(() => { if (this.reading?.stop === stop) this.reading = null; });
    this.reading = { first, last, stop, done };
  }

  stopReadingAhead() {
    this.reading?.stop.abort();
    this.reading = null;
  }

  // Keeps a frame's lines, giving up the least recently used beyond CACHE_BYTES.
  remember(position, text) {
    const had = this.cache.get(position);
    if (had !== undefined) this.cacheBytes -= had.length;
    this.cache.delete(position);
    this.cache.set(position, text);
    this.cacheBytes += text.length;
    while (this.cacheBytes > CACHE_BYTES && this.cache.size > 1) {
      const [oldest, lines] = this.cache.entries().next().value;
      this.cache.delete(oldest);
      this.cacheBytes -= lines.length;
    }
  }

  // Where something happens: notifications, the menu opening and closing, doors
  // and windows moving, getting in and out, by frame position.
  findMarks() {
    const marks = [];
    const position = (frame) => this.at(frame);
    let inVehicle = null;
    for (const k of this.kept) {
      if (k.native === 'PostNotification') {
        marks.push({ position: position(k.frame), kind: 'notification', text: 'notification posted' });
      } else if (/Door|Window/.test(k.native)) {
        marks.push({ position: position(k.frame), kind: 'door', text: k.native });
      } else if (k.native === 'GetVehiclePedIsUsing') {
        const now = k.result !== 0;
        if (inVehicle !== null && now !== inVehicle) {
          marks.push({ position: position(k.frame), kind: 'seat', text: now ? 'gets in' : 'gets out' });
        }
        inVehicle = now;
      }
    }
    for (let i = 0; i < this.count; i += 1) {
      const drawn = this.sprites[i] > 0;
      const before = i > 0 && this.sprites[i - 1] > 0;
      if (drawn !== before && (i > 0 || drawn)) {
        marks.push({ position: i, kind: 'menu', text: drawn ? 'menu shown' : 'menu gone' });
      }
    }
    // One mark per frame and kind.
    const seen = new Set();
    return marks.sort((a, b) => a.position - b.position).filter((m) => {
      const key = `${m.position} ${m.kind}`;
      if (seen.has(key)) return false;
      seen.add(key);
      return true;
    });
  }

  // What the trace tells of the car, the feed and the textures when the frame at
  // `position` began (`ended`: when it ended): the kept calls before then played
  // from the nearest state kept on the way (every CHECKPOINT calls).
  stateAt(position, ended = false) {
    const limit = this.frames[position];
    // The calls up to the first one past the limit (a trace's frames only grow;
    // one whose frames went back stops where the first call past it stands).
    let low = 0;
    let high = this.kept.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      const past = ended ? this.keptReach[mid] > limit : this.keptReach[mid] >= limit;
      if (past) high = mid; else low = mid + 1;
    }
    const from = Math.floor(low / CHECKPOINT);
    const state = copyState(this.checkpoints[from]);
    for (let i = from * CHECKPOINT; i < low; i += 1) applyCall(state, this.kept[i]);
    return state;
  }

  // The state before every CHECKPOINT-th kept call, and the highest frame of the
  // kept calls up to each.
  keepCheckpoints() {
    this.keptReach = new Float64Array(this.kept.length);
    this.checkpoints = [];
    const state = freshState();
    let reach = -Infinity;
    this.kept.forEach((k, i) => {
      if (i % CHECKPOINT === 0) this.checkpoints.push(copyState(state));
      applyCall(state, k);
      reach = Math.max(reach, k.frame);
      this.keptReach[i] = reach;
    });
    if (this.kept.length % CHECKPOINT === 0) this.checkpoints.push(copyState(state));
  }
}

const CHECKPOINT = 256;

function freshState() {
  const car = { doors: DOOR_NAMES.map(() => 'shut'), windowsDown: [false, false, false, false], neon: [false, false, false, false] };
  return { vehicle: 0, car, feed: [], loaded: new Set(), timeScale: 1, radioSkips: 0, building: false, pendingText: null };
}

function copyState(state) {
  const c = state.car;
  return {
    ...state,
    car: { ...c, doors: [...c.doors], windowsDown: [...c.windowsDown], neon: [...c.neon] },
    feed: [...state.feed],
    loaded: new Set(state.loaded),
  };
}

// A kept call's change to the state.
function applyCall(state, k) {
  const car = state.car;
  const [handle, a, b] = k.args;
  switch (k.native) {
    case 'GetVehiclePedIsUsing': state.vehicle = k.result; break;
    case 'BeginNotification': state.building = true; state.pendingText = null; break;
    case 'AddTextComponentString': if (state.building) state.pendingText = handle; break;
    case 'PostNotification':
      if (state.building) state.feed.push({ handle: k.result, text: state.pendingText ?? '', posted: k.frame });
      state.building = false;
      break;
    case 'RemoveNotification': state.feed = state.feed.filter((n) => n.handle !== handle); break;
    case 'SetVehicleDoorOpen': car.doors[a] = b ? 'loose' : 'open'; break;
    case 'SetVehicleDoorShut': car.doors[a] = 'shut'; break;
    case 'SetVehicleDoorsShut': car.doors.fill('shut'); break;
    case 'RollDownWindow': car.windowsDown[a] = true; break;
    case 'RollUpWindow': car.windowsDown[a] = false; break;
    case 'RollDownWindows': car.windowsDown.fill(true); break;
    case 'SetVehicleIndicatorLights': car[a === 0 ? 'rightIndicator' : 'leftIndicator'] = Boolean(b); break;
    case 'SetVehicleInteriorLight': car.interiorLight = Boolean(a); break;
    case 'SetVehicleEngineOn': car.engine = Boolean(a); break;
    case 'SetVehicleBrakeLights': car.brakeLights = Boolean(a); break;
    case 'SetVehicleNeonLightEnabled': car.neon[a] = Boolean(b); break;
    case 'SetVehicleSiren': car.siren = Boolean(a); break;
    case 'SetVehicleSearchlight': car.searchLight = Boolean(a); break;
    case 'SetTimeScale': state.timeScale = handle; break;
    case 'SkipRadioForward': state.radioSkips += 1; break;
    case 'HasStreamedTextureDictLoaded': if (k.result === 1) state.loaded.add(handle); break;
    case 'ReleaseStreamedTextureDict': state.loaded.delete(handle); break;
    default: break;
  }
}
