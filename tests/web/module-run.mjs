// The playground page's module under Node, driven as the page drives it (the
// settings and the scenario as bytes in the module's memory, the trace and story
// taken as they come out), and velmarin-sim on the same bytes, for comparison.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { withBytesIn } from '../../web/page/module-bytes.mjs';

// The module is built for the web and Node; under Node, as an ES module, its loader
// still looks for CommonJS's __dirname and require, and reads its .wasm beside it.
export async function loadModule(modulePath) {
  globalThis.__dirname = dirname(resolve(modulePath));
  globalThis.require = createRequire(resolve(modulePath));
  const { default: createVelmarin } = await import(pathToFileURL(resolve(modulePath)).href);
  const compiled = await WebAssembly.compile(readFileSync(resolve(modulePath).replace(/\.mjs$/, '.wasm')));
  return (options) => createVelmarin({
    ...options,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
  });
}

// Plays `scenario` (bytes) named `name` after a start with `settings` (bytes, or
// null for no file), as the page's runScenario does. The trace is hashed as it
// comes (`keep`: also kept whole); returns its hash and size, the story, the
// state after the last line and the most memory the module had.
export async function playInModule(createVelmarin, { settings = null, scenario, name, keep = true }) {
  // Each instance's loader hooks the process's error events under Node; they go
  // again with the instance.
  const hooked = ['uncaughtException', 'unhandledRejection'].map((event) => [event, process.listeners(event)]);
  try {
    return await playOnce(createVelmarin, { settings, scenario, name, keep });
  } finally {
    for (const [event, before] of hooked) {
      for (const listener of process.listeners(event)) {
        if (!before.includes(listener)) process.removeListener(event, listener);
      }
    }
  }
}

async function playOnce(createVelmarin, { settings, scenario, name, keep }) {
  const trace = { hash: createHash('sha256'), bytes: 0, parts: [] };
  const story = [];
  const m = await createVelmarin({
    onOutput(kind, view) {
      if (kind === 0) {
        trace.hash.update(view);
        trace.bytes += view.length;
        if (keep) trace.parts.push(Buffer.from(view));
      } else {
        story.push(Buffer.from(view));
      }
    },
    print() {},
    printErr() {},
  });
  const withBytes = (bytes, call) => withBytesIn(m, bytes, call);
  withBytes(settings ?? new Uint8Array(0), (at, length) =>
    m.ccall('PlaygroundStart', 'number', ['number', 'number', 'number'], [at, settings === null ? -1 : length, 1]));
  withBytes(scenario, (at, length) =>
    m.ccall('PlaygroundExecute', null, ['number', 'number', 'string'], [at, length, name]));
  const state = JSON.parse(m.ccall('PlaygroundState', 'string', ['number', 'number', 'number'], [1920, 1080, 0]));
  return {
    state,
    traceHash: trace.hash.digest('hex'),
    traceBytes: trace.bytes,
    trace: keep ? Buffer.concat(trace.parts) : null,
    story: Buffer.concat(story),
    memoryBytes: m.HEAPU8.length,
  };
}

// velmarin-sim on the same bytes, in `dir`: the scenario as the file NAME, the
// settings (if any) as a settings-file line before it, which changes no call and
// no story line. Returns its status, story (its own lines left out), messages
// and trace.
export function playWithSim(sim, dir, { settings = null, scenario, name }) {
  mkdirSync(dir, { recursive: true });
  let bytes = scenario;
  if (settings !== null) {
    writeFileSync(join(dir, 'page-settings.ini'), settings);
    bytes = Buffer.concat([Buffer.from('settings-file page-settings.ini\n'), scenario]);
  }
  writeFileSync(join(dir, name), bytes);
  const run = spawnSync(resolve(sim), ['--trace', 'sim.jsonl', name], { cwd: dir, maxBuffer: 1 << 30 });
  const ownLine = (line) => line.toString('latin1').startsWith('velmarin-sim: ');
  const lines = [];
  let from = 0;
  for (let i = 0; i < run.stdout.length; i += 1) {
    if (run.stdout[i] === 10) {
      const line = run.stdout.subarray(from, i + 1);
      if (!ownLine(line)) lines.push(line);
      from = i + 1;
    }
  }
  // The messages as the page's state gives them (a byte to a character), with the
  // scenario's line numbers as they are without the settings-file line.
  let stderr = run.stderr.toString('latin1');
  if (settings !== null) {
    const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    stderr = stderr.replace(new RegExp(`${escaped}:(\\d+):`, 'g'), (_, n) => `${name}:${Number(n) - 1}:`);
  }
  let trace = null;
  try {
    trace = readFileSync(join(dir, 'sim.jsonl'));
  } catch {
    // a run that stopped writes no trace
  }
  return { status: run.status, story: Buffer.concat(lines), stderr, trace };
}

// The page's verdict as velmarin-sim's status and messages would give it: the
// failed expectations, then the error that stopped the run or their count.
export function simVerdict(state) {
  const failed = state.failures.map((failure) => `${failure}\n`).join('');
  if (state.error) return { status: 2, messages: `${failed}velmarin-sim: ${state.error}\n` };
  const n = state.failures.length;
  if (n > 0) return { status: 1, messages: `${failed}velmarin-sim: ${n} expectation${n === 1 ? '' : 's'} failed\n` };
  return { status: 0, messages: '' };
}
