// The playground: the plug-in and the stand-in game in WebAssembly, one frame per
// game frame, painted on the canvas; the player's input and choices become
// scenario lines. window.velmarin holds what the tests (and a curious player's
// console) can use: runScenario, paintOn, benchmark, state, trace, story.
import { Input } from './input.mjs';
import { withBytesIn } from './module-bytes.mjs';
import { Pad } from './pad.mjs';
import { Painter, loadTextures } from './paint.mjs';
import { SessionRecorder } from './session.mjs';

const $ = (id) => document.getElementById(id);
const VEHICLES = 'vehicle car kind car\nvehicle plane kind plane\nvehicle heli kind heli\n' +
  'vehicle cargo kind car model 0x15F27762\n'; // the model whose door 2 is a cargo deck
const STORY_SHOWN = 400; // lines kept on the page; the download has them all
const LINE_ROOM_BYTES = 4096;

const wasm = WebAssembly.compileStreaming(fetch('velmarin-playground.wasm'));
const { default: createVelmarin } = await import('./velmarin-playground.mjs');

const utf8 = new TextEncoder();
// A text as the bytes the module takes: a string typed into the page as UTF-8, a
// file's bytes as they are.
const bytesOf = (text) => (typeof text === 'string' ? utf8.encode(text) : text);

// A fresh instance of the compiled module, whose outputs are kept as they are
// written: its trace (kind 0) and story (kind 1) as blobs, and the story's last
// 64 KiB for the page to show.
async function newModule() {
  const compiled = await wasm;
  const outputs = { parts: [[], []], bytes: [0, 0], storyTail: new Uint8Array(0) };
  const m = await createVelmarin({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    onOutput(kind, view) {
      outputs.parts[kind].push(new Blob([view]));
      outputs.bytes[kind] += view.length;
      if (kind === 1) {
        const joined = new Uint8Array(outputs.storyTail.length + view.length);
        joined.set(outputs.storyTail);
        joined.set(view, outputs.storyTail.length);
        outputs.storyTail = joined.slice(Math.max(0, joined.length - 65536));
      }
    },
  });
  return { m, outputs };
}

// A fresh instance of the module: a fresh plug-in, as at a game's start. A
// scenario's trace and story come out of it as they are written, and are kept
// here as blobs (the browser may keep them out of memory), never whole in the
// module or in one string.
async function newRun(settings, { scenario = false } = {}) {
  const { m, outputs } = await newModule();
  // Calls `call` with the bytes copied into the module's memory (pointer, length).
  const withBytes = (bytes, call) => withBytesIn(m, bytes, call);
  const replyBytes = (name) => {
    const at = m.ccall(name, 'number', [], []);
    return m.HEAPU8.slice(at, at + m.ccall('PlaygroundReplySize', 'number', [], []));
  };
  const execute = m.cwrap('PlaygroundExecute', null, ['number', 'number', 'string']);
  const session = new SessionRecorder(settings === null ? null : bytesOf(settings));
  const state = m.cwrap('PlaygroundState', 'string', ['number', 'number', 'number']);
  // A frame's lines, a few bytes in every frame, go through room kept in the
  // module's memory rather than room allocated and freed each time (the module
  // copies them before it runs them); a longer text gets room of its own.
  const lineRoom = { at: m._malloc(LINE_ROOM_BYTES), bytes: LINE_ROOM_BYTES };
  const api = {
    execute: (text, source = 'playground') => {
      session.add(text);
      if (typeof text === 'string' && text.length * 3 <= lineRoom.bytes) { // UTF-8: at most 3 bytes a unit
        const { written } = utf8.encodeInto(text, m.HEAPU8.subarray(lineRoom.at, lineRoom.at + lineRoom.bytes));
        execute(lineRoom.at, written, source);
      } else {
        withBytes(bytesOf(text), (at, length) => execute(at, length, source));
      }
    },
    session: () => session.text(),
    // The state after the last frame; its paint is null when the canvas shows it
    // already, unless `whole`.
    state: (width, height, whole = false) => JSON.parse(state(width, height, whole ? 1 : 0)),
    // The run's trace and story as velmarin-sim writes them, byte for byte.
    traceBlob: () => (scenario ? new Blob(outputs.parts[0]) : new Blob([replyBytes('PlaygroundTrace')])),
    storyBlob: () => (scenario ? new Blob(outputs.parts[1]) : new Blob([replyBytes('PlaygroundStory')])),
    // The latest story lines of a scenario (the rest are in its blob).
    storyTail: () => new TextDecoder().decode(outputs.storyTail),
    table: () => JSON.parse(m.ccall('PlaygroundControlTable', 'string', [], [])),
    benchFrames: () => JSON.parse(m.ccall('PlaygroundBenchFrames', 'string', [], [])),
    memoryBytes: () => m.HEAPU8.length,
    checkSettings: (text) => JSON.parse(withBytes(bytesOf(text), (at, length) =>
      m.ccall('PlaygroundCheckSettings', 'string', ['number', 'number'], [at, length]))),
  };
  withBytes(settings === null ? new Uint8Array(0) : bytesOf(settings), (at, length) =>
    m.ccall('PlaygroundStart', 'number', ['number', 'number', 'number'],
      [at, settings === null ? -1 : length, scenario ? 1 : 0]));
  return api;
}

