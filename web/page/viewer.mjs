// The trace viewer: a recorded run frame by frame. A trace is indexed by frame
// (trace-index.mjs) and each frame shown is read again from the file: its draw
// calls painted on the canvas by the module (ViewerFrame: the calls drawn again as
// the game drew them, laid out as the playground's paint primitives), its calls
// listed as the plug-in made them, and the car, the feed and the story as they
// stood. A scenario is played in the module first and its trace viewed. Given a
// second run, the viewer finds the first frame and call where the two part, goes
// there, and shows the other run's view, its calls and the pixels that differ
// beside the first's, the differing calls marked in both lists.
// window.viewer holds what the tests use.
import { Painter, loadTextures } from './paint.mjs';
import { blobSource, indexTrace, urlSource } from './trace-index.mjs';

const $ = (id) => document.getElementById(id);
const KIND_COLOURS = { notification: '#f0c24a', menu: '#4aa3f0', tab: '#c07af0', door: '#e0604a', seat: '#7ad07a' };

const wasm = WebAssembly.compileStreaming(fetch('velmarin-playground.wasm'));
const { default: createVelmarin } = await import('./velmarin-playground.mjs');

// `onOutput(kind, bytes)`: a scenario's trace (0) and story (1) as they are written.
async function newModule(onOutput = () => {}) {
  const compiled = await wasm;
  return createVelmarin({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    onOutput,
  });
}

const module = await newModule();
const viewerFrame = module.cwrap('ViewerFrame', 'string', ['string', 'string', 'number', 'number']);
const canvas = $('view');
const stock = await loadTextures('textures');
await document.fonts.load('20px "DejaVu Sans"');
const painter = new Painter(canvas, stock);

const view = { index: null, story: [], storyFrames: new Int32Array(0), storySorted: new Int32Array(0), storyShown: -1, position: 0, shown: -1, showing: null, other: null, difference: null };

// Plays a scenario (its bytes) in a fresh instance of the module: its trace, as a
// blob, and its story's lines.
async function playScenario(bytes, name) {
  const parts = [[], []];
  const m = await newModule((kind, view) => parts[kind].push(new Blob([view])));
  const at = m._malloc(Math.max(1, bytes.length));
  m.HEAPU8.set(bytes, at);
  m.ccall('PlaygroundStart', 'number', ['number', 'number', 'number'], [0, -1, 1]);
  m.ccall('PlaygroundExecute', null, ['number', 'number', 'string'], [at, bytes.length, name]);
  m._free(at);
  const state = JSON.parse(m.ccall('PlaygroundState', 'string', ['number', 'number', 'number'], [16, 9, 0]));
  return {
    trace: new Blob(parts[0]),
    story: (await new Blob(parts[1]).text()).split('\n').filter((l) => l !== ''),
    verdict: state.error ? `stopped: ${state.error}` : `${state.frame} frames`,
  };
}

// A frame's draw calls painted on `target` at its size; the frame's lines and the
// module's reply.
async function frameOn(index, position, target) {
  const lines = await index.lines(position);
  const loaded = [...index.stateAt(position).loaded].join('\n');
  const reply = JSON.parse(viewerFrame(lines, loaded, target.width, target.height));
  return { lines, reply };
}

// The canvas in device pixels at its size on the page, which is measured when it
// changes (a ResizeObserver, below): measuring it here would lay the page out again.
function fitCanvas() {
  view.canvasWidth ??= canvas.getBoundingClientRect().width;
  const width = Math.max(320, Math.round(view.canvasWidth * (window.devicePixelRatio || 1)));
  const height = Math.round((width * 9) / 16);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
}

// The calls as the plug-in makes them: a text with its style (SetText... to
// DrawTextAt), a notification (BeginNotification to PostNotification), a sprite,
// any other call on its own. Each group knows the number of its first call.
export function groupCalls(lines) {
  const calls = lines.split('\n').filter((line) => line !== '').map((line) => {
    try { return JSON.parse(line); } catch { return { native: '(unreadable)', args: [line], result: null }; }
  });
  const groups = [];
  let open = null;
  calls.forEach((call, number) => {
    const styling = call.native.startsWith('SetText') || call.native === 'BeginTextEntry';
    if (open === null && (styling || call.native === 'BeginNotification')) {
      open = { first: number, calls: [], kind: call.native === 'BeginNotification' ? 'notification' : 'text' };
    }
    if (open !== null) {
      open.calls.push(call);
      if (call.native === 'AddTextComponentString') open.text = call.args[0];
      if (call.native === 'DrawTextAt' || call.native === 'PostNotification') {
        groups.push(open);
        open = null;
      }
      return;
    }
    groups.push({ first: number, calls: [call], kind: call.native === 'DrawSprite' ? 'sprite' : 'call' });
  });
  if (open !== null) groups.push(open);
  return groups;
}

