// A fuzzer of the playground page's input path: scenario and settings bytes,
// mutated from every scenario of the repository and the scenario language's words,
// go into the page's module as the page hands them over (PlaygroundStart,
// PlaygroundExecute), and each run is played by velmarin-sim too: the module
// must not trap, and the status, messages, story and trace must be velmarin-sim's,
// byte for byte.
//
// node --no-experimental-fetch tests/web/module-fuzz.mjs MODULE LINUX_SIM OUT SECONDS [SEED]
//
// Each input runs at most 400 frames (its run lines are cut down to that), as
// the scenario fuzz target's do. A scenario with a settings-file line is played
// in the module only: the page reads no files, velmarin-sim does. A differing or
// trapping input is written to OUT/finding-N.{scn,ini}.
import { readdirSync, readFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadModule, playInModule, playWithSim, simVerdict } from './module-run.mjs';

const [modulePath, linuxSim, out, secondsText, seedText] = process.argv.slice(2);
const top = join(dirname(fileURLToPath(import.meta.url)), '../..');
const createVelmarin = await loadModule(modulePath);
mkdirSync(out, { recursive: true });

let seed = BigInt(seedText ?? Date.now()) & 0xffffffffffffffffn;
const random = () => { // xorshift64*, so a seed replays a session
  seed ^= seed >> 12n;
  seed ^= (seed << 25n) & 0xffffffffffffffffn;
  seed ^= seed >> 27n;
  return Number(((seed * 0x2545f4914f6cdd1dn) & 0xffffffffffffffffn) >> 11n) / 2 ** 53;
};
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];

const seeds = [join(top, 'scenarios'), ...readdirSync(join(top, 'tests'))
  .map((folder) => join(top, 'tests', folder, 'scenarios'))]
  .flatMap((folder) => { try { return readdirSync(folder).map((f) => join(folder, f)); } catch { return []; } })
  .filter((file) => file.endsWith('.scn')).map((file) => readFileSync(file));
const words = readFileSync(join(top, 'tests/fuzz/scenario.dict'), 'latin1').split('\n')
  .filter((line) => line.startsWith('"')).map((line) => Buffer.from(line.slice(1, line.lastIndexOf('"'))
    .replace(/\\(x[0-9a-fA-F]{2}|.)/g, (_, e) => (e[0] === 'x' ? String.fromCharCode(parseInt(e.slice(1), 16)) : e)), 'latin1'));
const settingsSeeds = [Buffer.from('[Settings]\r\nisUsingAlternativeHandbreak=1\r\nisNotifectionActive=0\r\n'),
  Buffer.from('[Settings]\nisLeaveEngineOnActive=1\n'), Buffer.from('')];

function lines(bytes) {
  const result = [];
  let from = 0;
  for (let i = 0; i <= bytes.length; i += 1) {
    if (i === bytes.length || bytes[i] === 10) {
      result.push(bytes.subarray(from, Math.min(i + 1, bytes.length)));
      from = i + 1;
    }
  }
  return result.filter((line) => line.length > 0);
}

function mutate(bytes) {
  let b = Buffer.from(bytes);
  for (let n = 1 + below(3); n > 0; n -= 1) {
    const at = below(b.length + 1);
    switch (below(8)) {
      case 0: if (b.length) b[Math.min(at, b.length - 1)] ^= 1 << below(8); break;
      case 1: b = Buffer.concat([b.subarray(0, at), Buffer.from([pick([0, 0x0a, 0x0d, 0x20, 0x5c, 0xe9, 0xff, below(256)])]), b.subarray(at)]); break;
      case 2: b = Buffer.concat([b.subarray(0, at), b.subarray(Math.min(b.length, at + 1 + below(40)))]); break;
      case 3: b = Buffer.concat([b.subarray(0, at), pick(words), b.subarray(at)]); break;
      case 4: { const other = lines(pick(seeds)); if (other.length) b = Buffer.concat([b.subarray(0, at), pick(other), b.subarray(at)]); break; }
      case 5: { const ls = lines(b); if (ls.length) { const i = below(ls.length); ls.splice(i, 0, ls[i]); b = Buffer.concat(ls); } break; }
      case 6: b = Buffer.concat([b.subarray(0, at), Buffer.from(String(pick([0, -1, 1, 127, 254, 255, 2147483647, 4294967296, 0x43415221]))), b.subarray(at)]); break;
      default: { const ls = lines(b); if (ls.length > 1) { ls.splice(below(ls.length), 1); b = Buffer.concat(ls); } }
    }
  }
  return b;
}