const canvas = $('view');
const stock = await loadTextures('textures');
await document.fonts.load('20px "DejaVu Sans"');
const painter = new Painter(canvas, stock);
let run = await newRun($('settings-text').value);
const table = run.table();
const input = new Input(table);
const pad = new Pad($('pad'), table, input);

const live = {
  paused: false, rate: 60, seat: null, vehicle: null, moving: null, scenario: false, state: null,
  failed: null, // the module's failure (a trap), until a restart
};
let shownPaint = []; // the paint primitives on the canvas

// The canvas's width on the page, measured when it changes rather than in every
// frame: measuring it in every frame made the browser lay out the page again
// each time, which cost more than the game frame's paint.
let boxWidth = canvas.getBoundingClientRect().width;
new ResizeObserver((entries) => { boxWidth = entries[entries.length - 1].contentRect.width; }).observe(canvas);

function fitCanvas() {
  const scale = window.devicePixelRatio || 1;
  const width = Math.max(320, Math.round(boxWidth * scale));
  const height = Math.round((width * 9) / 16);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
}

// The game's exit button: on foot it gets the player into the chosen vehicle's
// driver's seat, in a seat it gets them out, as in the game.
const EXIT_CONTROL = 75;

function pressExit() {
  if (live.state?.boarding || live.seat === null) return; // getting in or out already
  const to = live.seat === 'out' ? 'driver' : 'out';
  document.querySelector(`input[name=seat][value=${to}]`).checked = true;
}

// The scene line that puts the player where the page's choices say. Walking up and
// getting in, and climbing out, take frames, as in the game; the first placement,
// a change of seat or vehicle, and a change of mind while getting in or out put the
// player there at once.
function placementLine(seat, vehicle) {
  const where = `${vehicle} ${seat === 'driver' ? 'driver' : 'passenger 0'}`;
  const walks = live.seat !== null && !live.state?.boarding;
  if (seat === 'out') return walks ? 'get-out' : 'leave';
  return walks && live.seat === 'out' ? `get-in ${where}` : `enter ${where}`;
}

// Where the player is: the page's choices as scenario lines, only what changed.
function placementLines() {
  const seat = document.querySelector('input[name=seat]:checked').value;
  const vehicle = $('vehicle-kind').value;
  const moving = $('moving').checked;
  const lines = [];
  if (seat !== live.seat || (seat !== 'out' && vehicle !== live.vehicle)) {
    lines.push(placementLine(seat, vehicle));
  }
  if (moving !== live.moving || vehicle !== live.vehicle) {
    lines.push(`set ${vehicle} ${moving ? 'moving' : 'stopped'}`);
  }
  live.seat = seat;
  live.vehicle = vehicle;
  live.moving = moving;
  return lines;
}

// A state from the run: its paint is on the canvas after this (as the state the
// page keeps, a null paint becomes the list the canvas shows).
function show(state) {
  if (state.paint === null) {
    state.paint = shownPaint;
  } else {
    painter.paint(state.paint);
    shownPaint = state.paint;
  }
  live.state = state;
  $('frame').textContent = String(state.frame);
  const feed = $('feed');
  const texts = state.feed.map((n) => n.text);
  if (feed.dataset.shown !== JSON.stringify(texts)) {
    feed.dataset.shown = JSON.stringify(texts);
    feed.replaceChildren(...texts.map((text) => Object.assign(document.createElement('li'), { textContent: text })));
  }
  showCar(state);
  showStory(state.story);
  if (state.stopped) {
    $('status').textContent = `The run stopped: ${state.error}`;
  }
}