const callText = (call) => `${call.native}(${call.args.map((a) => JSON.stringify(a)).join(', ')})` +
  (call.result === null ? '' : ` -> ${call.result}`);

function groupTitle(group) {
  const c = group.calls;
  if (group.kind === 'text') {
    const style = (name) => c.find((call) => call.native === name)?.args ?? [];
    const at = c.find((call) => call.native === 'DrawTextAt')?.args ?? [];
    return `text ${JSON.stringify(group.text ?? '')} font ${style('SetTextFont')[0]} scale ${style('SetTextScale').join(' ')} ` +
      `colour ${style('SetTextColour').join(',')} at ${at.join(', ')}`;
  }
  if (group.kind === 'notification') return `notification ${JSON.stringify(group.text ?? '')} -> ${c.at(-1).result}`;
  if (group.kind === 'sprite') {
    const [dictionary, texture, x, y, w, h, heading, ...colour] = c[0].args;
    return `sprite ${dictionary}/${texture} at ${x}, ${y} size ${w} x ${h} turn ${heading} colour ${colour.join(',')}`;
  }
  return callText(c[0]);
}

// The call list of a frame; a group holding a call whose number is in `differs` is marked.
function showCalls(list, lines, differs = new Set()) {
  const items = groupCalls(lines).map((group) => {
    const li = document.createElement('li');
    li.value = group.first + 1;
    li.dataset.first = String(group.first);
    if (group.calls.some((_, i) => differs.has(group.first + i))) li.classList.add('differs');
    if (group.calls.length === 1) {
      li.textContent = groupTitle(group);
    } else {
      const details = document.createElement('details');
      details.append(Object.assign(document.createElement('summary'), { textContent: groupTitle(group) }),
        ...group.calls.map((call) => Object.assign(document.createElement('div'), { textContent: callText(call) })));
      li.append(details);
    }
    return li;
  });
  list.replaceChildren(...items);
}

function showCar(state) {
  const rows = [];
  const c = state.car;
  rows.push(['vehicle', state.vehicle === 0 ? 'on foot' : `handle ${state.vehicle}`, false]);
  c.doors.forEach((d, i) => rows.push([`door ${i}`, d, d !== 'shut']));
  c.windowsDown.forEach((down, i) => rows.push([`window ${i}`, down ? 'down' : 'up', down]));
  for (const [name, key] of [['left indicator', 'leftIndicator'], ['right indicator', 'rightIndicator'],
    ['interior light', 'interiorLight'], ['siren', 'siren'], ['search light', 'searchLight'], ['engine', 'engine'],
    ['brake lights held', 'brakeLights']]) {
    rows.push([name, c[key] === undefined ? 'not set' : c[key] ? 'on' : 'off', Boolean(c[key])]);
  }
  c.neon.forEach((on, i) => rows.push([`neon ${i}`, on ? 'on' : 'off', on]));
  rows.push(['time scale', String(state.timeScale), state.timeScale !== 1]);
  rows.push(['radio skips', String(state.radioSkips), false]);
  $('car').replaceChildren(...rows.flatMap(([name, text, on]) => [
    Object.assign(document.createElement('span'), { textContent: name }),
    Object.assign(document.createElement('span'), { textContent: text, className: on ? 'on' : '' }),
  ]));
}

const storyFrame = (line) => Number(/^frame\s+(\d+)/.exec(line)?.[1] ?? 0);

// The story's lines and the frame each tells of (a line naming none, as the
// verdict, counts as frame 0), read once when the run opens; the lines sorted by
// frame, so the number of lines up to a frame is a search.
function setStory(lines) {
  view.story = lines;
  view.storyFrames = Int32Array.from(lines, storyFrame);
  view.storySorted = Int32Array.from(view.storyFrames).sort();
  view.storyShown = -1;
}

