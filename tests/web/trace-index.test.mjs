// The viewer's trace index (web/page/trace-index.mjs) under Node, on a trace of
// 5,000 frames velmarin-sim records: every frame's lines as the file holds them,
// read in ranges from web/serve.mjs and from a blob, jumping about while the
// frames around the last one are still being read; and the car, the feed and the
// textures at the start and the end of every frame as all of the file's calls
// before then leave them.
//
// node tests/web/trace-index.test.mjs LINUX_SIM OUT
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { blobSource, indexTrace, urlSource } from '../../web/page/trace-index.mjs';
import { jumpsScenario } from './jumps-scenario.mjs';

const [linuxSim, out] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
mkdirSync(out, { recursive: true });
const trace = join(out, 'index-5000.jsonl');
let bytes;
let server;
let url;

before(async () => {
  const scenario = join(out, 'index-5000.scn');
  writeFileSync(scenario, jumpsScenario());
  execFileSync(linuxSim, ['--quiet', '--trace', trace, scenario]);
  bytes = readFileSync(trace);
  server = spawn(process.execPath, [join(here, '../../web/serve.mjs'), out, '0', trace], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve) => {
    server.stdout.on('data', (data) => {
      const m = /serving (\S+)/.exec(String(data));
      if (m) resolve(`${m[1]}files/0/index-5000.jsonl`);
    });
  });
});

after(() => {
  server?.kill();
  rmSync(trace, { force: true });
});

// The file's frames: each one's lines, and what all the calls up to its start and
// its end leave of the car, the feed and the textures loaded.
function framesOfFile() {
  const frames = [];
  const state = { vehicle: 0, brakeLights: undefined, leftIndicator: undefined, rightIndicator: undefined, feed: [], loaded: [] };
  let text = null;
  const seen = () => structuredClone(state);
  for (const line of bytes.toString('utf8').split('\n').filter((l) => l !== '')) {
    const call = JSON.parse(line);
    if (frames.at(-1)?.frame !== call.frame) {
      if (frames.length > 0) frames.at(-1).ended = seen();
      frames.push({ frame: call.frame, lines: '', began: seen() });
    }
    frames.at(-1).lines += `${line}\n`;
    const [first, second, third] = call.args;
    switch (call.native) {
      case 'GetVehiclePedIsUsing': state.vehicle = call.result; break;
      case 'SetVehicleBrakeLights': state.brakeLights = Boolean(second); break;
      case 'SetVehicleIndicatorLights': state[second === 0 ? 'rightIndicator' : 'leftIndicator'] = Boolean(third); break;
      case 'BeginNotification': text = ''; break;
      case 'AddTextComponentString': if (text === '') text = first; break;
      case 'PostNotification': if (text !== null) state.feed.push({ handle: call.result, text }); text = null; break;
      case 'RemoveNotification': state.feed = state.feed.filter((n) => n.handle !== first); break;
      case 'HasStreamedTextureDictLoaded': if (call.result === 1 && !state.loaded.includes(first)) state.loaded.push(first); break;
      case 'ReleaseStreamedTextureDict': state.loaded = state.loaded.filter((d) => d !== first); break;
      default: break;
    }
  }
  frames.at(-1).ended = seen();
  return frames;
}

// The same of the index's state.
const asSeen = (s) => ({
  vehicle: s.vehicle,
  brakeLights: s.car.brakeLights,
  leftIndicator: s.car.leftIndicator,
  rightIndicator: s.car.rightIndicator,
  feed: s.feed.map(({ handle, text }) => ({ handle, text })),
  loaded: [...s.loaded],
});

