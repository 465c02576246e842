// node web/serve.mjs FOLDER [PORT [FILE...]]
//
// Serves FOLDER over http on 127.0.0.1 (PORT, default 8080; 0 takes a free port)
// and prints "serving http://127.0.0.1:PORT/" once it listens. Only files inside
// FOLDER are served, and the FILEs given (traces, scenarios, stories for the
// viewer): as files/N/NAME, listed in files/index.json. A request with a Range
// gets those bytes only, so the viewer reads a large trace in slices. The page is cross-origin isolated (its own files only), which
// gives it the browser's finer timer for the frame benchmark.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { basename, extname, join, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.scn': 'text/plain; charset=utf-8',
  '.jsonl': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

const root = resolve(process.argv[2] ?? '.');
const port = Number(process.argv[3] ?? 8080);
const extra = process.argv.slice(4).map((file, i) => ({
  file: resolve(file), name: basename(file), url: `files/${i}/${encodeURIComponent(basename(file))}`,
}));
const listing = JSON.stringify(extra.map(({ name, url }) => ({ name, url })));

// The file, whole or the Range asked for (one range, bytes=START-[END]).
async function send(request, response, headers, file) {
  const { size } = await stat(file);
  const type = TYPES[extname(file)] ?? 'application/octet-stream';
  const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? '');
  let start = 0;
  let end = size - 1;
  let status = 200;
  if (range) {
    start = Number(range[1]);
    end = range[2] === '' ? size - 1 : Math.min(size - 1, Number(range[2]));
    if (start > end) {
      response.writeHead(416, { ...headers, 'Content-Range': `bytes */${size}` }).end();
      return;
    }
    status = 206;
    headers = { ...headers, 'Content-Range': `bytes ${start}-${end}/${size}` };
  }
  response.writeHead(status, { ...headers, 'Content-Type': type, 'Content-Length': String(end - start + 1), 'Accept-Ranges': 'bytes' });
  if (request.method === 'HEAD' || size === 0) {
    response.end();
    return;
  }
  createReadStream(file, { start, end }).on('error', () => response.destroy()).pipe(response);
}

const server = createServer(async (request, response) => {
  const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cache-Control': 'no-store',
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, headers).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400, headers).end();
    return;
  }
  if (path === '/files/index.json') {
    response.writeHead(200, { ...headers, 'Content-Type': 'application/json' }).end(listing);
    return;
  }
  const served = extra.find((e) => `/${decodeURIComponent(e.url)}` === path);
  let file = served ? served.file : resolve(join(root, path));
  if (!served && file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403, headers).end();
    return;
  }
  try {
    if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
    await send(request, response, headers, file);
  } catch {
    response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' }).end('not found\n');
  }
});

server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