// The story's last 200 lines up to the frame, in the story's order; the list is
// left as it is while the lines up to the frame stay the same.
function showStory(frame) {
  const sorted = view.storySorted;
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (sorted[mid] <= frame) low = mid + 1; else high = mid;
  }
  if (low === view.storyShown) return;
  view.storyShown = low;
  const lines = [];
  for (let i = view.story.length - 1; i >= 0 && lines.length < Math.min(200, low); i -= 1) {
    if (view.storyFrames[i] <= frame) lines.push(view.story[i]);
  }
  lines.reverse();
  $('story').replaceChildren(...lines.map((line) => Object.assign(document.createElement('li'), { textContent: line })));
  scrollOnceLaidOut(() => { $('story').scrollTop = $('story').scrollHeight; });
}

// Scrolls a panel when the browser lays the page out for its next rendering
// anyway, rather than making it lay the page out at once.
function scrollOnceLaidOut(scroll) {
  requestAnimationFrame(scroll);
}

// Gives the browser its turn (input, rendering) before the panels are filled: a
// message rather than a timer, which the browser holds back by some milliseconds
// when timers follow one another.
function yieldToBrowser() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

// A clock for the stages of showing a frame: `lap(name)` adds the time since the
// last lap to that stage.
function stageClock() {
  const started = performance.now();
  let last = started;
  const stages = {};
  return {
    stages,
    lap(name) {
      const now = performance.now();
      stages[name] = (stages[name] ?? 0) + now - last;
      last = now;
    },
    since: () => performance.now() - started,
  };
}

// Shows the frame at `position` (the index's order): the game view first, then,
// unless another frame is asked for meanwhile (a key held down), the lists.
// Resolves once all is shown, with the time it took to paint the view, to show it
// all, and each stage's part (`view.lastShown` keeps them).
async function show(position) {
  const index = view.index;
  if (!index) return null;
  const clock = stageClock();
  position = Math.max(0, Math.min(index.count - 1, position));
  view.position = position;
  $('scrub').value = String(position);
  const token = {};
  view.showing = token;
  fitCanvas();
  const reading = index.lines(position);
  // The other run's frame is read meanwhile (its lines, or null where it has none).
  const otherReading = view.other ? otherLines(view.other, index.frames[position]) : null;
  otherReading?.catch(() => {}); // a frame given up for another leaves it unread
  const lines = await reading;
  clock.lap('read');
  if (view.showing !== token) return null; // a later frame was asked for meanwhile
  const loaded = [...index.stateAt(position).loaded].join('\n');
  clock.lap('state');
  const reply = JSON.parse(viewerFrame(lines, loaded, canvas.width, canvas.height));
  clock.lap('module');
  painter.paint(reply.paint);
  const frame = index.frames[position];
  $('frame').textContent = String(frame);
  clock.lap('paint');
  const shown = { position, paintedMs: clock.since(), stages: clock.stages };
  view.lastShown = shown;
  document.body.dataset.painted = String(frame);
  index.readAhead(position);
  await yieldToBrowser();
  clock.lap('yield');
  if (view.showing !== token) return shown;
  const state = index.stateAt(position, true);
  $('feed').replaceChildren(...state.feed.map((n) =>
    Object.assign(document.createElement('li'), { textContent: n.text })));
  showCar(state);
  clock.lap('car and feed');
  let differs = new Set();
  if (view.other) differs = await showOther(frame, lines, await otherReading);
  clock.lap('other run');
  if (view.showing !== token) return shown;
  showCalls($('calls'), lines, differs);
  const differing = $('calls').querySelector('li.differs');
  if (differing) scrollOnceLaidOut(() => differing.scrollIntoView({ block: 'nearest' }));
  clock.lap('calls');
  showStory(frame);
  view.shown = position;
  document.body.dataset.frame = String(frame);
  drawTimeline();
  clock.lap('story');
  shown.shownMs = clock.since();
  return shown;
}

// The two runs' views for the comparison, off the page, each with a painter of
// its own that keeps its layers from one frame to the next (it clears its canvas
// before each frame).
const compared = {};
function comparedView(run, width, height) {
  if (!compared[run]) {
    const canvas = document.createElement('canvas');
    canvas.getContext('2d', { willReadFrequently: true }); // its pixels are read back in every frame
    compared[run] = { canvas, painter: new Painter(canvas, stock) };
  }
  const { canvas } = compared[run];
  if (canvas.width !== width || canvas.height !== height) Object.assign(canvas, { width, height });
  return compared[run];
}

// The lines of the frame of that number in another run, or null when it has none.
async function otherLines(other, frame) {
  const position = other.at(frame);
  return other.frames[position] === frame ? other.lines(position) : null;
}

