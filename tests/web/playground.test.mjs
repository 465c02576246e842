// The playground in a real browser: Debian's chromium, headless, driven by
// playwright-core, the page served by web/serve.mjs on a free port of 127.0.0.1.
//
// node tests/web/playground.test.mjs SITE OUT LINUX_SIM DEMO_SCENARIO [NATIVE_BENCH]
//
// SITE: build/web/site; OUT: a folder for the screenshot, the runs' outputs and the
// benchmark figures; LINUX_SIM: the Linux velmarin-sim, whose trace and story of
// every scenario in DEMO_SCENARIO's folder the page's must equal, and whose
// pictures of the demo drive its canvas is held against; NATIVE_BENCH:
// velmarin-playground-bench, the same frames on the native Linux build, for the
// benchmark's comparison.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { jumpsScenario } from './jumps-scenario.mjs';

const [site, out, linuxSim, demoScenario, nativeBench] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
mkdirSync(out, { recursive: true });

let server;
let browser;
let url;

before(async () => {
  server = spawn(process.execPath, [join(here, '../../web/serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve, reject) => {
    server.once('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    server.stdout.on('data', (data) => {
      const m = /serving (\S+)/.exec(String(data));
      if (m) resolve(m[1]);
    });
  });
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// A fresh page, with its console errors and uncaught exceptions collected.
async function openPage({ initScript } = {}) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  if (initScript) await page.addInitScript(initScript);
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  return { page, errors };
}

const frame = (page) => page.evaluate(() => window.velmarin.state?.frame ?? 0);

// Waits until the game has run `count` more frames.
async function frames(page, count) {
  const start = await frame(page);
  await page.waitForFunction((target) => (window.velmarin.state?.frame ?? 0) >= target, start + count, { timeout: 20000 });
}

// The brightest pixel of a region of the game view, given in fractions of it.
function brightest(page, x0, y0, x1, y1) {
  return page.evaluate(([a, b, c, d]) => {
    const canvas = document.getElementById('view');
    const ctx = canvas.getContext('2d');
    const x = Math.floor(a * canvas.width);
    const y = Math.floor(b * canvas.height);
    const data = ctx.getImageData(x, y, Math.floor(c * canvas.width) - x, Math.floor(d * canvas.height) - y).data;
    let best = 0;
    for (let i = 0; i < data.length; i += 4) best = Math.max(best, (data[i] + data[i + 1] + data[i + 2]) / 3);
    return best;
  }, [x0, y0, x1, y1]);
}

// The selected tab's label, LIGHTS, stands white in the marker at (0.2, 0.3).
const tabLabel = (page) => brightest(page, 0.17, 0.28, 0.23, 0.34);

test('the page loads and plays with no console error', async () => {
  const { page, errors } = await openPage();
  await frames(page, 30);
  const state = await page.evaluate(() => window.velmarin.state);
  assert.equal(state.stopped, false, state.error);
  assert.equal(state.vehicle.name, 'car');
  assert.equal(state.seat, -1, 'the player starts as the driver');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the game view follows the page\'s size', async () => {
  const { page, errors } = await openPage();
  // The page is ready before its first game frame has run.
  await page.waitForFunction(() => window.velmarin.state !== null);
  const size = () => page.evaluate(() => {
    const canvas = document.getElementById('view');
    return { width: canvas.width, height: canvas.height, painted: window.velmarin.state.paint[0].width };
  });
  // The page is ready before its first frame has run: until then there is no state to read.
  await frames(page, 1);
  const before = await size();
  await page.setViewportSize({ width: 1000, height: 800 });
  await page.waitForFunction((width) => {
    const canvas = document.getElementById('view');
    return canvas.width !== width && window.velmarin.state.paint[0].width === canvas.width;
  }, before.width);
  const after = await size();
  assert.ok(after.width < before.width, `${after.width} pixels wide, as before`);
  assert.equal(after.height, Math.round((after.width * 9) / 16));
  assert.deepEqual(errors, []);
  await page.close();
});

test('pause stops the game and one frame runs exactly one', async () => {
  const { page, errors } = await openPage();
  await frames(page, 3);
  await page.click('#pause');
  const paused = await frame(page);
  await page.waitForTimeout(300);
  assert.equal(await frame(page), paused, 'no frame runs while paused');
  await page.click('#step');
  await page.click('#step');
  assert.equal(await frame(page), paused + 2);
  await page.click('#pause');
  await frames(page, 3); // and resume goes on
  assert.deepEqual(errors, []);
  await page.close();
});

test('the frame rate sets how many game frames a second of play runs', async () => {
  // The page's clock is the test's: two seconds pass display frame by display
  // frame, however busy the machine is.
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  await page.clock.install();
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  await page.clock.runFor(500);
  for (const rate of [30, 144, 60]) {
    await page.selectOption('#speed', String(rate));
    await page.clock.runFor(100); // the new rate takes hold
    const start = await frame(page);
    await page.clock.runFor(2000);
    const ran = (await frame(page)) - start;
    // The installed clock runs a little long and its display frames do not fall
    // evenly on the game's: within 8%, far from the next rate's count.
    assert.ok(Math.abs(ran - 2 * rate) <= Math.max(3, 0.16 * rate), `${ran} game frames in two seconds at ${rate} a second`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('with the keyboard the player gets in, holds the modifier and opens the menu', async () => {
  const { page, errors } = await openPage();
  // The exit button (F) climbs out of the car over frames, and on foot gets back in.
  await frames(page, 2);
  await page.keyboard.press('KeyF');
  await page.waitForFunction(() => window.velmarin.state?.boarding?.kind === 'out');
  assert.equal(await page.locator('input[name=seat][value=out]').isChecked(), true);
  await page.waitForFunction(() => window.velmarin.state?.vehicle === null);
  await page.keyboard.press('KeyF');
  await page.waitForFunction(() => window.velmarin.state?.boarding?.kind === 'in');
  assert.equal(await page.locator('input[name=seat][value=driver]').isChecked(), true);
  await page.waitForFunction(() => window.velmarin.state?.seat === -1);
  await frames(page, 3);
  const walked = await page.evaluate(() => [...document.querySelectorAll('#story li')].map((li) => li.textContent));
  for (const told of ['player starts getting out of car', 'player is on foot, out of car',
    'player starts getting in car as driver', 'player is seated in car as driver']) {
    assert.ok(walked.some((line) => line.endsWith(told)), `the story lacks "${told}": ${walked.join('\n')}`);
  }
  assert.ok((await tabLabel(page)) < 150, 'no menu before it is opened');
  await page.locator('#view').click({ position: { x: 5, y: 5 } }); // the keys go to the page
  await page.keyboard.down('ShiftLeft');
  await frames(page, 2);
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => [...document.querySelectorAll('#story li')].some((li) => li.textContent.includes('menu: tab LIGHTS')));
  await page.keyboard.up('ShiftLeft');
  await frames(page, 40); // the fade-in settles
  assert.ok((await tabLabel(page)) > 200, 'the tab bar shows the selected tab, LIGHTS, in white');
  // The marker's brackets frame the slot; its middle holds the label only.
  assert.ok((await brightest(page, 0.15, 0.235, 0.17, 0.26)) > 150, 'the marker\'s upper left bracket');
  await page.screenshot({ path: join(out, 'playground-menu.png') });
  // The story the page shows is the run's own.
  const story = await page.evaluate(() => [...document.querySelectorAll('#story li')].map((li) => li.textContent));
  assert.ok(story.some((line) => /input: hold 99/.test(line)));
  assert.ok(story.some((line) => /menu: opens/.test(line)));
  assert.deepEqual(errors, []);
  await page.close();
});

// A standard-mapping pad whose buttons and sticks the test moves: replaces
// navigator.getGamepads.
const syntheticPad = () => {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'synthetic pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons, timestamp: 0 };
  window.__pad = {
    press(i, down) { buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; },
    stick(i, value) { pad.axes[i] = value; },
  };
  Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null] });
};

test('a gamepad fires a combo and the feed shows its notification', async () => {
  const { page, errors } = await openPage({ initScript: syntheticPad });
  await frames(page, 5);
  await page.evaluate(() => window.__pad.press(2, true)); // X: the modifier (99)
  await frames(page, 3);
  await page.evaluate(() => window.__pad.press(15, true)); // D-pad right: the interior light (74)
  await page.waitForFunction(() => document.getElementById('feed').textContent.includes('Interior Light On'));
  assert.equal(await page.evaluate(() => window.velmarin.state.vehicle.interiorLight), true);
  // The pad picture lights the buttons held.
  assert.equal(await page.locator('.pad [data-controls="99"]').evaluate((e) => e.classList.contains('held')), true);
  await page.evaluate(() => { window.__pad.press(15, false); window.__pad.press(2, false); });
  await frames(page, 3);
  assert.equal(await page.locator('.pad [data-controls="99"]').evaluate((e) => e.classList.contains('held')), false);
  assert.deepEqual(errors, []);
  await page.close();
});

// Holds the modifier and presses the key: one combo.
async function combo(page, key) {
  await page.keyboard.down('ShiftLeft');
  await frames(page, 2);
  await page.keyboard.down(key);
  await frames(page, 2);
  await page.keyboard.up(key);
  await page.keyboard.up('ShiftLeft');
  await frames(page, 20); // past the modifier's tap window
}

const rightIndicator = (page) => page.evaluate(() => window.velmarin.state.vehicle.rightIndicator);

test('a settings file of a mebibyte typed into the panel moves the right indicator to control 73', async () => {
  const { page, errors } = await openPage();
  await page.locator('#view').click({ position: { x: 5, y: 5 } });
  await combo(page, 'Space'); // 76, the right indicator by default
  assert.equal(await rightIndicator(page), true);
  await combo(page, 'Space');
  assert.equal(await rightIndicator(page), false);

  // A mebibyte of comment lines first (NUL and Latin-1 among them), the key last.
  const comments = `#${'comment '.repeat(30)}\u0000\u00e9\n`.repeat(4300);
  assert.ok(comments.length > 1 << 20);
  // As a paste puts it there (typing a mebibyte key by key takes minutes).
  await page.locator('#settings-text').evaluate((box, text) => {
    box.value = text;
    box.dispatchEvent(new Event('input', { bubbles: true }));
  }, `[Settings]\n${comments}isUsingAlternativeHandbreak=1\n`);
  await page.click('#settings-apply');
  await page.waitForFunction(() => window.velmarin.state?.frame > 5 && window.velmarin.state.vehicle?.name === 'car');
  await page.locator('#view').click({ position: { x: 5, y: 5 } });
  await combo(page, 'Space');
  assert.equal(await rightIndicator(page), false, 'with the alternative handbrake 76 is the handbrake again');
  await combo(page, 'KeyX'); // 73
  assert.equal(await rightIndicator(page), true);
  const trace = await page.evaluate(() => window.velmarin.trace());
  assert.match(trace, /"native":"SetVehicleIndicatorLights".*"args":\[\d+,0,1\]/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the settings box shows the Linux checker\'s report as the player types, before it is applied', async () => {
  const { page, errors } = await openPage();
  const checker = join(dirname(linuxSim), 'velmarin-settings');
  const file = join(out, 'settings-check', 'Tovrane Velmarin.ini');
  mkdirSync(dirname(file), { recursive: true });
  const started = await frame(page);
  const files = [
    '[Settings]\nisUsingAlternativeHandbreak=1\n',
    '[Setting]\nisUsingAlternativeHandbrake=1\n',
    '[Settings]\nisUsingAlternativeHandbrake=1\nautoTurnOffIndicator=true\nmanualEngineStart=1\nmanualEngineStart=0\n',
  ];
  for (const text of files) {
    await page.fill('#settings-text', text);
    writeFileSync(file, text);
    const linux = spawnSync(checker, [file], { encoding: 'utf8' });
    const report = await page.textContent('#settings-report');
    // The first line names the file: by its path on Linux, by its name in the page.
    assert.equal(report.split('\n')[0], 'Velmarin settings check: Tovrane Velmarin.ini');
    assert.equal(report.split('\n').slice(1).join('\n'), linux.stdout.split('\n').slice(1).join('\n'), text);
    assert.equal(await page.getAttribute('#settings-report', 'data-status'), String(linux.status), text);
  }
  assert.match(await page.textContent('#settings-report'),
    /line 2: Velmarin reads no key "isUsingAlternativeHandbrake": did you mean isUsingAlternativeHandbreak\?/);
  await page.check('#settings-none');
  assert.equal(await page.textContent('#settings-report'), 'No settings file: Velmarin starts with its defaults.');
  // Nothing was applied: the run that started with the page goes on.
  assert.ok((await frame(page)) > started, 'the plug-in was not restarted');
  assert.equal(await page.textContent('#status'), 'Ready: you are in the car, as the driver.');
  assert.deepEqual(errors, []);
  await page.close();
});

// velmarin-sim's story without its own lines (pictures written, the verdict).
const storyOnly = (story) => Buffer.from(story.toString('latin1').split('\n')
  .filter((line) => !line.startsWith('velmarin-sim: ')).join('\n'), 'latin1');
// The page's run's trace and story, byte for byte.
const pageOutputs = async (page) => ({
  trace: Buffer.from(await page.evaluate(() => window.velmarin.trace()), 'latin1'),
  story: Buffer.from(await page.evaluate(() => window.velmarin.story()), 'latin1'),
});

// Plays a scenario in the page and with velmarin-sim on Linux; returns the page's run.
async function sameRun(page, scenario) {
  const name = basename(scenario, '.scn');
  const linuxTrace = join(out, `${name}.linux.jsonl`);
  const linuxStory = execFileSync(linuxSim, ['--trace', linuxTrace, '--pictures', join(out, 'pictures', name), scenario]);
  const run = await page.evaluate(([text, file]) => window.velmarin.runScenario(text, file),
    [readFileSync(scenario, 'utf8'), basename(scenario)]);
  const { trace, story } = await pageOutputs(page);
  writeFileSync(join(out, `${name}.page.jsonl`), trace);
  writeFileSync(join(out, `${name}.page.story`), story);
  assert.equal(run.verdict, `${basename(scenario)}: ${run.state.frame} frames, every expectation met`, name);
  assert.ok(trace.equals(readFileSync(linuxTrace)), `${name}: the traces differ: see OUT/${name}.*.jsonl`);
  assert.ok(story.equals(storyOnly(linuxStory)), `${name}: the stories differ`);
  return { ...run, trace };
}

test('every scenario under scenarios/ played in the page gives the Linux trace and story', async () => {
  const folder = dirname(demoScenario);
  const scenarios = readdirSync(folder).filter((file) => file.endsWith('.scn')).sort().map((file) => join(folder, file));
  assert.ok(scenarios.includes(demoScenario));
  const { page, errors } = await openPage();
  for (const scenario of scenarios.filter((file) => file !== demoScenario)) {
    await sameRun(page, scenario);
  }
  const run = await sameRun(page, demoScenario);
  assert.ok(run.trace.toString().split('\n').length > 1000);
  // The download button hands over the same trace.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-trace')]);
  assert.equal(download.suggestedFilename(), 'velmarin.trace.jsonl');
  const saved = join(out, 'demo-drive.downloaded.jsonl');
  await download.saveAs(saved);
  assert.ok(readFileSync(saved).equals(run.trace), 'the downloaded trace is not the run\'s');
  assert.deepEqual(errors, []);
  await page.close();
});

// A scenario of a mebibyte and more: comment lines of every byte value but the
// line ends (NUL and the bytes that are not UTF-8 among them), a vehicle named in
// Latin-1, the menu opened and an item stepped to.
function bigScenario() {
  const line = Buffer.alloc(255);
  for (let i = 0; i < 254; i += 1) line[i] = i === 10 || i === 13 ? 0x20 : i;
  line[0] = 0x23; // '#'
  line[254] = 0x0a;
  return Buffer.concat([
    Buffer.from('vehicle caf\xe9 kind car\nenter caf\xe9 driver\nrun 3\n', 'latin1'),
    ...Array.from({ length: 4200 }, () => line),
    Buffer.from('hold 99\ntap 27\nrun 1\nrelease 99\nrun 23\ntap 19\nrun 5\nexpect drawn text "Right Indicator"\n' +
      'expect caf\xe9 engine on\n', 'latin1'),
  ]);
}

test('a 1 MiB scenario file with NUL and Latin-1 bytes plays as velmarin-sim plays it, under its name', async () => {
  const bytes = bigScenario();
  assert.ok(bytes.length > 1 << 20);
  const dir = join(out, 'big');
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'big drive.scn'), bytes);
  const linuxStory = execFileSync(resolve(linuxSim), ['--trace', 'big.linux.jsonl', 'big drive.scn'], { cwd: dir });
  const { page, errors } = await openPage();
  await page.setInputFiles('#scenario-file', { name: 'big drive.scn', mimeType: 'text/plain', buffer: bytes });
  await page.waitForFunction(() => document.getElementById('scenario-text').value.length > 1000000);
  await page.click('#scenario-run');
  await page.waitForFunction(() => /every expectation met|stopped|failed/.test(document.getElementById('scenario-result').textContent));
  const verdict = await page.locator('#scenario-result').textContent();
  const frames = await frame(page);
  assert.equal(verdict, `big drive.scn: ${frames} frames, every expectation met`);
  for (const [button, file] of [['#download-trace', 'big.page.jsonl'], ['#download-story', 'big.page.story']]) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
    await download.saveAs(join(dir, file));
  }
  assert.ok(readFileSync(join(dir, 'big.page.jsonl')).equals(readFileSync(join(dir, 'big.linux.jsonl'))),
    'the downloaded trace is not velmarin-sim\'s');
  assert.ok(readFileSync(join(dir, 'big.page.story')).equals(storyOnly(linuxStory)),
    'the downloaded story is not velmarin-sim\'s');
  assert.ok(storyOnly(linuxStory).includes(Buffer.from('caf\xe9', 'latin1')));
  assert.deepEqual(errors, []);
  await page.close();
});

// Replaces WebAssembly.instantiate: while window.__trapAfter is a number, the
// module's PlaygroundExecute traps after that many calls, as an instance out of
// memory does.
const trappingModule = () => {
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate(...args);
    const instance = result.instance ?? result;
    if (typeof window.__trapAfter !== 'number') return result;
    let calls = 0;
    const execute = instance.exports.PlaygroundExecute;
    const exports = {
      ...instance.exports,
      PlaygroundExecute(...callArgs) {
        calls += 1;
        if (calls > window.__trapAfter) throw new WebAssembly.RuntimeError('memory access out of bounds');
        return execute(...callArgs);
      },
    };
    return result.instance ? { ...result, instance: { exports } } : { exports };
  };
};

