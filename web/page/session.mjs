// The live session as a scenario: the settings file the plug-in started with, the
// scene, and every frame's input and choices as the page executed them. Saved as a
// .scn file, velmarin-sim, the Windows runner and the page itself replay it to the
// trace the page recorded.

// A settings text as `setting-raw` lines that give back its bytes exactly: the page's
// text keeps its own line ends (a textarea gives LF), so each line carries its end
// as an escape, and what the scenario language would read otherwise (a backslash,
// a blank the command's own blanks would swallow, control bytes) is escaped too.
export function settingsLines(text) {
  const escape = (line) => line
    .replace(/\\/g, '\\\\')
    .replace(/[\x00-\x1f\x7f]/g, (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0').toUpperCase()}`)
    .replace(/^[ \t]/, (c) => (c === ' ' ? '\\x20' : '\\x09'));
  const pieces = text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
  // An empty file is a file still: one line that adds nothing.
  return pieces.length === 0 ? ['setting-raw'] : pieces.map((piece) => `setting-raw ${escape(piece)}`);
}

export class SessionRecorder {
  // `settings`: the settings file's text, or null for none.
  constructor(settings) {
    this.lines = ['# A session played in the Velmarin playground.'];
    if (settings !== null) this.lines.push(...settingsLines(settings));
    this.idleRun = 0; // frames not yet written, as one `run N`
  }

  // Scenario text the page executed; a frame's ends in `run 1`, and a frame
  // counts into the run of frames before it when it changed nothing.
  add(text) {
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