// The other run's frame of that number beside this one (`theirLines`, null when
// it has none): its view, its calls, the pixels that differ. Returns the numbers
// of the calls that differ.
async function showOther(frame, lines, theirLines) {
  const other = view.other;
  const target = $('view-b');
  const position = other.at(frame);
  const there = theirLines !== null;
  if (there) other.readAhead(position);
  const mine = lines.split('\n').filter((l) => l !== '');
  const theirs = (theirLines ?? '').split('\n').filter((l) => l !== '');
  const differs = new Set();
  for (let i = 0; i < Math.max(mine.length, theirs.length); i += 1) if (mine[i] !== theirs[i]) differs.add(i);
  // Both painted alike, at the size of the comparison.
  const a = comparedView('a', target.width, target.height);
  a.painter.paint((await frameOn(view.index, view.position, a.canvas)).reply.paint);
  const b = comparedView('b', target.width, target.height);
  if (there) b.painter.paint((await frameOn(other, position, b.canvas)).reply.paint);
  else b.canvas.getContext('2d').clearRect(0, 0, target.width, target.height);
  target.getContext('2d').clearRect(0, 0, target.width, target.height);
  target.getContext('2d').drawImage(b.canvas, 0, 0);
  $('caption-b').textContent = there ? `${other.source.name}, frame ${frame} (${theirs.length} calls)`
    : `${other.source.name} has no frame ${frame}`;
  const changed = paintDifference(a.canvas, b.canvas, $('difference'));
  $('caption-difference').textContent = `${changed} pixels differ (red); the rest of this run's view dimmed`;
  showCalls($('calls-b'), theirLines ?? '', differs);
  const differing = $('calls-b').querySelector('li.differs');
  if (differing) scrollOnceLaidOut(() => differing.scrollIntoView({ block: 'nearest' }));
  return differs;
}

// The pixel difference of two canvases of one size on a third: red where they
// differ (the brighter the more), this run's view dimmed where they agree.
function paintDifference(a, b, out) {
  out.width = a.width;
  out.height = a.height;
  const pa = a.getContext('2d').getImageData(0, 0, a.width, a.height).data;
  const pb = b.getContext('2d').getImageData(0, 0, b.width, b.height).data;
  const picture = out.getContext('2d').createImageData(a.width, a.height);
  const d = picture.data;
  let changed = 0;
  for (let i = 0; i < pa.length; i += 4) {
    const most = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
    if (most > 0) {
      changed += 1;
      d[i] = 128 + Math.min(127, most);
      d[i + 1] = 0;
      d[i + 2] = 0;
    } else {
      const grey = (pa[i] + pa[i + 1] + pa[i + 2]) / 12;
      d[i] = d[i + 1] = d[i + 2] = grey;
    }
    d[i + 3] = 255;
  }
  out.getContext('2d').putImageData(picture, 0, 0);
  return changed;
}

// The first byte where two sources differ (the shorter one's size if one is the
// start of the other), or -1 when they are the same.
async function firstDifferentByte(a, b) {
  const SLICE = 8 * 1024 * 1024;
  const size = Math.min(a.size, b.size);
  for (let at = 0; at < size; at += SLICE) {
    const end = Math.min(size, at + SLICE);
    const [x, y] = await Promise.all([a.read(at, end), b.read(at, end)]);
    for (let i = 0; i < x.length; i += 1) if (x[i] !== y[i]) return at + i;
  }
  return a.size === b.size ? -1 : size;
}

// Where two indexed runs part: the frame (this run's position) and the call in it.
async function findDifference(a, b) {
  const byte = await firstDifferentByte(a.source, b.source);
  if (byte === -1) return null;
  let low = 0;
  let high = a.count - 1;
  while (low < high) { // the last frame starting at or before the byte
    const mid = (low + high + 1) >> 1;
    if (a.starts[mid] <= byte) low = mid; else high = mid - 1;
  }
  const position = Math.min(low, a.count - 1);
  const before = byte - a.starts[position];
  const head = await a.source.read(a.starts[position], a.starts[position] + Math.min(before, a.ends[position] - a.starts[position]));
  let call = 0;
  for (const c of head) if (c === 10) call += 1;
  return { position, frame: a.frames[position], call, byte };
}

