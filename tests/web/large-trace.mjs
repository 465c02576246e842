// The viewer on a large trace: 100,000 frames with the menu open for half of them
// (some 1.4 GB), recorded by velmarin-sim into a fresh temporary folder with its
// story, and opened in headless chromium twice: served by web/serve.mjs in ranges,
// and chosen from the disk (read with File.slice). Prints, for each: the time to
// open and index it, the page's memory while it does (the JavaScript heap and the
// renderer's resident memory, sampled), and the time to show a frame once indexed
// (200 random jumps one after the other, 300 steps in a row): until the game view
// is painted, until all of the frame is shown (car, feed, calls, story), and each
// stage's part. The trace is removed again at the end. Not part of the suite: a
// measurement, run by hand (docs/performance.md); its times pass or fail nothing.
//
// node tests/web/large-trace.mjs SITE LINUX_SIM [CYCLES] [--also SITE]... [--rounds N] [--trace FILE]
//   CYCLES: rounds of 1,000 frames with the menu open and 1,000 without (50).
//   --also SITE: another build of the page measured on the same trace, the sites
//     taking turns (a build before a change beside the one after, in one sitting).
//   --rounds N: every site measured N times, in turn (1).
//   --trace FILE: an existing trace (and FILE's .story.txt, if there is one)
//     instead of a fresh recording; it is kept.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, closeSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const options = { also: [], rounds: 1, trace: null };
const positional = [];
for (let args = process.argv.slice(2); args.length > 0;) {
  const word = args.shift();
  if (word === '--also') options.also.push(args.shift());
  else if (word === '--rounds') options.rounds = Number(args.shift());
  else if (word === '--trace') options.trace = args.shift();
  else positional.push(word);
}
const [site, linuxSim, cyclesText = '50'] = positional;
const sites = [site, ...options.also];
const cycles = Number(cyclesText);
const here = dirname(fileURLToPath(import.meta.url));
const folder = mkdtempSync(join(tmpdir(), 'velmarin-large-trace-'));

// Records the trace and its story, or takes the one given.
function recordTrace() {
  if (options.trace) {
    const story = options.trace.replace(/(\.trace)?\.jsonl$/, '.story.txt');
    return { trace: options.trace, story: existsSync(story) ? story : null };
  }
  const lines = ['vehicle car kind car', 'enter car driver', 'run 30'];
  for (let i = 0; i < cycles; i += 1) {
    lines.push('hold 99', 'tap 27', 'run 1', 'release 99', 'run 999', 'tap 80', 'run 1000');
  }
  const scenario = join(folder, 'large.scn');
  const trace = join(folder, 'large.jsonl');
  const story = join(folder, 'large.story.txt');
  writeFileSync(scenario, `${lines.join('\n')}\n`);
  const started = Date.now();
  const out = openSync(story, 'w');
  try {
    execFileSync(linuxSim, ['--trace', trace, scenario], { stdio: ['ignore', out, 'inherit'] });
  } finally {
    closeSync(out);
  }
  const size = statSync(trace).size;
  console.log(`recorded ${30 + cycles * 2000} frames, ${(size / 1e9).toFixed(2)} GB, in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  return { trace, story };
}

async function serve(root, files) {
  const server = spawn(process.execPath, [join(here, '../../web/serve.mjs'), root, '0', ...files], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => {
    server.stdout.on('data', (data) => {
      const m = /serving (\S+)/.exec(String(data));
      if (m) resolve(m[1]);
    });
  });
  return { server, url };
}

// The renderer's resident memory: the chromium process with --type=renderer that
// has grown the most (the page's one).
function rendererRss() {
  let most = 0;
  for (const line of execFileSync('ps', ['-eo', 'rss,args'], { encoding: 'utf8' }).split('\n')) {
    if (line.includes('chromium') && line.includes('--type=renderer')) most = Math.max(most, Number(line.trim().split(/\s+/)[0]) * 1024);
  }
  return most;
}

const q = (values, p) => values[Math.min(values.length - 1, Math.ceil(p * values.length) - 1)];
const sorted = (values) => [...values].sort((a, b) => a - b);
const figures = (values) => {
  const v = sorted(values);
  return `median ${q(v, 0.5).toFixed(1)} ms, 90th percentile ${q(v, 0.9).toFixed(1)} ms, worst ${v.at(-1).toFixed(1)} ms`;
};

// Each stage's median and 90th percentile over the frames shown.
function stageFigures(shown) {
  const names = [...new Set(shown.flatMap((s) => Object.keys(s.stages)))];
  return names.map((name) => {
    const v = sorted(shown.map((s) => s.stages[name] ?? 0));
    return `${name} ${q(v, 0.5).toFixed(2)}/${q(v, 0.9).toFixed(2)}`;
  }).join(', ');
}

// Frames shown once indexed: random jumps, then steps from a menu frame on, as a
// held key makes them; each frame asked for as soon as show() has shown the one
// before (back to back: the reading ahead for the frame before still runs), and
// again each once the page has rendered the one before (one a display frame at
// most, as a player asks for them), and the browser's rendering after it timed too.
async function showFrames(page) {
  return page.evaluate(async () => {
    const viewer = window.viewer;
    const count = viewer.index.count;
    // Resolves after the page's next rendering, with the time the browser took
    // for it (from its animation frame to the task after: the layout and the paint).
    const rendered = () => new Promise((resolve) => {
      requestAnimationFrame(() => {
        const from = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now() - from);
        channel.port2.postMessage(null);
      });
    });
    // All of it shown: until show() resolves (a build before the stages were
    // timed tells only the painted time itself).
    const timed = async (position, paced) => {
      if (paced) await rendered();
      const started = performance.now();
      const s = await viewer.show(position);
      const shownMs = performance.now() - started;
      const renderMs = paced ? await rendered() : undefined;
      return { paintedMs: s.paintedMs, shownMs, renderMs, stages: s.stages };
    };
    const result = {};
    for (const paced of [false, true]) {
      const jumps = [];
      let seed = paced ? 11 : 7;
      for (let i = 0; i < 200; i += 1) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        jumps.push(await timed(seed % count, paced));
      }
      const start = viewer.index.marks.filter((m) => m.kind === 'menu')[paced ? 2 : 0].position + 100;
      const steps = [];
      for (let i = 0; i < 300; i += 1) steps.push(await timed(start + i, paced));
      result[paced ? 'paced' : 'backToBack'] = { jumps, steps };
    }
    return result;
  });
}

function report(label, frames) {
  for (const [pacing, what, shown] of [
    ['back to back', 'a frame jumped to (200 random frames)', frames.backToBack.jumps],
    ['back to back', 'a frame stepped to (300 in a row, the menu open)', frames.backToBack.steps],
    ['one a display frame', 'a frame jumped to (200 random frames)', frames.paced.jumps],
    ['one a display frame', 'a frame stepped to (300 in a row, the menu open)', frames.paced.steps]]) {
    console.log(`  ${label}, ${pacing}, ${what}: painted ${figures(shown.map((s) => s.paintedMs))}`);
    console.log(`    all of it shown: ${figures(shown.map((s) => s.shownMs))}`);
    if (shown[0].renderMs !== undefined) console.log(`    then the browser's rendering of it: ${figures(shown.map((s) => s.renderMs))}`);
    if (shown.every((s) => s.stages)) {
      console.log(`    stages (ms, median/90th): ${stageFigures(shown)}`);
      const slowest = [...shown].sort((a, b) => b.paintedMs - a.paintedMs).slice(0, 3);
      console.log(`    the slowest: ${slowest.map((s) => Object.entries(s.stages).filter(([, ms]) => ms >= 0.5)
        .map(([name, ms]) => `${name} ${ms.toFixed(1)}`).join(' ')).join('; ')}`);
    }
  }
}