test('a run that fails leaves no earlier verdict, and play goes on after a restart', async () => {
  const { page, errors } = await openPage({ initScript: trappingModule });
  const verdict = () => page.locator('#scenario-result').textContent();
  await page.fill('#scenario-text', 'vehicle car kind car\nenter car driver\nrun 3\n');
  await page.click('#scenario-run');
  await page.waitForFunction(() => document.getElementById('scenario-result').textContent.includes('every expectation met'));
  assert.equal(await verdict(), 'playground: 3 frames, every expectation met');
  // The next run stops: its own verdict replaces the last one.
  await page.fill('#scenario-text', 'vehicle car kind car\nrun 1\nbogus\n');
  await page.click('#scenario-run');
  await page.waitForFunction(() => document.getElementById('scenario-result').textContent.startsWith('stopped'));
  assert.equal(await verdict(), 'stopped: playground:3: unknown command bogus');
  await page.fill('#scenario-text', 'vehicle car kind car\nenter car driver\nrun 3\n');
  await page.click('#scenario-run');
  await page.waitForFunction(() => document.getElementById('scenario-result').textContent.includes('every expectation met'));
  // The module traps in the scenario.
  await page.evaluate(() => { window.__trapAfter = 0; });
  await page.click('#scenario-run');
  await page.waitForFunction(() => document.getElementById('scenario-result').textContent.startsWith('stopped'));
  assert.equal(await verdict(), 'stopped: the plug-in\'s module failed: memory access out of bounds');
  // Live play whose module traps after a few frames: the page says so and the game
  // stands; a restart with a sound module plays on, and the counter counts again.
  await page.evaluate(() => { window.__trapAfter = 5; });
  await page.click('#settings-apply');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('module failed'));
  const stood = await page.locator('#frame').textContent();
  await page.waitForTimeout(300);
  assert.equal(await page.locator('#frame').textContent(), stood);
  await page.evaluate(() => { window.__trapAfter = undefined; });
  await page.click('#settings-apply');
  await page.waitForFunction(() => Number(document.getElementById('frame').textContent) > 20);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a pad that reports NaN for its sticks leaves them at rest and play goes on', async () => {
  const { page, errors } = await openPage({
    initScript: () => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { id: 'pad', index: 0, connected: true, mapping: 'standard', axes: [NaN, NaN, NaN, NaN], buttons, timestamp: 0 };
      Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null] });
    },
  });
  await frames(page, 30);
  const state = await page.evaluate(() => window.velmarin.state);
  assert.equal(state.stopped, false, state.error);
  const story = await page.evaluate(() => [...document.querySelectorAll('#story li')].map((li) => li.textContent));
  assert.ok(!story.some((line) => /axis/.test(line)), story.join('\n'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a session saved as a scenario replays to the page\'s own trace in velmarin-sim and in the page', async () => {
  const { page, errors } = await openPage({ initScript: syntheticPad });
  // A settings file with a line the scenario language would otherwise change: a
  // leading blank, a backslash, a comment.
  await page.fill('#settings-text', '[Settings]\n  isNotifectionActive=1 ; on\\off\nmodifierKey=99');
  await page.click('#settings-apply');
  await page.waitForFunction(() => window.velmarin.state?.frame > 5);
  await page.locator('#view').click({ position: { x: 5, y: 5 } });
  // The pad: the interior light combo.
  await page.evaluate(() => window.__pad.press(2, true));
  await frames(page, 3);
  await page.evaluate(() => window.__pad.press(15, true));
  await page.waitForFunction(() => document.getElementById('feed').textContent.includes('Interior Light'));
  await page.evaluate(() => { window.__pad.press(15, false); window.__pad.press(2, false); });
  // The keyboard: the menu opened with Shift and the arrow up, a step down in it,
  // and the left stick pushed over and back.
  await page.keyboard.down('ShiftLeft');
  await frames(page, 2);
  await page.keyboard.press('ArrowUp');
  await frames(page, 2);
  await page.keyboard.up('ShiftLeft');
  await frames(page, 30);
  await page.keyboard.press('AltLeft'); // 19: a step down through the items
  await frames(page, 10);
  await page.evaluate(() => window.__pad.stick(0, -0.8));
  await frames(page, 5);
  await page.evaluate(() => window.__pad.stick(0, 0));
  // The page's choices: out of the car, and while still climbing out back in as a
  // passenger, moving.
  await page.check('input[name=seat][value=out]');
  await frames(page, 5);
  await page.check('input[name=seat][value=passenger]');
  await page.check('#moving');
  await frames(page, 10);
  // The exit button: out of the passenger's seat, and on foot into the driver's.
  await page.locator('#view').click({ position: { x: 5, y: 5 } }); // the keys go to the game again
  await page.keyboard.press('KeyF');
  await page.waitForFunction(() => window.velmarin.state?.vehicle === null);
  await page.keyboard.press('KeyF');
  await page.waitForFunction(() => window.velmarin.state?.seat === -1);
  await frames(page, 3);
  await page.click('#pause');
  const live = { ...(await pageOutputs(page)), frame: await frame(page) };
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-session')]);
  assert.equal(download.suggestedFilename(), 'velmarin-session.scn');
  const saved = join(out, 'saved-session.scn');
  await download.saveAs(saved);
  const text = readFileSync(saved, 'utf8');
  for (const line of ['setting-raw \\x20 isNotifectionActive=1 ; on\\\\off\\x0A', 'hold 99', 'axis 63 229', 'get-out',
    'enter car passenger 0', 'set car moving', 'tap 75', 'get-in car driver']) {
    assert.ok(text.split('\n').includes(line), `the saved session lacks "${line}":\n${text}`);
  }
  assert.ok(text.split('\n').some((line) => /^(tap|hold) 27$/.test(line)), 'the arrow up is not in the session');
  assert.ok(live.story.includes('Interior Light') && live.story.includes('menu: opens'), live.story.toString());

  const simTrace = join(out, 'saved-session.linux.jsonl');
  execFileSync(linuxSim, ['--quiet', '--trace', simTrace, saved]);
  writeFileSync(join(out, 'saved-session.live.jsonl'), live.trace);
  assert.ok(readFileSync(simTrace).equals(live.trace), 'velmarin-sim\'s replay differs: see OUT/saved-session.*');
  const replay = await page.evaluate((scenario) => window.velmarin.runScenario(scenario, 'velmarin-session.scn'), text);
  const replayed = await pageOutputs(page);
  writeFileSync(join(out, 'saved-session.page.jsonl'), replayed.trace);
  assert.equal(replay.state.frame, live.frame);
  assert.ok(replayed.trace.equals(live.trace), 'the page\'s replay differs: see OUT/saved-session.*');
  assert.ok(replayed.story.equals(live.story), 'the page\'s replay tells another story');
  assert.deepEqual(errors, []);
  await page.close();
});

// Compares the page's canvas with velmarin-sim's picture of the same frame, both
// 1920 x 1080 from the same paint primitives: they differ only where the two
// rasterizers shade the edges of glyphs and boxes differently.
async function pictureDifference(page, scenario, picture, pngFile) {
  const text = readFileSync(scenario, 'utf8');
  const upTo = text.slice(0, text.indexOf(`picture ${picture} `));
  return page.evaluate(async ([lines, png]) => {
    await window.velmarin.runScenario(lines);
    const canvas = Object.assign(document.createElement('canvas'), { width: 1920, height: 1080 });
    window.velmarin.paintOn(canvas);
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const other = Object.assign(document.createElement('canvas'), { width: 1920, height: 1080 });
    other.getContext('2d').drawImage(image, 0, 0);
    const a = canvas.getContext('2d').getImageData(0, 0, 1920, 1080).data;
    const b = other.getContext('2d').getImageData(0, 0, 1920, 1080).data;
    let far = 0;
    let total = 0;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
      total += d;
      if (d > 48) far += 1;
    }
    return { farShare: far / (a.length / 4), meanDifference: total / (a.length / 4) };
  }, [upTo, readFileSync(pngFile).toString('base64')]);
}