function showStory(lines) {
  if (lines.length === 0) return;
  const story = $('story');
  for (const line of lines) {
    story.append(Object.assign(document.createElement('li'), { textContent: line }));
  }
  while (story.childElementCount > STORY_SHOWN) story.firstElementChild.remove();
  story.scrollTop = story.scrollHeight;
}

// The run's last frame painted on a canvas of any size, as a picture of it.
function paintOn(target) {
  const state = run.state(target.width, target.height, true);
  showStory(state.story);
  new Painter(target, stock).paint(state.paint);
}

function showCar(state) {
  const v = state.vehicle;
  const rows = [];
  const item = (name, on, text = on ? 'on' : 'off') => rows.push([name, text, on]);
  const boarding = state.boarding;
  if (!v) {
    rows.push(['player', boarding ? `getting in ${boarding.vehicle}` : 'on foot', false]);
  } else {
    const seat = state.seat === -1 ? 'driver' : `passenger ${state.seat}`;
    rows.push(['vehicle', `${v.name}, ${seat}${boarding ? ', getting out' : ''}`, false]);
    const doorNames = ['front left', 'front right', 'rear left', 'rear right', 'hood', 'trunk', 'back', 'back 2'];
    v.doors.forEach((d, i) => item(`door ${doorNames[i]}`, d !== 'shut', d));
    v.windowsDown.forEach((down, i) => item(`window ${i}`, down, down ? 'down' : 'up'));
    item('left indicator', v.leftIndicator);
    item('right indicator', v.rightIndicator);
    item('interior light', v.interiorLight);
    v.neon.forEach((on, i) => item(`neon ${i}`, on));
    item('siren', v.siren);
    item('search light', v.searchLight);
    item('engine', v.engine, v.engine ? 'running' : 'off');
    item('brake lights', v.brakeLights, v.brakeLights ? 'forced on' : 'normal');
    item('moving', !v.stopped, v.stopped ? 'stands still' : 'moving');
  }
  rows.push(['time scale', String(state.timeScale), state.timeScale !== 1]);
  rows.push(['radio skips', String(state.radioSkips), false]);
  const key = JSON.stringify(rows);
  const car = $('car');
  if (car.dataset.shown === key) return;
  car.dataset.shown = key;
  car.replaceChildren(...rows.flatMap(([name, text, on]) => [
    Object.assign(document.createElement('span'), { textContent: name }),
    Object.assign(document.createElement('span'), { textContent: text, className: on ? 'on' : '' }),
  ]));
}

// The module trapped (its memory, a fault): this run is over, and the page says so
// until a restart starts a fresh one.
function moduleFailed(error) {
  live.failed = String(error?.message ?? error);
  $('status').textContent = `The plug-in's module failed: ${live.failed}. Apply and restart starts it again.`;
}

// One game frame: the input and the player's choices, then the frame.
function gameFrame() {
  if (live.failed !== null) return;
  try {
    const inputLines = input.frameLines();
    if (inputLines.includes(`hold ${EXIT_CONTROL}`) || inputLines.includes(`tap ${EXIT_CONTROL}`)) pressExit();
    const lines = [...placementLines(), ...inputLines, 'run 1'];
    run.execute(`${lines.join('\n')}\n`);
    pad.show(input.down);
    for (const tr of document.querySelectorAll('#key-table tbody tr')) {
      tr.classList.toggle('held', input.down.has(Number(tr.dataset.control)));
    }
    fitCanvas();
    show(run.state(canvas.width, canvas.height));
  } catch (error) {
    moduleFailed(error);
  }
}

let last = performance.now();
let owed = 0;
function tick(now) {
  requestAnimationFrame(tick); // first: nothing that goes wrong in a frame stops the clock
  const interval = 1000 / live.rate;
  if (!live.paused && !live.scenario && !live.state?.stopped && live.failed === null) {
    owed = Math.min(owed + (now - last), interval * 4); // a hidden tab does not run a burst of frames
    while (owed >= interval) {
      owed -= interval;
      gameFrame();
    }
  }
  last = now;
}

