// The live session as a scenario: the settings file the plug-in started with, the
// scene, and every frame's input and choices as the page executed them. Saved as a
// .scn file, velmarin-sim, the Windows runner and the page itself replay it to the
// trace the page recorded.

// A settings file's bytes as `setting-raw` lines that give them back exactly: each
// line carries its end as an escape, and what the scenario language would read
// otherwise (a backslash, a blank the command's own blanks would swallow, control
// bytes and every byte from 0x7F up) is escaped too, so the file stays plain ASCII.
export function settingsLines(bytes) {
  const lines = [];
  let line = '';
  let start = true;
  const hex = (b) => `\\x${b.toString(16).padStart(2, '0').toUpperCase()}`;
  for (const b of bytes) {
    if (b === 0x5c) line += '\\\\';
    else if (start && (b === 0x20 || b === 0x09)) line += hex(b);
    else if (b < 0x20 || b >= 0x7f) line += hex(b);
    else line += String.fromCharCode(b);
    start = false;
    if (b === 0x0a) {
      lines.push(`setting-raw ${line}`);
      line = '';
      start = true;
    }
  }
  if (line !== '') lines.push(`setting-raw ${line}`);
  // An empty file is a file still: one line that adds nothing.
  return lines.length === 0 ? ['setting-raw'] : lines;
}

export class SessionRecorder {
  // `settings`: the settings file's bytes, or null for none.
  constructor(settings) {
    this.lines = ['# A session played in the Velmarin playground.'];
    if (settings !== null) this.lines.push(...settingsLines(settings));
    this.idleRun = 0; // frames not yet written, as one `run N`
  }

  // Scenario text the page executed; a frame's ends in `run 1`, and a frame
  // counts into the run of frames before it when it changed nothing.
  add(text) {
    if (text === 'run 1\n') { // most frames: no input changed
      this.idleRun += 1;
      return;
    }
    if (typeof text !== 'string') text = new TextDecoder().decode(text);
    const lines = text.split('\n').filter((line) => line !== '');
    const frame = lines.at(-1) === 'run 1';
    const changes = frame ? lines.slice(0, -1) : lines;
    if (changes.length > 0) {
      this.flush();
      this.lines.push(...changes);
    }
    if (frame) this.idleRun += 1;
  }

  flush() {
    if (this.idleRun > 0) {
      this.lines.push(`run ${this.idleRun}`);
      this.idleRun = 0;
    }
  }

  text() {
    this.flush();
    return `${this.lines.join('\n')}\n`;
  }
}