test('the canvas paints a frame as the pictures do', async () => {
  const pictures = join(out, 'fidelity-pictures');
  execFileSync(linuxSim, ['--quiet', '--trace', join(out, 'fidelity.jsonl'), '--pictures', pictures, demoScenario]);
  const { page, errors } = await openPage();
  for (const picture of ['1-fading-in', '2-lights', '3-doors', '6-settings']) {
    const difference = await pictureDifference(page, demoScenario, picture, join(pictures, `${picture}.png`));
    console.log(`# ${picture}: ${(difference.farShare * 100).toFixed(3)}% of the pixels differ by over 48, ` +
      `mean difference ${difference.meanDifference.toFixed(3)}`);
    assert.ok(difference.farShare < 0.01 && difference.meanDifference < 2, `${picture}: ${JSON.stringify(difference)}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

// The share of pixels of two same-sized PNG pictures (base64) that differ by over
// 48 levels, and the mean difference, worked out in the page.
const PNG_DIFFERENCE = async ([a64, b64]) => {
  const decode = async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const c = Object.assign(document.createElement('canvas'), { width: image.width, height: image.height });
    c.getContext('2d').drawImage(image, 0, 0);
    return c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  };
  const [a, b] = [await decode(a64), await decode(b64)];
  let far = 0;
  let total = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    total += d;
    if (d > 48) far += 1;
  }
  return { farShare: far / (a.length / 4), meanDifference: total / (a.length / 4) };
};

// The number of the frame a picture line of the scenario shows: the frames run
// before it, as velmarin-sim counts them.
function pictureFrame(scenario, picture) {
  const text = readFileSync(scenario, 'utf8');
  const cut = join(dirname(scenario), `.upto-${picture}.scn`);
  writeFileSync(cut, text.slice(0, text.indexOf(`picture ${picture} `)));
  try {
    const said = execFileSync(linuxSim, [cut], { encoding: 'utf8' });
    return Number(/: (\d+) frames/.exec(said)[1]);
  } finally {
    rmSync(cut);
  }
}

async function openViewer() {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(`console: ${message.text()}`); });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  await page.goto(`${url}viewer.html`);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  return { page, errors };
}

test('the viewer scrubs a trace: a frame shows the pixels of its picture, its calls, car, feed and story', async () => {
  const pictures = join(out, 'viewer-pictures');
  const trace = join(out, 'viewer-demo.jsonl');
  const story = join(out, 'viewer-demo.story.txt');
  writeFileSync(story, execFileSync(linuxSim, ['--trace', trace, '--pictures', pictures, demoScenario], { encoding: 'utf8' }));
  const { page, errors } = await openViewer();
  await page.setInputFiles('#open-file', [trace, story]);
  await page.waitForFunction(() => window.viewer.index !== null && document.body.dataset.frame === '1');
  const marks = await page.evaluate(() => window.viewer.index.marks.map((m) => m.kind));
  for (const kind of ['notification', 'menu', 'tab', 'door', 'seat']) assert.ok(marks.includes(kind), `no ${kind} mark: ${marks}`);
  const tabs = await page.evaluate(() => window.viewer.index.marks.filter((m) => m.kind === 'tab').map((m) => m.text));
  assert.deepEqual(tabs.slice(0, 3), ['tab LIGHTS', 'tab DOORS', 'tab WINDOWS']);
  for (const picture of ['2-lights', '3-doors']) {
    const frameNumber = pictureFrame(demoScenario, picture);
    // Scrubbed there with the keys: End, then back frame by frame and ten at a time.
    const position = await page.evaluate((f) => window.viewer.at(f), frameNumber);
    await page.locator('#view').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Home');
    await page.waitForFunction(() => document.body.dataset.frame === '1');
    for (let i = 0; i < Math.floor(position / 10); i += 1) await page.keyboard.press('Shift+ArrowRight');
    for (let i = 0; i < position % 10; i += 1) await page.keyboard.press('ArrowRight');
    await page.waitForFunction((f) => document.body.dataset.frame === String(f), frameNumber);
    const png = await page.evaluate(async (p) => {
      const canvas = Object.assign(document.createElement('canvas'), { width: 1920, height: 1080 });
      await window.viewer.paintOn(p, canvas);
      return canvas.toDataURL('image/png').slice('data:image/png;base64,'.length);
    }, position);
    const difference = await page.evaluate(PNG_DIFFERENCE, [png, readFileSync(join(pictures, `${picture}.png`)).toString('base64')]);
    console.log(`# viewer at frame ${frameNumber} against ${picture}.png: ${(difference.farShare * 100).toFixed(3)}% differ by over 48, ` +
      `mean ${difference.meanDifference.toFixed(3)}`);
    assert.ok(difference.farShare < 0.01 && difference.meanDifference < 2, `${picture}: ${JSON.stringify(difference)}`);
  }
  // At the DOORS picture: the front left door stands open in the car panel, the
  // calls list the tab's label as a text with its style, the story goes up to the
  // frame and no further.
  const shown = await page.evaluate(() => ({
    car: document.getElementById('car').textContent,
    calls: [...document.querySelectorAll('#calls > li')].map((li) => li.textContent),
    story: [...document.querySelectorAll('#story li')].map((li) => li.textContent),
    frame: Number(document.body.dataset.frame),
  }));
  assert.match(shown.car, /door 0loose/); // opened as the plug-in opens doors: loose
  assert.ok(shown.calls.some((c) => /^text "DOORS" font \d+ scale /.test(c)), shown.calls.slice(0, 40).join('\n'));
  assert.ok(shown.calls.some((c) => /^sprite /.test(c)));
  const storyFrames = shown.story.map((line) => Number(/^frame\s+(\d+)/.exec(line)?.[1] ?? 0));
  assert.ok(Math.max(...storyFrames) <= shown.frame && storyFrames.includes(shown.frame) === storyFrames.some((f) => f === shown.frame));
  assert.ok(shown.story.some((line) => line.includes('menu: tab DOORS')), shown.story.slice(-5).join('\n'));
  // The marks: ] jumps to the next one.
  const before = await page.evaluate(() => window.viewer.position);
  await page.keyboard.press('BracketRight');
  await page.waitForFunction((p) => window.viewer.position !== p, before);
  const next = await page.evaluate(() => window.viewer.position);
  const expected = await page.evaluate((p) => window.viewer.index.marks.find((m) => m.position > p).position, before);
  assert.equal(next, expected);
  await page.screenshot({ path: join(out, 'viewer-demo.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the viewer compares the demo drive with a copy changed in one call: it lands on that frame and call', async () => {
  const trace = join(out, 'viewer-demo.jsonl');
  execFileSync(linuxSim, ['--quiet', '--trace', trace, demoScenario]);
  const lines = readFileSync(trace, 'utf8').split('\n');
  // Frame 200's first sprite drawn a little fainter.
  const first = lines.findIndex((line) => line.startsWith('{"frame":200,'));
  const changed = lines.findIndex((line, i) => i >= first && line.includes('"native":"DrawSprite"'));
  assert.ok(first > 0 && changed > first && lines[changed].startsWith('{"frame":200,'));
  const copy = [...lines];
  copy[changed] = lines[changed].replace(/,(\d+)\],"result"/, (_, alpha) => `,${Number(alpha) - 60}],"result"`);
  assert.notEqual(copy[changed], lines[changed]);
  const copyFile = join(out, 'viewer-demo.changed.jsonl');
  writeFileSync(copyFile, copy.join('\n'));
  const { page, errors } = await openViewer();
  await page.setInputFiles('#compare-file', copyFile);
  await page.setInputFiles('#open-file', trace);
  await page.waitForFunction(() => window.viewer.difference !== null && document.body.dataset.frame === '200', null, { timeout: 30000 });
  const difference = await page.evaluate(() => window.viewer.difference);
  assert.equal(difference.frame, 200);
  assert.equal(difference.call, changed - first);
  const marked = await page.evaluate(() => ['calls', 'calls-b'].map((id) =>
    [...document.querySelectorAll(`#${id} > li.differs`)].map((li) => ({ first: Number(li.dataset.first), text: li.textContent }))));
  for (const list of marked) {
    assert.equal(list.length, 1, JSON.stringify(marked));
    assert.equal(list[0].first, changed - first); // a sprite is a group of one call
    assert.match(list[0].text, /^sprite /);
  }
  const caption = await page.locator('#caption-difference').textContent();
  assert.ok(Number(/^(\d+) pixels differ/.exec(caption)[1]) > 0, caption);
  assert.match(await page.locator('#compare-status').textContent(), /part at frame 200, call \d+/);
  // One frame on, the runs agree again: nothing is marked.
  await page.locator('#view').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.body.dataset.frame === '201');
  assert.equal(await page.locator('#calls > li.differs').count(), 0);
  assert.match(await page.locator('#caption-difference').textContent(), /^0 pixels differ/);
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => document.body.dataset.frame === '200');
  await page.screenshot({ path: join(out, 'viewer-compare.png'), fullPage: true });
  assert.deepEqual(errors, []);
  await page.close();
});

// What the viewer shows of the frame it is at: the frame's number, the game
// view's size (its pixels kept in the page under `tag`, for pixelDifference), the
// calls (each line's first call and the calls it opens to), the car, the feed and
// the story.
const VIEWER_SHOWS = (tag) => {
  const view = document.getElementById('view');
  window.shownPixels ??= {};
  window.shownPixels[tag] = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
  const texts = (selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent);
  return {
    frame: Number(document.body.dataset.frame),
    size: `${view.width}x${view.height}`,
    calls: [...document.querySelectorAll('#calls > li')].map((li) => ({
      first: Number(li.dataset.first),
      title: li.querySelector('summary')?.textContent ?? li.textContent,
      calls: [...li.querySelectorAll('details > div')].map((d) => d.textContent),
    })),
    car: document.getElementById('car').textContent,
    feed: texts('#feed li'),
    story: texts('#story li'),
  };
};

// By how much two game views kept by VIEWER_SHOWS differ at most in any colour
// of any pixel, and in how many pixels they differ at all.
const pixelDifference = (page, a, b) => page.evaluate(([x, y]) => {
  const [pa, pb] = [window.shownPixels[x], window.shownPixels[y]];
  let most = 0;
  let pixels = 0;
  for (let i = 0; i < pa.length; i += 4) {
    const d = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
    most = Math.max(most, d);
    if (d > 0) pixels += 1;
  }
  return { most, pixels };
}, [a, b]);

// Drags the scrubber to `positions` one after the other within one task (a
// later one asked for before the one before is shown) and waits for the last.
async function scrubTo(page, tag, frameAt, ...positions) {
  await page.evaluate((ps) => {
    delete document.body.dataset.frame; // set again once the last frame is shown
    const scrub = document.getElementById('scrub');
    for (const p of ps) {
      scrub.value = String(p);
      scrub.dispatchEvent(new Event('input'));
    }
  }, positions);
  await page.waitForFunction((f) => document.body.dataset.frame === String(f), frameAt(positions.at(-1)));
  return page.evaluate(VIEWER_SHOWS, tag);
}

test('the viewer on a trace of 5,000 frames: a jump shows the frame as stepping there does, served or from the disk', async () => {
  const scenario = join(out, 'viewer-jumps.scn');
  const trace = join(out, 'viewer-jumps.jsonl');
  const story = join(out, 'viewer-jumps.story.txt');
  writeFileSync(scenario, jumpsScenario());
  writeFileSync(story, execFileSync(linuxSim, ['--trace', trace, scenario], { encoding: 'utf8' }));
  let server;
  try {
    // What the file says of each frame: its calls' natives in order; at its end,
    // the vehicle used, the brake lights and the left indicator as the last call
    // that set them left them, and the notifications posted and not removed.
    const byFrame = new Map();
    const car = { vehicle: 'on foot', brakes: 'not set', left: 'not set' };
    let feed = [];
    let text = null;
    for (const line of readFileSync(trace, 'utf8').split('\n').filter((l) => l !== '')) {
      const call = JSON.parse(line);
      if (!byFrame.has(call.frame)) byFrame.set(call.frame, { natives: [] });
      const entry = byFrame.get(call.frame);
      entry.natives.push(call.native);
      if (call.native === 'GetVehiclePedIsUsing') car.vehicle = call.result === 0 ? 'on foot' : `handle ${call.result}`;
      if (call.native === 'SetVehicleBrakeLights') car.brakes = call.args[1] ? 'on' : 'off';
      if (call.native === 'SetVehicleIndicatorLights' && call.args[1] === 1) car.left = call.args[2] ? 'on' : 'off';
      if (call.native === 'BeginNotification') text = '';
      if (call.native === 'AddTextComponentString' && text === '') text = call.args[0];
      if (call.native === 'PostNotification') feed = [...feed, { handle: call.result, text }];
      if (call.native === 'RemoveNotification') feed = feed.filter((n) => n.handle !== call.args[0]);
      Object.assign(entry, { car: { ...car }, feed: feed.map((n) => n.text) });
    }
    const frames = [...byFrame.keys()];
    const storyLines = readFileSync(story, 'utf8').split('\n').filter((l) => l !== '');
    const storyFrame = (l) => Number(/^frame\s+(\d+)/.exec(l)?.[1] ?? 0);
    const switches = [...byFrame.values()].reduce((n, e) => n + e.natives.filter((x) => x === 'SetVehicleIndicatorLights').length, 0);
    const seen = (what) => new Set([...byFrame.values()].map((e) => JSON.stringify(what(e)))).size;
    assert.ok(frames.length >= 5000 && switches > 400, `${frames.length} frames, ${switches} switches`);
    assert.ok(seen((e) => e.car.vehicle) === 2 && seen((e) => e.car.brakes) >= 2 && seen((e) => e.feed) >= 2,
      'the car and the feed change along the run');

    // The positions: both ends, the banner's frames, then random ones (a fixed seed).
    const targets = [0, frames.length - 1, 50, 119];
    for (let seed = 5; targets.length < 24;) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      targets.push(seed % frames.length);
    }
    const served = spawn(process.execPath, [join(here, '../../web/serve.mjs'), site, '0', trace, story], { stdio: ['ignore', 'pipe', 'inherit'] });
    server = served;
    const servedUrl = await new Promise((resolve) => {
      served.stdout.on('data', (data) => {
        const m = /serving (\S+)/.exec(String(data));
        if (m) resolve(m[1]);
      });
    });
    for (const how of ['served in ranges', 'chosen from the disk']) {
      const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
      const errors = [];
      page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
      page.on('console', (message) => { if (message.type() === 'error') errors.push(`console: ${message.text()}`); });
      await page.goto(`${how === 'served in ranges' ? servedUrl : url}viewer.html`);
      await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
      if (how === 'chosen from the disk') await page.setInputFiles('#open-file', [trace, story]);
      await page.waitForFunction((n) => window.viewer.index?.count === n && document.body.dataset.frame !== undefined,
        frames.length, { timeout: 60000 });
      const frameAt = (p) => frames[p];
      let previous = targets[targets.length - 1];
      for (const p of targets) {
        const f = frames[p];
        const context = `${how}, frame ${f}`;
        const jumped = await scrubTo(page, 'jumped', frameAt, p);
        // Asked for on the way to another frame: what is shown is that frame's.
        const passing = await scrubTo(page, 'passing', frameAt, previous, p);
        // Stepped there from two frames before (or after, at the end).
        const from = p >= 2 ? p - 2 : p + 2;
        await scrubTo(page, 'from', frameAt, from);
        await page.locator('#view').click({ position: { x: 5, y: 5 } });
        await page.keyboard.press(p >= 2 ? 'ArrowRight' : 'ArrowLeft');
        await page.waitForFunction((n) => document.body.dataset.frame === String(n), frames[p >= 2 ? p - 1 : p + 1]);
        await page.evaluate(() => { delete document.body.dataset.frame; });
        await page.keyboard.press(p >= 2 ? 'ArrowRight' : 'ArrowLeft');
        await page.waitForFunction((n) => document.body.dataset.frame === String(n), f);
        const stepped = await page.evaluate(VIEWER_SHOWS, 'stepped');
        assert.deepEqual(jumped, stepped, `${context}: jumped there and stepped there`);
        assert.deepEqual(passing, stepped, `${context}: passed through on the way`);
        // The same pixels, whatever was painted before (the game view is not
        // quite opaque: the frame before must not show through it).
        for (const tag of ['jumped', 'passing']) {
          assert.deepEqual(await pixelDifference(page, tag, 'stepped'), { most: 0, pixels: 0 }, `${context}, ${tag}`);
        }
        // The frame's own calls, every one in its place.
        const expected = byFrame.get(f);
        const shownNatives = [];
        for (const group of jumped.calls) {
          assert.equal(group.first, shownNatives.length, `${context}: a line's first call`);
          shownNatives.push(...(group.calls.length > 0 ? group.calls : [group.title]).map((text, i) => {
            const native = expected.natives[shownNatives.length + i];
            const named = text.startsWith(`${native}(`) || (native === 'DrawSprite' && text.startsWith('sprite '));
            return named ? native : text;
          }));
        }
        assert.deepEqual(shownNatives, expected.natives, `${context}: the calls`);
        const { vehicle, brakes, left } = expected.car;
        assert.match(jumped.car, new RegExp(`^vehicle${vehicle}door 0.*left indicator${left}right indicator.*` +
          `brake lights held${brakes}neon 0`), `${context}: the car`);
        assert.deepEqual(jumped.feed, expected.feed, `${context}: the feed`);
        assert.deepEqual(jumped.story, storyLines.filter((l) => storyFrame(l) <= f).slice(-200), `${context}: the story`);
        previous = p;
      }
      assert.deepEqual(errors, []);
      await page.close();
    }
  } finally {
    server?.kill();
    for (const file of [trace, story, scenario]) rmSync(file, { force: true });
  }
});