async function restart() {
  const settings = $('settings-none').checked ? null : $('settings-text').value;
  run = await newRun(settings);
  input.reset();
  live.seat = live.vehicle = live.moving = null;
  live.scenario = false;
  live.failed = null;
  scenarioText = null;
  $('story').replaceChildren();
  try {
    run.execute(VEHICLES);
  } catch (error) {
    moduleFailed(error);
    return;
  }
  $('status').textContent = settings === null ? 'Started without a settings file.' : 'Started with the settings file.';
}

// Plays a whole scenario in a fresh instance: `text` is a string (typed) or the
// bytes of a file, named `name` in the verdict's messages as velmarin-sim names the
// file. Its trace and story are what velmarin-sim writes for it (run.traceBlob(),
// run.storyBlob()). The verdict box says "playing" until this run's verdict is in.
let scenarioText = null; // the scenario last played, which is what saving the session saves then
async function runScenario(text, name = 'playground') {
  live.scenario = true;
  scenarioText = text;
  $('scenario-result').textContent = `playing ${name}…`;
  $('story').replaceChildren();
  let state;
  try {
    run = await newRun(null, { scenario: true });
    run.execute(text, name);
    fitCanvas();
    state = run.state(canvas.width, canvas.height);
  } catch (error) {
    live.failed = String(error?.message ?? error);
    const verdict = `stopped: the plug-in's module failed: ${live.failed}`;
    $('scenario-result').textContent = verdict;
    $('status').textContent = 'The scenario did not finish; Apply and restart goes back to playing.';
    return { state: null, verdict };
  }
  show(state);
  showStory(run.storyTail().split('\n').filter((line) => line !== ''));
  const verdict = state.error
    ? `stopped: ${state.error}`
    : state.failures.length > 0
      ? `${state.failures.length} expectation(s) failed: ${state.failures.join('; ')}`
      : `${name}: ${state.frame} frames, every expectation met`;
  $('scenario-result').textContent = verdict;
  $('status').textContent = 'Scenario played; Apply and restart goes back to playing.';
  return { state, verdict, traceBytes: run.traceBlob().size, storyBytes: run.storyBlob().size };
}

// A run's output as one character per byte (the tests read bytes through it).
async function binary(blob) {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = '';
  for (let i = 0; i < bytes.length; i += 65536) {
    text += String.fromCharCode(...bytes.subarray(i, i + 65536));
  }
  return text;
}

// A benchmark frame's paint as the page paints it; true when there was one.
function paintBenchFrame(paint) {
  if (paint === null) return false;
  painter.paint(paint);
  // Reading a pixel makes the browser rasterize the frame now, rather than
  // gathering several frames' drawing and rasterizing it in one go later.
  canvas.getContext('2d').getImageData(0, 0, 1, 1);
  return true;
}

// `frames` frames of `lines(i)`, each timed: whole, and the module's part alone
// (without the canvas: what the native figure measures).
function timedFrames(bench, lines, frames) {
  const times = [];
  const moduleTimes = [];
  let painted = 0;
  for (let i = 0; i < frames; i += 1) {
    const start = performance.now();
    bench.execute(lines(i));
    const { paint } = bench.state(canvas.width, canvas.height);
    const computed = performance.now();
    painted += paintBenchFrame(paint) ? 1 : 0;
    const end = performance.now();
    times.push(end - start);
    moduleTimes.push(computed - start);
  }
  return { times, moduleTimes, painted };
}

// The same frames, the clock read once a block of BENCH_BLOCK: the mean per frame.
const BENCH_BLOCK = 50;
function timedBlocks(bench, lines, frames) {
  let total = 0;
  let painted = 0;
  for (let i = 0; i < frames;) {
    const start = performance.now();
    for (const end = Math.min(frames, i + BENCH_BLOCK); i < end; i += 1) {
      bench.execute(lines(i));
      painted += paintBenchFrame(bench.state(canvas.width, canvas.height).paint) ? 1 : 0;
    }
    total += performance.now() - start;
  }
  return { meanMs: total / frames, painted };
}

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
}

