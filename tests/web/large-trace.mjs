// The viewer on a large trace: 100,000 frames with the menu open for half of them
// (some 1.4 GB), recorded by velmarin-sim into a fresh temporary folder, served
// by web/serve.mjs with ranged reads, and opened in headless chromium. Prints the
// time to open and index it, the page's memory while it does (the JavaScript heap
// and the renderer's resident memory, sampled), and the time to show a frame once
// indexed. The trace is removed again at the end. Not part of the suite: a
// measurement, run by hand (docs/playground.md).
//
// node tests/web/large-trace.mjs SITE LINUX_SIM [CYCLES]
//   CYCLES: rounds of 1,000 frames with the menu open and 1,000 without (50).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const [site, linuxSim, cyclesText = '50'] = process.argv.slice(2);
const cycles = Number(cyclesText);
const here = dirname(fileURLToPath(import.meta.url));
const folder = mkdtempSync(join(tmpdir(), 'velmarin-large-trace-'));
let server;
let browser;
try {
  const lines = ['vehicle car kind car', 'enter car driver', 'run 30'];
  for (let i = 0; i < cycles; i += 1) {
    lines.push('hold 99', 'tap 27', 'run 1', 'release 99', 'run 999', 'tap 80', 'run 1000');
  }
  const scenario = join(folder, 'large.scn');
  const trace = join(folder, 'large.jsonl');
  writeFileSync(scenario, `${lines.join('\n')}\n`);
  let started = Date.now();
  execFileSync(linuxSim, ['--quiet', '--trace', trace, scenario]);
  const size = statSync(trace).size;
  console.log(`recorded ${30 + cycles * 2000} frames, ${(size / 1e9).toFixed(2)} GB, in ${((Date.now() - started) / 1000).toFixed(1)} s`);

  server = spawn(process.execPath, [join(here, '../../web/serve.mjs'), site, '0', trace], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => {
    server.stdout.on('data', (data) => {
      const m = /serving (\S+)/.exec(String(data));
      if (m) resolve(m[1]);
    });
  });
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  // The renderer's resident memory: the chromium process with --type=renderer
  // that has grown the most (the page's one).
  const rendererRss = () => {
    let most = 0;
    for (const line of execFileSync('ps', ['-eo', 'rss,args'], { encoding: 'utf8' }).split('\n')) {
      if (line.includes('chromium') && line.includes('--type=renderer')) most = Math.max(most, Number(line.trim().split(/\s+/)[0]) * 1024);
    }
    return most;
  };
  let peakHeap = 0;
  let peakRss = 0;
  const sample = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    peakHeap = Math.max(peakHeap, metrics.find((m) => m.name === 'JSHeapUsedSize').value);
    peakRss = Math.max(peakRss, rendererRss());
  };
  const sampler = setInterval(() => { sample().catch(() => {}); }, 200);
  started = Date.now();
  await page.goto(`${url}viewer.html`);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 600000 });
  const openMs = Date.now() - started;
  clearInterval(sampler);
  await sample();
  const status = await page.locator('#status').textContent();
  console.log(`opened and indexed in ${(openMs / 1000).toFixed(1)} s (page load included): ${status}`);
  console.log(`peak JavaScript heap ${(peakHeap / 1e6).toFixed(0)} MB, peak renderer resident memory ${(peakRss / 1e6).toFixed(0)} MB`);
  // Showing frames once indexed: a frame at random positions, menu frames and not.
  const times = await page.evaluate(async () => {
    const count = window.viewer.index.count;
    const result = [];
    let seed = 7;
    for (let i = 0; i < 200; i += 1) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      result.push((await window.viewer.show(seed % count)).paintedMs);
    }
    return result.sort((a, b) => a - b);
  });
  const q = (values, p) => values[Math.min(values.length - 1, Math.ceil(p * values.length) - 1)];
  const figures = (values) => `median ${q(values, 0.5).toFixed(1)} ms, 90th percentile ${q(values, 0.9).toFixed(1)} ms, ` +
    `worst ${values.at(-1).toFixed(1)} ms`;
  console.log(`a frame jumped to (read, drawn again, painted): ${figures(times)} (200 random frames)`);
  // Stepping as a held key does, from a menu frame on: each frame painted.
  const steps = await page.evaluate(async () => {
    const start = window.viewer.index.marks.find((m) => m.kind === 'menu').position + 100;
    const result = [];
    for (let i = 0; i < 300; i += 1) result.push((await window.viewer.show(start + i)).paintedMs);
    return result.sort((a, b) => a - b);
  });
  console.log(`a frame stepped to: ${figures(steps)} (300 frames in a row, the menu open)`);
  const marks = await page.evaluate(() => window.viewer.index.marks.length);
  console.log(`${marks} marks`);
} finally {
  await browser?.close();
  server?.kill();
  rmSync(folder, { recursive: true, force: true });
}