function drawTimeline() {
  const index = view.index;
  const strip = $('timeline');
  const width = view.timelineWidth || strip.width; // measured when it changes: measuring lays the page out
  if (strip.width !== width) strip.width = width;
  const ctx = strip.getContext('2d');
  ctx.clearRect(0, 0, strip.width, strip.height);
  if (!index) return;
  const x = (position) => (position / Math.max(1, index.count - 1)) * (strip.width - 1);
  const rows = { notification: 0, menu: 1, tab: 1, door: 2, seat: 3 };
  for (const mark of index.marks) {
    ctx.fillStyle = KIND_COLOURS[mark.kind];
    ctx.fillRect(Math.floor(x(mark.position)), 2 + rows[mark.kind] * 8, 2, 7);
  }
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(Math.floor(x(view.position)), 0, 1, strip.height);
}

function showMarks() {
  const index = view.index;
  $('marks').replaceChildren(...index.marks.map((mark) => {
    const li = document.createElement('li');
    li.className = `mark ${mark.kind}`;
    li.textContent = `frame ${index.frames[mark.position]}: ${mark.text}`;
    li.addEventListener('click', () => show(mark.position));
    return li;
  }));
}

// Opens a run: `trace` a byte source (trace-index.mjs), `story` its lines.
async function openRun(source, story = []) {
  const started = performance.now();
  $('status').textContent = `Indexing ${source.name}…`;
  const index = await indexTrace(source, (read) => {
    $('status').textContent = `Indexing ${source.name}: ${Math.round((100 * read) / Math.max(1, source.size))}%`;
  });
  const indexMs = performance.now() - started;
  view.index = index;
  setStory(story);
  // The tab changes the story tells (a trace alone does not name the tab).
  for (const line of story) {
    const tab = /^frame\s+(\d+)\s+menu: tab (.+)$/.exec(line);
    if (tab) index.marks.push({ position: index.at(Number(tab[1])), kind: 'tab', text: `tab ${tab[2]}` });
  }
  index.marks.sort((a, b) => a.position - b.position);
  $('scrub').max = String(Math.max(0, index.count - 1));
  showMarks();
  await show(0);
  $('status').textContent = `${source.name}: ${index.count} frames, ${index.marks.length} marks` +
    (index.unreadLines > 0 ? `, ${index.unreadLines} lines that are no call` : '') +
    ` (indexed in ${(indexMs / 1000).toFixed(1)} s)`;
  return { frames: index.count, marks: index.marks.length, indexMs };
}

// Opens two runs and goes to where they part.
async function openCompare(first, second, story = []) {
  view.other = null;
  const opened = await openRun(first, story);
  const other = await indexTrace(second);
  view.other = other;
  $('compare').hidden = false;
  $('calls-b-box').hidden = false;
  const difference = await findDifference(view.index, other);
  view.difference = difference;
  if (difference === null) {
    $('compare-status').textContent = `${first.name} and ${second.name} are the same, call for call.`;
    await show(view.position);
  } else {
    $('compare-status').textContent = `${first.name} and ${second.name} part at frame ${difference.frame}, ` +
      `call ${difference.call + 1} of the frame (marked in both lists).`;
    await show(difference.position);
  }
  return { ...opened, difference };
}

// A run as a byte source and its story: a trace as it is, a scenario played here.
async function runOf(name, bytes, source) {
  if (/\.scn$/.test(name)) {
    const played = await playScenario(await bytes(), name);
    return { source: blobSource(played.trace, `${name} (${played.verdict})`), story: played.story };
  }
  return { source: await source(), story: [] };
}

// Opens files the way the file field takes them: a trace (.jsonl) or a scenario
// (.scn, played here), and a story (.txt) beside it.
async function openFiles(files) {
  const story = files.find((f) => /\.txt$|story/.test(f.name));
  const run = files.find((f) => f !== story);
  if (!run) return null;
  const fileBytes = (file) => async () => new Uint8Array(await file.arrayBuffer());
  const opened = await runOf(run.name, fileBytes(run), () => blobSource(run, run.name));
  const storyLines = story ? (await story.text()).split('\n').filter((l) => l !== '') : opened.story;
  const second = $('compare-file').files[0];
  view.other = null;
  $('compare').hidden = true;
  $('calls-b-box').hidden = true;
  if (second) {
    const other = await runOf(second.name, fileBytes(second), () => blobSource(second, second.name));
    return openCompare(opened.source, other.source, storyLines);
  }
  return openRun(opened.source, storyLines);
}