// The time of a game frame with the menu open: plug-in, world, trace and paint,
// each frame as the page runs it (the module hands over the paint primitives only
// when they changed, and the canvas paints only then). Two passes of `frames`
// frames (web/bench_frames.h): the menu at rest, which draws the same frame again
// and again, and the menu in motion: fading in and out, stepping through its items
// and tabs. Each pass is timed twice: frame by frame, for the median and the 99th
// percentile, and in blocks with the clock read only between blocks, for the mean:
// the page's clock moves in 5 µs steps, a frame at rest takes a few of them, and a
// block's time over its frames has a step of 0.1 µs.
async function benchmark(frames = 600) {
  const bench = await newRun(null);
  const script = bench.benchFrames();
  const inMotion = (i) => script.motion[i % script.motion.length];
  bench.execute(script.setUp);
  // The menu's layers drawn once, as after any change, and the module's code given
  // the time to reach the browser's optimizing compiler, as a few seconds of play do.
  for (let i = 0; i < 300; i += 1) {
    bench.execute(inMotion(i));
    painter.paint(bench.state(canvas.width, canvas.height, true).paint);
  }
  // Plays on to where a motion round starts, with the menu shown, and puts that
  // frame on the canvas: where each pass starts.
  const toRoundStart = (played) => {
    for (let i = played; i % script.motion.length !== 0; i += 1) bench.execute(inMotion(i));
    painter.paint(bench.state(canvas.width, canvas.height, true).paint);
  };
  toRoundStart(300);
  const rest = timedFrames(bench, () => script.rest, frames);
  const restBlocks = timedBlocks(bench, () => script.rest, frames);
  const atRest = bench.state(canvas.width, canvas.height, true);
  const motion = timedFrames(bench, inMotion, frames);
  toRoundStart(frames);
  const motionBlocks = timedBlocks(bench, inMotion, frames);
  const menuOpen = atRest.paint.some((p) => p.kind === 'text' && p.text === 'LIGHTS');
  painter.paint(shownPaint); // the game view again
  return {
    frames,
    medianMs: quantile(rest.times, 0.5),
    p99Ms: quantile(rest.times, 0.99),
    meanMs: restBlocks.meanMs,
    paintedFrames: rest.painted,
    blockPaintedFrames: restBlocks.painted,
    moduleMedianMs: quantile(rest.moduleTimes, 0.5),
    moduleP99Ms: quantile(rest.moduleTimes, 0.99),
    motionMedianMs: quantile(motion.times, 0.5),
    motionP99Ms: quantile(motion.times, 0.99),
    motionMeanMs: motionBlocks.meanMs,
    motionPaintedFrames: motion.painted,
    motionBlockPaintedFrames: motionBlocks.painted,
    motionModuleMedianMs: quantile(motion.moduleTimes, 0.5),
    motionModuleP99Ms: quantile(motion.moduleTimes, 0.99),
    menuOpen,
    timerResolutionMs: crossOriginIsolated ? 0.005 : 0.1,
  };
}

