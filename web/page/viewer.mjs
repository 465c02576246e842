// The trace viewer: a recorded run frame by frame. A trace is indexed by frame
// (trace-index.mjs) and each frame shown is read again from the file: its draw
// calls painted on the canvas by the module (ViewerFrame: the calls drawn again as
// the game drew them, laid out as the playground's paint primitives), its calls
// listed as the plug-in made them, and the car, the feed and the story as they
// stood. A scenario is played in the module first and its trace viewed.
// window.viewer holds what the tests use.
import { Painter, loadTextures } from './paint.mjs';
import { blobSource, indexTrace, urlSource } from './trace-index.mjs';

const $ = (id) => document.getElementById(id);
const KIND_COLOURS = { notification: '#f0c24a', menu: '#4aa3f0', door: '#e0604a', seat: '#7ad07a' };

const wasm = WebAssembly.compileStreaming(fetch('velmarin-playground.wasm'));
const { default: createVelmarin } = await import('./velmarin-playground.mjs');

async function newModule() {
  const compiled = await wasm;
  return createVelmarin({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
  });
}

const module = await newModule();
const viewerFrame = module.cwrap('ViewerFrame', 'string', ['string', 'string', 'number', 'number']);
const canvas = $('view');
const stock = await loadTextures('textures');
await document.fonts.load('20px "DejaVu Sans"');
const painter = new Painter(canvas, stock);

const view = { index: null, story: [], position: 0, shown: -1, showing: null };

// Plays a scenario in a fresh instance of the module: its trace and story.
async function playScenario(text) {
  const m = await newModule();
  m.ccall('PlaygroundStart', 'number', ['string', 'number', 'number'], ['', 0, 1]);
  m.ccall('PlaygroundExecute', null, ['string'], [text]);
  const state = JSON.parse(m.ccall('PlaygroundState', 'string', ['number', 'number', 'number'], [16, 9, 0]));
  return {
    trace: m.ccall('PlaygroundTrace', 'string', [], []),
    story: m.ccall('PlaygroundStory', 'string', [], []),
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

function fitCanvas() {
  const width = Math.max(320, Math.round(canvas.getBoundingClientRect().width * (window.devicePixelRatio || 1)));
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

// The call list of a frame; `differs` marks the group holding that call number.
function showCalls(list, lines, differs = -1) {
  const items = groupCalls(lines).map((group) => {
    const li = document.createElement('li');
    li.value = group.first + 1;
    li.dataset.first = String(group.first);
    const last = group.first + group.calls.length - 1;
    if (differs >= group.first && differs <= last) li.classList.add('differs');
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

// Shows the frame at `position` (the index's order); resolves once it is painted.
async function show(position) {
  const index = view.index;
  if (!index) return;
  position = Math.max(0, Math.min(index.count - 1, position));
  view.position = position;
  $('scrub').value = String(position);
  const token = {};
  view.showing = token;
  fitCanvas();
  const { lines, reply } = await frameOn(index, position, canvas);
  if (view.showing !== token) return; // a later frame was asked for meanwhile
  painter.paint(reply.paint);
  const frame = index.frames[position];
  $('frame').textContent = String(frame);
  const state = index.stateAt(position, true);
  $('feed').replaceChildren(...state.feed.map((n) =>
    Object.assign(document.createElement('li'), { textContent: n.text })));
  showCar(state);
  showCalls($('calls'), lines);
  const story = view.story.filter((line) => storyFrame(line) <= frame).slice(-200);
  $('story').replaceChildren(...story.map((line) => Object.assign(document.createElement('li'), { textContent: line })));
  $('story').scrollTop = $('story').scrollHeight;
  view.shown = position;
  document.body.dataset.frame = String(frame);
  drawTimeline();
}

function drawTimeline() {
  const index = view.index;
  const strip = $('timeline');
  const width = Math.round(strip.getBoundingClientRect().width) || strip.width;
  if (strip.width !== width) strip.width = width;
  const ctx = strip.getContext('2d');
  ctx.clearRect(0, 0, strip.width, strip.height);
  if (!index) return;
  const x = (position) => (position / Math.max(1, index.count - 1)) * (strip.width - 1);
  const rows = { notification: 0, menu: 1, door: 2, seat: 3 };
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
  view.story = story;
  $('scrub').max = String(Math.max(0, index.count - 1));
  showMarks();
  await show(0);
  $('status').textContent = `${source.name}: ${index.count} frames, ${index.marks.length} marks` +
    (index.unreadLines > 0 ? `, ${index.unreadLines} lines that are no call` : '') +
    ` (indexed in ${(indexMs / 1000).toFixed(1)} s)`;
  return { frames: index.count, marks: index.marks.length, indexMs };
}

// Opens files the way the file field takes them: a trace (.jsonl) or a scenario
// (.scn, played here), and a story (.txt) beside it.
async function openFiles(files) {
  const story = files.find((f) => /\.txt$|story/.test(f.name));
  const run = files.find((f) => f !== story);
  if (!run) return null;
  if (/\.scn$/.test(run.name)) {
    const played = await playScenario(await run.text());
    return openRun(blobSource(new Blob([played.trace]), `${run.name} (${played.verdict})`),
      played.story.split('\n').filter((l) => l !== ''));
  }
  const storyLines = story ? (await story.text()).split('\n').filter((l) => l !== '') : [];
  return openRun(blobSource(run, run.name), storyLines);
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
new ResizeObserver(() => { if (view.index && view.shown >= 0) show(view.position); }).observe(canvas);

// The files scripts/playground serves with the page (files/index.json), if any.
async function openServed() {
  const listing = await fetch('files/index.json').then((r) => (r.ok ? r.json() : [])).catch(() => []);
  if (listing.length === 0) return null;
  const story = listing.find((f) => /\.txt$/.test(f.name));
  const run = listing.find((f) => f !== story);
  const storyLines = story ? (await (await fetch(story.url)).text()).split('\n').filter((l) => l !== '') : [];
  if (/\.scn$/.test(run.name)) {
    const played = await playScenario(await (await fetch(run.url)).text());
    return openRun(blobSource(new Blob([played.trace]), `${run.name} (${played.verdict})`),
      played.story.split('\n').filter((l) => l !== ''));
  }
  return openRun(await urlSource(run.url, run.name), storyLines);
}

window.viewer = {
  openFiles,
  openRun,
  openUrl: async (url, name) => openRun(await urlSource(url, name)),
  openText: (text, name = 'trace.jsonl', story = []) => openRun(blobSource(new Blob([text]), name), story),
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