// --- keys, pad and the timeline ---------------------------------------------------
function nextMark(direction) {
  const marks = view.index?.marks ?? [];
  const found = direction > 0 ? marks.find((m) => m.position > view.position)
    : [...marks].reverse().find((m) => m.position < view.position);
  if (found) show(found.position);
}

window.addEventListener('keydown', (event) => {
  if (event.target instanceof HTMLInputElement && event.target.type !== 'range') return;
  const steps = { ArrowRight: 1, ArrowLeft: -1, PageDown: 60, PageUp: -60 };
  if (event.code in steps) {
    show(view.position + steps[event.code] * (event.shiftKey && Math.abs(steps[event.code]) === 1 ? 10 : 1));
  } else if (event.code === 'Home') {
    show(0);
  } else if (event.code === 'End') {
    show(Number.MAX_SAFE_INTEGER);
  } else if (event.code === 'BracketRight') {
    nextMark(1);
  } else if (event.code === 'BracketLeft') {
    nextMark(-1);
  } else {
    return;
  }
  event.preventDefault();
});
$('scrub').addEventListener('input', () => show(Number($('scrub').value)));
$('timeline').addEventListener('click', (event) => {
  if (!view.index) return;
  const rect = $('timeline').getBoundingClientRect();
  show(Math.round(((event.clientX - rect.left) / rect.width) * (view.index.count - 1)));
});
$('open-file').addEventListener('change', () => openFiles([...$('open-file').files]));
$('compare-file').addEventListener('change', () => openFiles([...$('open-file').files]));

// The pad: D-pad left and right step (repeating while held), LB and RB jump.
const padHeld = new Map();
function pollPad(now) {
  const pad = [...(navigator.getGamepads?.() ?? [])].find((p) => p && p.mapping === 'standard');
  if (pad) {
    for (const [button, act] of [[14, () => show(view.position - 1)], [15, () => show(view.position + 1)],
      [4, () => nextMark(-1)], [5, () => nextMark(1)]]) {
      const down = Boolean(pad.buttons[button]?.pressed);
      const since = padHeld.get(button);
      if (down && since === undefined) {
        padHeld.set(button, now);
        act();
      } else if (down && button >= 14 && now - since > 300) {
        act(); // held: a frame per display frame
      } else if (!down) {
        padHeld.delete(button);
      }
    }
  }
  requestAnimationFrame(pollPad);
}
requestAnimationFrame(pollPad);
new ResizeObserver(([entry]) => {
  view.canvasWidth = entry.contentRect.width;
  if (view.index && view.shown >= 0) show(view.position);
}).observe(canvas);
new ResizeObserver(([entry]) => {
  view.timelineWidth = Math.round(entry.contentRect.width);
  drawTimeline();
}).observe($('timeline'));

// The files scripts/playground serves with the page (files/index.json), if any.
async function openServed() {
  const listing = await fetch('files/index.json').then((r) => (r.ok ? r.json() : [])).catch(() => []);
  if (listing.length === 0) return null;
  const story = listing.find((f) => /\.txt$/.test(f.name));
  const [first, second] = await Promise.all(listing.filter((f) => f !== story).slice(0, 2).map((f) =>
    runOf(f.name, async () => new Uint8Array(await (await fetch(f.url)).arrayBuffer()), () => urlSource(f.url, f.name))));
  const storyLines = story ? (await (await fetch(story.url)).text()).split('\n').filter((l) => l !== '') : first.story;
  if (second) {
    $('compare').hidden = false;
    $('calls-b-box').hidden = false;
    return openCompare(first.source, second.source, storyLines);
  }
  return openRun(first.source, storyLines);
}

window.viewer = {
  openFiles,
  openRun,
  openUrl: async (url, name) => openRun(await urlSource(url, name)),
  openText: (text, name = 'trace.jsonl', story = []) => openRun(blobSource(new Blob([text]), name), story),
  compareTexts: (a, b) => openCompare(blobSource(new Blob([a]), 'first.jsonl'), blobSource(new Blob([b]), 'second.jsonl')),
  get difference() { return view.difference; },
  show,
  // The frame at `position` painted on a canvas of any size, as a picture of it.
  paintOn: async (position, target) => {
    const { reply } = await frameOn(view.index, position, target);
    new Painter(target, stock).paint(reply.paint);
    return reply;
  },
  at: (frame) => view.index.at(frame),
  get position() { return view.position; },
  get index() { return view.index; },
};
$('status').textContent = 'Open a trace or a scenario.';
await openServed();
document.body.dataset.ready = '1';
