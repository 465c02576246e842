// The scenario of the viewer's tests of jumps about a long trace: 5,030 frames,
// five rounds of 500 frames with the menu open, the left indicator switched every
// fourth frame (some 500 calls that change the car), and 500 without: at the
// wheel, on foot, back in (the banner again), moving and stopped again.
export function jumpsScenario() {
  const lines = ['vehicle car kind car', 'enter car driver', 'run 30'];
  for (let round = 0; round < 5; round += 1) {
    lines.push('hold 99', 'tap 27', 'run 1', 'release 99', 'run 30');
    for (let i = 0; i < 100; i += 1) lines.push('tap 73', 'run 4');
    lines.push('run 69', 'tap 80', 'run 200', 'leave', 'run 100', 'enter car driver', 'set car moving', 'run 100',
      'set car stopped', 'run 100');
  }
  return `${lines.join('\n')}\n`;
}