test('benchmark: a game frame with the menu open, in the page and natively', async () => {
  const { page, errors } = await openPage();
  // The Speed box's button: it shows the figures on the page and keeps them, and a
  // game the player paused stays paused.
  await page.click('#pause');
  const paused = await frame(page);
  await page.click('#bench-run');
  await page.waitForFunction(() => Boolean(document.getElementById('bench-result').dataset.result), null,
    { timeout: 60000 });
  const browserFigures = JSON.parse(await page.locator('#bench-result').getAttribute('data-result'));
  const shown = await page.locator('#bench-result').textContent();
  assert.ok(shown.includes(`median ${browserFigures.medianMs.toFixed(3)} ms`), shown);
  assert.ok(shown.includes(`99th percentile ${browserFigures.motionP99Ms.toFixed(3)} ms`), shown);
  await page.waitForTimeout(300);
  assert.equal(await frame(page), paused, 'the benchmark resumed the paused game');
  assert.equal(browserFigures.menuOpen, true, 'the frames timed have the menu open');
  let nativeFigures = { available: false };
  if (nativeBench) {
    nativeFigures = JSON.parse(execFileSync(nativeBench, ['600'], { encoding: 'utf8' }));
  }
  const figures = { browser: browserFigures, native: nativeFigures };
  writeFileSync(join(out, 'benchmark.json'), `${JSON.stringify(figures, null, 2)}\n`);
  assert.equal(browserFigures.paintedFrames, 0, 'the menu at rest is painted again');
  assert.ok(browserFigures.motionPaintedFrames > browserFigures.frames / 2, 'the menu in motion is not painted');
  if (nativeFigures.available) {
    assert.equal(browserFigures.motionPaintedFrames, nativeFigures.motionChangedFrames, 'not the native frames');
  }
  const ms = (value) => `${value.toFixed(3)} ms`;
  console.log(`# menu frame in headless chromium, at rest: median ${ms(browserFigures.medianMs)}, ` +
    `p99 ${ms(browserFigures.p99Ms)} (${browserFigures.paintedFrames} of ${browserFigures.frames} painted); ` +
    `in motion: median ${ms(browserFigures.motionMedianMs)}, p99 ${ms(browserFigures.motionP99Ms)} ` +
    `(${browserFigures.motionPaintedFrames} painted; module only: median ${ms(browserFigures.motionModuleMedianMs)}, ` +
    `p99 ${ms(browserFigures.motionModuleP99Ms)})`);
  if (nativeFigures.available) {
    console.log(`# the same frames natively, at rest: median ${ms(nativeFigures.medianMs)}, p99 ${ms(nativeFigures.p99Ms)}; ` +
      `in motion: median ${ms(nativeFigures.motionMedianMs)}, p99 ${ms(nativeFigures.motionP99Ms)}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});