test('the car, the feed and the textures at the start and the end of every frame', async () => {
  const frames = framesOfFile();
  const index = await indexTrace(blobSource(new Blob([bytes]), 'trace'));
  assert.deepEqual([...index.frames], frames.map((f) => f.frame));
  // The run changes them: the vehicle, the brake lights, the indicator (some 500
  // times, so past many of the states the index keeps on the way), the feed.
  const changes = (what) => frames.filter((f, i) => i > 0 && JSON.stringify(what(f.ended)) !== JSON.stringify(what(frames[i - 1].ended))).length;
  assert.ok(changes((s) => s.vehicle) >= 10 && changes((s) => s.brakeLights) >= 10 && changes((s) => s.leftIndicator) >= 400 &&
    changes((s) => s.feed) >= 2 && changes((s) => s.loaded) >= 10, 'the run changes little');
  frames.forEach((f, position) => {
    assert.deepEqual(asSeen(index.stateAt(position)), f.began, `frame ${f.frame} began`);
    assert.deepEqual(asSeen(index.stateAt(position, true)), f.ended, `frame ${f.frame} ended`);
  });
});

// Positions in the order a player might ask for them: steps on and back, jumps
// anywhere (some into the frames still being read ahead), both ends.
function walk(count) {
  const order = [];
  let seed = 3;
  let at = 0;
  while (order.length < 3000) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const move = seed % 10;
    if (move < 5) at += 1;
    else if (move < 6) at -= 1;
    else if (move < 7) at += 20;
    else if (move < 8) at = 0;
    else if (move < 9) at = count - 1;
    else at = (seed >> 8) % count;
    at = Math.max(0, Math.min(count - 1, at));
    order.push(at);
  }
  return order;
}

test('every frame\'s lines as the file holds them, read in ranges and from a blob, jumping about', async () => {
  const frames = framesOfFile();
  for (const [how, source] of [['served', await urlSource(url, 'trace')], ['blob', blobSource(new Blob([bytes]), 'trace')]]) {
    let reads = 0;
    let stopped = 0;
    const counted = {
      ...source,
      read(start, end, signal) {
        reads += 1;
        signal?.addEventListener('abort', () => { stopped += 1; });
        return source.read(start, end, signal);
      },
    };
    const index = await indexTrace(counted);
    reads = 0;
    const order = walk(index.count);
    // Asked for as the viewer asks: the frame, then the reading around it, not
    // waited for; now and then a frame asked for before the one before is read.
    for (let i = 0; i < order.length; i += 1) {
      const position = order[i];
      const asked = index.lines(position);
      const passing = i % 7 === 0 ? index.lines(order[(i * 31) % order.length]) : null;
      assert.equal(await asked, frames[position].lines, `${how}: frame ${frames[position].frame} (step ${i})`);
      if (passing) await passing;
      index.readAhead(position);
    }
    // The reading ahead was given up for jumps, and far fewer reads were made
    // than frames asked for.
    assert.ok(stopped > 0 && reads < order.length / 2, `${how}: ${reads} reads for ${order.length} frames, ${stopped} given up`);
    for (const position of frames.keys()) {
      assert.equal(await index.lines(position), frames[position].lines, `${how}: frame ${frames[position].frame}`);
    }
  }
});

test('stepping reads the frames ahead (or behind) in stretches, not a frame a step', async () => {
  const frames = framesOfFile();
  let reads = 0;
  const source = blobSource(new Blob([bytes]), 'trace');
  const index = await indexTrace({ ...source, read(start, end, signal) { reads += 1; return source.read(start, end, signal); } });
  // 300 steps each: on through menu frames (some 28 kB each), on through driving
  // frames (some 1 kB), back through menu frames, each frame asked for as the
  // viewer asks (then the reading around it).
  for (const [what, start, step, most] of [['on, the menu open', 100, 1, 40], ['on, driving', 700, 1, 15],
    ['back, the menu open', 2400, -1, 150]]) {
    reads = 0;
    for (let i = 0; i < 300; i += 1) {
      const position = start + step * i;
      assert.equal(await index.lines(position), frames[position].lines, `${what}: step ${i}`);
      index.readAhead(position);
      await new Promise((resolve) => { setTimeout(resolve, 0); });
    }
    assert.ok(reads <= most, `${what}: ${reads} reads for 300 steps`);
  }
});
