// Bytes handed to the playground's module: copied into its memory for one call
// and freed again however the call ends. The page and its tests under Node hand
// the settings file and the scenario over this one way.

// Calls `call` with `bytes` copied into the memory of the module instance `m`
// (pointer, length) and gives what it returns.
export function withBytesIn(m, bytes, call) {
  const at = m._malloc(Math.max(1, bytes.length));
  m.HEAPU8.set(bytes, at);
  try {
    return call(at, bytes.length);
  } finally {
    m._free(at);
  }
}
