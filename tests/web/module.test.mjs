// The playground page's module under Node, against velmarin-sim on the same bytes:
// texts of a mebibyte and more, NUL and bytes that are not UTF-8, a settings-file
// line, and a scenario whose trace is larger than the module's memory.
//
// node --no-experimental-fetch tests/web/module.test.mjs MODULE LINUX_SIM OUT
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { loadModule, playInModule, playWithSim, simVerdict } from './module-run.mjs';

const [modulePath, linuxSim, out] = process.argv.slice(2);
const createVelmarin = await loadModule(modulePath);
const MiB = 1 << 20;

// Comment lines of every byte value but the line ends, NUL and 0x80-0xFF among
// them, up to `size` bytes.
function padding(size) {
  const line = Buffer.alloc(255);
  line[0] = 0x23; // '#'
  for (let i = 1; i < 254; i += 1) line[i] = i === 10 || i === 13 ? 0x20 : i;
  line[0x0b] = 0x00;
  line[254] = 0x0a;
  const lines = [];
  for (let total = 0; total < size; total += line.length) lines.push(line);
  return Buffer.concat(lines).subarray(0, size - (size % line.length));
}

const latin1 = (text) => Buffer.from(text, 'latin1');
const menuShown = 'hold 99\ntap 27\nrun 1\nrelease 99\nrun 23\n';

// name, velmarin-sim's status, settings (or null), scenario: each played in the module and by velmarin-sim.
const cases = [
  ['a 1 MiB scenario with NUL bytes and a Latin-1 vehicle name', 0, null,
    Buffer.concat([latin1('vehicle caf\xe9 kind car\nenter caf\xe9 driver\nrun 3\n'), padding(MiB),
      latin1(`${menuShown}tap 19\nrun 5\nexpect drawn text "Right Indicator"\nexpect caf\xe9 engine on\n`)])],
  ['a NUL in a line, a bad command after it', 2, null,
    latin1('vehicle car kind car\nenter car driver\nrun 3 # a\x00b\nbogus 1\n')],
  ['a scenario over 262,000 bytes on one line', 0, null,
    Buffer.concat([latin1('vehicle car kind car\nenter car driver\nrun 2 #'), Buffer.alloc(300000, 0x78),
      latin1('\nrun 1\n')])],
  ['a failed expectation names the scenario', 1, null,
    latin1('vehicle car kind car\nenter car driver\nrun 3\nexpect drawn text "LIGHTS"\nexpect car indicator left on\n')],
  ['a 1 MiB settings file with NUL and Latin-1 bytes, its key at the end', 0, Buffer.concat([
    latin1('[Settings]\r\n'), padding(MiB), latin1('isUsingAlternativeHandbreak=1\r\n\xe9\x00\r\n')]),
  latin1('vehicle car kind car\nenter car driver\nrun 2\nhold 99\nrun 2\ntap 73\nrun 2\nrelease 99\nrun 20\n' +
    'expect car indicator right on\n')],
];

for (const [name, expected, settings, scenario] of cases) {
  test(name, async () => {
    const file = 'page-run.scn';
    const page = await playInModule(createVelmarin, { settings, scenario, name: file });
    const sim = playWithSim(linuxSim, join(out, name.replace(/[^a-z0-9]+/gi, '-')), { settings, scenario, name: file });
    const verdict = simVerdict(page.state);
    assert.equal(verdict.status, sim.status, `${page.state.error} ${page.state.failures}`);
    assert.equal(verdict.messages, sim.stderr);
    assert.ok(page.story.equals(sim.story), 'the stories differ');
    assert.equal(sim.status, expected, sim.stderr);
    if (sim.status !== 2) {
      assert.ok(page.trace.equals(sim.trace), 'the traces differ');
    }
  });
}

test('a settings-file line says that the page takes setting lines', async () => {
  const page = await playInModule(createVelmarin,
    { scenario: latin1('settings-file my.ini\nvehicle car kind car\nrun 1\n'), name: 'mine.scn' });
  assert.equal(page.state.error, 'mine.scn:1: cannot read my.ini: the playground reads no files: give the ' +
    'settings as setting lines in the scenario, or in the Settings file box');
  assert.equal(page.state.frame, 0);
});

test('a trace larger than the module\'s memory is handed out, not kept', async () => {
  const scenario = latin1(`vehicle car kind car\nenter car driver\nrun 1\n${menuShown}run 3000\nexpect drawn text "LIGHTS"\n`);
  const page = await playInModule(createVelmarin, { scenario, name: 'long.scn', keep: false });
  const sim = playWithSim(linuxSim, join(out, 'long'), { scenario, name: 'long.scn' });
  assert.equal(sim.status, 0, sim.stderr);
  assert.ok(page.traceBytes > 4 * page.memoryBytes, `${page.traceBytes} bytes of trace, ${page.memoryBytes} of memory`);
  assert.equal(page.traceBytes, sim.trace.length);
  assert.equal(page.traceHash, (await import('node:crypto')).createHash('sha256').update(sim.trace).digest('hex'));
  assert.ok(page.story.equals(sim.story));
});