// One page of one site: opens the trace (served, or chosen from the disk), with the
// memory sampled meanwhile, then shows frames.
async function measure(browser, url, how, recorded) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  let peakHeap = 0;
  let peakRss = 0;
  const sample = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    peakHeap = Math.max(peakHeap, metrics.find((m) => m.name === 'JSHeapUsedSize').value);
    peakRss = Math.max(peakRss, rendererRss());
  };
  const sampler = setInterval(() => { sample().catch(() => {}); }, 200);
  const started = Date.now();
  await page.goto(`${url}viewer.html`);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 600000 });
  if (how === 'chosen from the disk') {
    await page.setInputFiles('#open-file', [recorded.trace, ...(recorded.story ? [recorded.story] : [])]);
    await page.waitForFunction(() => / frames, \d+ marks/.test(document.getElementById('status').textContent), null, { timeout: 600000 });
  }
  const openMs = Date.now() - started;
  clearInterval(sampler);
  await sample();
  const status = await page.locator('#status').textContent();
  console.log(`  ${how}: opened and indexed in ${(openMs / 1000).toFixed(1)} s (page load included): ${status}`);
  console.log(`    peak JavaScript heap ${(peakHeap / 1e6).toFixed(0)} MB, peak renderer resident memory ${(peakRss / 1e6).toFixed(0)} MB`);
  report(how, await showFrames(page));
  await page.close();
}

const servers = [];
let browser;
try {
  const recorded = recordTrace();
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
  for (let round = 1; round <= options.rounds; round += 1) {
    for (const s of sites) {
      const served = await serve(s, [recorded.trace, ...(recorded.story ? [recorded.story] : [])]);
      const bare = await serve(s, []);
      servers.push(served.server, bare.server);
      console.log(`${s} (round ${round}, load average ${execFileSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).split(' ').slice(0, 3).join(' ')}):`);
      await measure(browser, served.url, 'served in ranges', recorded);
      await measure(browser, bare.url, 'chosen from the disk', recorded);
      served.server.kill();
      bare.server.kill();
    }
  }
} finally {
  await browser?.close();
  for (const server of servers) server.kill();
  rmSync(folder, { recursive: true, force: true });
}