function download(name, blob) {
  const url = URL.createObjectURL(blob);
  const a = Object.assign(document.createElement('a'), { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// --- the page's controls ------------------------------------------------------
const editing = (target) => target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement ||
  target instanceof HTMLSelectElement;
window.addEventListener('keydown', (event) => {
  if (editing(event.target) || !input.takes(event.code)) return;
  event.preventDefault();
  input.keyDown(event.code);
});
window.addEventListener('keyup', (event) => {
  if (input.takes(event.code)) input.keyUp(event.code);
});
window.addEventListener('blur', () => input.releaseAllKeys());
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('pointerdown', (event) => {
  if (event.button === 2) input.hold(68, input.mouseHeld); // the left indicator's default: the right mouse button
});
window.addEventListener('pointerup', (event) => {
  if (event.button === 2) input.release(68, input.mouseHeld);
});
canvas.addEventListener('wheel', (event) => {
  if (event.deltaY < 0) {
    event.preventDefault();
    input.tapMouse(99); // the modifier's default: mouse wheel up
  }
}, { passive: false });

$('pause').addEventListener('click', () => {
  live.paused = !live.paused;
  $('pause').textContent = live.paused ? 'Resume' : 'Pause';
  $('step').disabled = !live.paused;
});
$('step').addEventListener('click', () => gameFrame());
$('speed').addEventListener('change', () => { live.rate = Number($('speed').value); });
$('settings-apply').addEventListener('click', () => restart());

// The settings checker's report on the box, as the player types, before it is
// applied: how the plug-in will read each key and what it would not read.
function showSettingsCheck() {
  const box = $('settings-report');
  if ($('settings-none').checked) {
    box.textContent = 'No settings file: Velmarin starts with its defaults.';
    box.dataset.status = '0';
    return;
  }
  const { status, report } = run.checkSettings($('settings-text').value);
  box.textContent = report;
  box.dataset.status = String(status);
}
$('settings-text').addEventListener('input', showSettingsCheck);
$('settings-none').addEventListener('change', showSettingsCheck);

// A file chosen is played as its bytes, under its name, until the text is edited.
let chosen = null;
$('scenario-file').addEventListener('change', async () => {
  const file = $('scenario-file').files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  chosen = { name: file.name, bytes };
  $('scenario-text').value = new TextDecoder().decode(bytes);
});
$('scenario-text').addEventListener('input', () => { chosen = null; });
$('scenario-run').addEventListener('click', () =>
  (chosen ? runScenario(chosen.bytes, chosen.name) : runScenario($('scenario-text').value)));
$('download-trace').addEventListener('click', () => download('velmarin.trace.jsonl', run.traceBlob()));
$('download-story').addEventListener('click', () => download('velmarin.story.txt', run.storyBlob()));
const sessionText = () => scenarioText ?? run.session();
$('save-session').addEventListener('click', () => download('velmarin-session.scn', new Blob([sessionText()])));
$('bench-run').addEventListener('click', async () => {
  const wasPaused = live.paused; // a game the player paused stays paused
  live.paused = true;
  $('bench-result').dataset.result = '';
  const result = await benchmark();
  live.paused = wasPaused;
  $('bench-result').dataset.result = JSON.stringify(result);
  $('bench-result').firstChild.textContent =
    `This browser: median ${result.medianMs.toFixed(3)} ms, 99th percentile ${result.p99Ms.toFixed(3)} ms, ` +
    `mean ${result.meanMs.toFixed(4)} ms per game frame with the menu open at rest (${result.frames} frames, ` +
    `${result.paintedFrames} of them painted); in motion: median ${result.motionMedianMs.toFixed(3)} ms, 99th ` +
    `percentile ${result.motionP99Ms.toFixed(3)} ms, mean ${result.motionMeanMs.toFixed(4)} ms ` +
    `(${result.motionPaintedFrames} painted). The native Linux build of the ` +
    'same frames (without the canvas): ';
});
fetch('native-benchmark.json').then((r) => r.json()).then((native) => {
  $('bench-native').textContent = native.available
    ? `at rest median ${native.medianMs.toFixed(3)} ms, 99th percentile ${native.p99Ms.toFixed(3)} ms, mean ` +
      `${native.meanMs.toFixed(4)} ms; in motion median ${native.motionMedianMs.toFixed(3)} ms, 99th percentile ` +
      `${native.motionP99Ms.toFixed(3)} ms, mean ${native.motionMeanMs.toFixed(4)} ms (${native.machine})`
    : 'not measured for this build';
});

const keyRows = table.map((row) => {
  const tr = document.createElement('tr');
  tr.dataset.control = row.control;
  const key = row.control === 99 ? `Shift (${row.keyboard})` : row.keyboard || '—';
  tr.append(...[row.control, row.padButton, key, row.action].map((text) =>
    Object.assign(document.createElement('td'), { textContent: String(text) })));
  return tr;
});
document.querySelector('#key-table tbody').append(...keyRows);

window.velmarin = {
  runScenario,
  paintOn,
  benchmark,
  restart,
  // The run's trace and story, one character per byte.
  trace: () => binary(run.traceBlob()),
  story: () => binary(run.storyBlob()),
  memoryBytes: () => run.memoryBytes(),
  get state() { return live.state; },
};
await restart();
showSettingsCheck();
$('status').textContent = 'Ready: you are in the car, as the driver.';
document.body.dataset.ready = '1';
requestAnimationFrame(tick);