// Run lines cut down so that the input runs at most 400 frames.
function bounded(bytes) {
  let frames = 0;
  return Buffer.concat(lines(bytes).map((line) => {
    const m = /^([ \t]*run[ \t]+)(\d+)(.*)$/s.exec(line.toString('latin1'));
    if (!m) return line;
    const n = Math.min(Number(m[2]), Math.max(0, 400 - frames));
    frames += n;
    return Buffer.from(`${m[1]}${n}${m[3]}`, 'latin1');
  }));
}

const deadline = Date.now() + Number(secondsText) * 1000;
const figures = { inputs: 0, compared: 0, moduleOnly: 0, passed: 0, failedExpectations: 0, stopped: 0, biggest: 0, findings: 0, frames: 0, falseBlame: 0 };
const startSeed = seed;
while (Date.now() < deadline) {
  let scenario = bounded(mutate(pick(seeds)));
  if (below(50) === 0) { // now and then a text past the old limit of the stack
    scenario = Buffer.concat([Buffer.from('# '), Buffer.alloc(300000 + below(800000), 0x41 + below(26)), Buffer.from('\n'), scenario]);
  }
  const settings = below(3) === 0 ? mutate(pick(settingsSeeds)) : null;
  figures.inputs += 1;
  figures.biggest = Math.max(figures.biggest, scenario.length);
  const name = 'fuzz.scn';
  let page;
  let problem = null;
  try {
    page = await playInModule(createVelmarin, { settings, scenario, name });
  } catch (error) {
    problem = `the module failed: ${error.message}`;
  }
  if (!problem) {
    figures.frames += page.state.frame;
    const verdict = simVerdict(page.state);
    if (verdict.status === 0) figures.passed += 1;
    else if (verdict.status === 1) figures.failedExpectations += 1;
    else figures.stopped += 1;
    if (scenario.includes('settings-file')) {
      figures.moduleOnly += 1;
    } else {
      const sim = playWithSim(linuxSim, join(out, 'run'), { settings, scenario, name });
      figures.compared += 1;
      // velmarin-sim blames the plug-in for a settings file it never had the
      // chance to read (a run stopped before its first frame): counted apart.
      const blame = 'the plug-in changed or removed the settings file\n';
      if (page.state.frame === 0 && sim.stderr.startsWith(blame)) {
        sim.stderr = sim.stderr.slice(blame.length);
        figures.falseBlame += 1;
      }
      if (sim.status !== verdict.status) problem = `status ${verdict.status}, velmarin-sim ${sim.status}`;
      else if (sim.stderr !== verdict.messages) problem = `messages differ: ${JSON.stringify(verdict.messages)} / ${JSON.stringify(sim.stderr)}`;
      else if (!page.story.equals(sim.story)) problem = 'the stories differ';
      else if (sim.status !== 2 && !page.trace.equals(sim.trace)) problem = 'the traces differ';
    }
  }
  if (problem) {
    figures.findings += 1;
    writeFileSync(join(out, `finding-${figures.findings}.scn`), scenario);
    if (settings) writeFileSync(join(out, `finding-${figures.findings}.ini`), settings);
    console.log(`finding ${figures.findings}: ${problem.slice(0, 400)}`);
  }
}
console.log(JSON.stringify({ seed: String(startSeed), seconds: Number(secondsText), ...figures }));
process.exit(figures.findings === 0 ? 0 : 1);
