// The web page's memory and frames, measured in headless Chromium while the bot plays: the
// figures that sit beside the desktop's --stats summary.
//
//   node measure.mjs [--dish all] [--seed 1] [--unpaced] [--fine-clock] [--until SECONDS]
//                    [--every MS]
//
// Environment: SITE_DIR (the built page's dist/), SERVE_SCRIPT (web/serve.py, what ./play-web
// serves with), OUT_DIR (where the report goes), CHROMIUM (optional; else chromium on PATH).
//
// The page is opened as a visitor opens it (a profile of its own on disk, so the service worker
// keeps the game on disk as it would), with ?autoplay=DISH&seed=N&stats=/stats.csv. Paced (the
// default) the game follows the clock, as a person's page does; --unpaced draws one game frame per
// animation frame with the browser's frame rate limit off, so a run takes less time. Each game
// frame is drawn either way (unless the browser falls behind the clock, when up to four are
// stepped and the last drawn: the rows say which). The page's clock reads to 100 us, unless
// --fine-clock (see below).
//
// Every --every ms (250) it reads, beside the running screen:
// - the program's memory: the WebAssembly memory (it only grows: its size is its peak), the heap
//   in use, its footprint and highest footprint (chaatcart.programMemory());
// - the JS heap: CDP's Runtime.getHeapUsage (V8's heap used and total, and the ArrayBuffers'
//   backing stores outside it, where the file system's files are kept);
// - the resident memory (VmRSS, and VmHWM, the most it has held) of each Chromium process, by
//   kind (browser, renderer, GPU, utility, zygote, Chromium's own user interface), the browser and
//   its descendants in /proc.
// It writes OUT_DIR/web-stats.csv (the page's own --stats rows, the desktop's format:
// tools/plot-stats draws it), web-stats.summary (the page's summary of them), memory.jsonl (every
// sample) and report.txt (the summary, memory at each scene, peaks), and prints report.txt.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const site = path.resolve(process.env.SITE_DIR || 'build-web/dist');
const serveScript = process.env.SERVE_SCRIPT;
const out = path.resolve(process.env.OUT_DIR || 'web-measure');

function parseArgs(argv) {
  const o = {dish: 'all', seed: 1, unpaced: false, until: null, every: 250, fineClock: false};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i], next = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--dish') o.dish = next();
    else if (a === '--seed') o.seed = Number(next());
    else if (a === '--unpaced') o.unpaced = true;
    else if (a === '--fine-clock') o.fineClock = true;
    else if (a === '--until') o.until = Number(next());
    else if (a === '--every') o.every = Number(next());
    else throw new Error(`measure.mjs: ${a} is not an option (--dish, --seed, --unpaced, ` +
                         '--fine-clock, --until, --every)');
  }
  return o;
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {}
  }
  return null;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The page's folder served by play-web's own server, on a free port.
async function servePage() {
  if (!serveScript) throw new Error('SERVE_SCRIPT names web/serve.py');
  const port = await freePort();
  const child = spawn('python3', [serveScript, site, String(port)],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  await new Promise((resolve, reject) => {
    child.stdout.once('data', resolve);
    child.once('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  return {child, url: `http://127.0.0.1:${port}/`};
}

// A process's memory in bytes: resident (VmRSS) and the most it has held (VmHWM) from
// /proc/PID/status; its proportional share (Pss: shared pages split between the processes that
// map them, so that the processes' figures add up) and its own pages (Private_*) from
// smaps_rollup.
function processMemory(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    let rollup = '';
    try {
      rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    } catch {}
    const field = (from, name) => {
      const m = new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(from);
      return m ? Number(m[1]) * 1024 : 0;
    };
    return {rss: field(text, 'VmRSS'), hwm: field(text, 'VmHWM'), pss: field(rollup, 'Pss'),
            own: field(rollup, 'Private_Clean') + field(rollup, 'Private_Dirty')};
  } catch {
    return null;
  }
}

// Chromium's processes: the browser (a child of this program) and everything under it, by kind
// (--type=renderer, gpu-process, utility, zygote; none is the browser; webui is the renderer of
// Chromium's own user interface).
function chromiumProcesses() {
  const parents = new Map(), kinds = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      // (Chromium's children rewrite their command line as one line of words.)
      const cmdline = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8').replace(/\0/g, ' ');
      parents.set(Number(name), ppid);
      const type = /--type=([\w-]+)/.exec(cmdline);
      // Headless Chromium's own user interface has a renderer of its own: not the page's.
      kinds.set(Number(name), {chromium: /chrom/.test(cmdline.split(' ')[0]),
                               type: / --top-chrome-webui/.test(cmdline) ? 'webui'
                                   : type ? type[1] : 'browser'});
    } catch {}
  }
  const mine = new Set();
  for (const [pid, ppid] of parents) {
    if (ppid === process.pid && kinds.get(pid).chromium) mine.add(pid);
  }
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, ppid] of parents) {
      if (!mine.has(pid) && mine.has(ppid)) {
        mine.add(pid);
        grew = true;
      }
    }
  }
  return [...mine].map((pid) => ({id: pid, type: kinds.get(pid).type}));
}

// The floor: a page of the same size that draws one full-canvas picture with WebGL each frame,
// what any game's page costs in this Chromium before a line of its own.
const kFloorPage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="1024" height="768"></canvas><script>
const gl = document.getElementById('c').getContext('webgl', {alpha: false, antialias: false});
const pixels = new Uint8Array(1024 * 768 * 4).map((_, i) => (i * 7) & 255);
const t = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, t);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1024, 768, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
const shader = (type, text) => {
  const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s;
};
const p = gl.createProgram();
gl.attachShader(p, shader(gl.VERTEX_SHADER, 'attribute vec2 a; varying vec2 v; void main() {' +
    ' v = a * 0.5 + 0.5; gl_Position = vec4(a, 0.0, 1.0); }'));
gl.attachShader(p, shader(gl.FRAGMENT_SHADER, 'precision mediump float; varying vec2 v;' +
    ' uniform sampler2D s; void main() { gl_FragColor = texture2D(s, v); }'));
gl.linkProgram(p);
gl.useProgram(p);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
window.frames = 0;
(function frame() {
  gl.clear(gl.COLOR_BUFFER_BIT); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); ++window.frames;
  requestAnimationFrame(frame);
})();
</script></body></html>`;

// Chromium launched on a profile of its own (on disk, as a visitor's is), with one page.
async function launch(executablePath, o) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chaatcart-measure-'));
  const args = ['--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic',
                // (no renderer kept ready beside the page's)
                '--disable-features=SpareRendererForSitePerProcess'];
  if (o.unpaced) args.push('--disable-frame-rate-limit', '--disable-gpu-vsync');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args, viewport: {width: 1024, height: 768}});
  const page = context.pages()[0] || await context.newPage();
  return {context, page, profile};
}

async function close({context, profile}) {
  await context.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

// Each kind of Chromium process's memory, added up: {kind: {rss, hwm, pss, own, count, each}}.
function memoryByKind() {
  const processes = {};
  for (const p of chromiumProcesses()) {
    const m = processMemory(p.id);
    if (!m) continue;
    const kind = p.type === 'gpu-process' ? 'gpu' : p.type;
    const k = processes[kind] ||
              (processes[kind] = {rss: 0, hwm: 0, pss: 0, own: 0, count: 0, each: []});
    for (const f of ['rss', 'hwm', 'pss', 'own']) k[f] += m[f];
    k.count += 1;
    k.each.push({pid: p.id, ...m});
  }
  return processes;
}

// The floor page for `seconds`: the most each kind of process held, and the JS heap.
async function measureFloor(executablePath, o, url, seconds) {
  const run = await launch(executablePath, o);
  try {
    await run.page.route(url + 'floor.html', (route) => route.fulfill(
        {status: 200, contentType: 'text/html', body: kFloorPage}));
    await run.page.goto(url + 'floor.html');
    const cdp = await run.context.newCDPSession(run.page);
    const most = {};
    let heap = null;
    for (let i = 0; i < seconds * 4; ++i) {
      await new Promise((r) => setTimeout(r, 250));
      for (const [kind, k] of Object.entries(memoryByKind())) {
        const m = most[kind] || (most[kind] = {rss: 0, pss: 0, own: 0, hwm: 0});
        for (const f of ['rss', 'pss', 'own', 'hwm']) m[f] = Math.max(m[f], k[f]);
      }
      heap = await cdp.send('Runtime.getHeapUsage');
    }
    const frames = await run.page.evaluate(() => window.frames);
    return {most, heap, frames};
  } finally {
    await close(run);
  }
}

// How much of the WebAssembly memory is resident: the renderer's read-write mapping of exactly
// its size (V8 reserves guard pages around it, never readable), or 0 when none is found.
function wasmResident(pid, wasmBytes) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps`, 'utf8');
    let best = 0;
    for (const m of text.matchAll(/^([0-9a-f]+)-([0-9a-f]+) rw-p [^\n]*\n(?:(?![0-9a-f]+-)[^\n]*\n)*?Rss:\s+(\d+) kB/gm)) {
      if (parseInt(m[2], 16) - parseInt(m[1], 16) === wasmBytes) best = Math.max(best, Number(m[3]) * 1024);
    }
    return best;
  } catch {
    return 0;
  }
}

const MB = (bytes) => (bytes / (1 << 20)).toFixed(1);

async function main() {
  const o = parseArgs(process.argv.slice(2));
  fs.mkdirSync(out, {recursive: true});
  const executablePath = process.env.CHROMIUM || findOnPath('chromium');
  if (!executablePath) throw new Error('no chromium on PATH (scripts/deps.sh web installs it)');
  const {child, url} = await servePage();
  let run = null;
  try {
    const floor = await measureFloor(executablePath, o, url, 5);
    run = await launch(executablePath, o);
    const {context, page} = run;
    const cdp = await context.newCDPSession(page);
    const problems = [];
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push('console error: ' + m.text());
    });

    const query = new URLSearchParams({autoplay: o.dish, seed: String(o.seed),
                                       stats: '/stats.csv'});
    if (o.unpaced) query.set('speed', '1');
    if (o.until !== null) query.set('until', String(o.until));
    const address = url + '?' + query.toString();
    // --fine-clock: cross-origin isolated, the page's clock reads to 5 us rather than 100 us
    // (the two headers a server would send for it, added on the way). The page then has a
    // renderer of its own, and the service worker another.
    if (o.fineClock) {
      await page.route(url + '**', async (route) => {
        const response = await route.fetch();
        await route.fulfill({response, headers: {
          ...response.headers(), 'cross-origin-opener-policy': 'same-origin',
          'cross-origin-embedder-policy': 'require-corp'}});
      });
    }
    const opened = Date.now();
    await page.goto(address);
    await page.waitForFunction(() => window.chaatcart && chaatcart.state !== 'loading', null,
                               {timeout: 60000});
    // A key that the game does not use lets the page start its sound, as a person's first
    // touch would (the bot's touches are the game's own, which the browser never hears).
    await page.keyboard.press('a');

    const samples = [];
    let ended = null;
    const sample = async () => {
      const [seen, heap] = await Promise.all([
        page.evaluate(() => ({scenes: chaatcart.scenes.length, scene: chaatcart.scenes.at(-1),
                              t: chaatcart.gameTime(), program: chaatcart.programMemory(),
                              ended: chaatcart.ended, state: chaatcart.state,
                              sounds: window.CCAudio ? Object.values(CCAudio.buffers)
                                  .filter((b) => b).reduce((n, b) => ({
                                    count: n.count + 1,
                                    bytes: n.bytes + b.length * b.numberOfChannels * 4}),
                                                           {count: 0, bytes: 0}) : null,
                              audio: window.CCAudio && CCAudio.ctx ? CCAudio.ctx.state : null})),
        cdp.send('Runtime.getHeapUsage'),
      ]);
      const processes = memoryByKind();
      // The page's renderer: the one holding the WebAssembly memory (the service worker may have
      // another).
      let wasmRss = 0, renderer = null;
      for (const r of processes.renderer?.each || []) {
        const resident = wasmResident(r.pid, seen.program.wasmBytes);
        if (resident > wasmRss) [wasmRss, renderer] = [resident, r];
      }
      const s = {wall: (Date.now() - opened) / 1000, scenes: seen.scenes, scene: seen.scene,
                 t: seen.t, program: seen.program, jsHeap: heap, sounds: seen.sounds,
                 audio: seen.audio, wasmRss, page: renderer, processes};
      samples.push(s);
      fs.appendFileSync(path.join(out, 'memory.jsonl'), JSON.stringify(s) + '\n');
      if (seen.state === 'failed') throw new Error('the page failed');
      return seen.ended;
    };
    fs.writeFileSync(path.join(out, 'memory.jsonl'), '');
    for (;;) {
      ended = await sample();
      if (ended) break;
      await new Promise((r) => setTimeout(r, o.every));
    }
    const wall = (Date.now() - opened) / 1000;
    const report = await page.evaluate(() => ({
      isolated: window.crossOriginIsolated,
      memory: chaatcart.memory, entered: chaatcart.entered, first: chaatcart.firstFrameMs,
      csv: chaatcart.readFile('/stats.csv', true),
      summary: chaatcart.readFile('/stats.csv.summary', true),
      perfMemory: performance.memory ? {used: performance.memory.usedJSHeapSize,
                                        total: performance.memory.totalJSHeapSize} : null,
    }));
    fs.writeFileSync(path.join(out, 'web-stats.csv'), report.csv);
    fs.writeFileSync(path.join(out, 'web-stats.summary'), report.summary);

    // --- the report ---------------------------------------------------------------------------
    const lines = [];
    const say = (line) => lines.push(line);
    const version = await page.evaluate(() => (/Chrome\/([\d.]+)/.exec(navigator.userAgent) ||
                                                [])[1] || '');
    say(`Chaat Cart's page in headless Chromium ${version}: --autoplay ${o.dish} --seed ` +
        `${o.seed}, ${o.unpaced ? 'unpaced (one game frame per animation frame, no frame rate ' +
        'limit)' : 'paced (the game follows the clock)'}; ${wall.toFixed(0)} s; the run ended ` +
        `(${ended.reason}, status ${ended.status}) after ${ended.scenes.length} scenes`);
    say(`first frame ${report.first.toFixed(0)} ms after the page's start; the page's clock ` +
        (report.isolated ? 'reads to 5 us (cross-origin isolated)' : 'reads to 100 us'));
    const csvRows = report.csv.trim().split('\n').slice(1);
    const drawnRows = csvRows.filter((r) => Number(r.split(',')[6]) > 0).length;
    say(`the page's own --stats (the game's work in each game frame: step, draw list, WebGL ` +
        `calls; ${drawnRows} of ${csvRows.length} frames drawn):`);
    for (const l of report.summary.trimEnd().split('\n')) say('  ' + l);

    const kinds = ['renderer', 'gpu', 'browser', 'utility', 'zygote', 'webui'];
    const peak = (f) => Math.max(...samples.map(f));
    const last = samples.at(-1);
    const proc = (k, f = 'pss') => (s) => s.processes[k] ? s.processes[k][f] : 0;
    const all = (f = 'pss') => (s) => Object.values(s.processes).reduce((n, p) => n + p[f], 0);
    say(`memory at each scene (the most seen while it ran, sampled every ${o.every} ms; MB): ` +
        'wasm = the WebAssembly memory, heap = the C++ heap in use and its footprint at most, ' +
        'JS = V8\'s heap used, buffers = ArrayBuffers outside it (the file system\'s files), ' +
        'then the proportional resident memory (Pss) of the page\'s renderer, the GPU process ' +
        'and all of Chromium, and the page\'s renderer\'s resident memory (RSS)');
    const heads = ['#', 'scene', 'at s', 'wasm', 'heap', 'heap max', 'JS', 'buffers',
                   'page', 'gpu', 'all', 'page RSS'];
    const pageOf = (f) => (s) => s.page ? s.page[f] : 0;
    say('  ' + heads.map((h, i) => i === 1 ? h.padEnd(14) : h.padStart(i === 0 ? 2 : 9))
        .join(' '));
    for (let i = 0; i < report.entered.length; ++i) {
      const mine = samples.filter((s) => s.scenes === i + 1);
      if (mine.length === 0) continue;
      const most = (f) => Math.max(...mine.map(f));
      say('  ' + [String(i + 1).padStart(2), report.entered[i].name.padEnd(14),
                  report.entered[i].t.toFixed(1).padStart(9),
                  ...[(s) => s.program.wasmBytes, (s) => s.program.heapInUse,
                      (s) => s.program.heapPeak, (s) => s.jsHeap.usedSize,
                      (s) => s.jsHeap.backingStorageSize || 0, pageOf('pss'), proc('gpu'),
                      all(), pageOf('rss')]
                      .map((f) => MB(most(f)).padStart(9))].join(' '));
    }
    const pageAtEnd = samples.findLast((s) => s.page)?.page;
    say(`the page's renderer (pid ${pageAtEnd?.pid}, the one holding the WebAssembly memory): ` +
        `Pss at most ${MB(peak(pageOf('pss')))} MB, RSS at most ${MB(peak(pageOf('rss')))} MB, ` +
        `its own pages at most ${MB(peak(pageOf('own')))} MB, VmHWM ${MB(pageAtEnd?.hwm || 0)} MB`);
    say(`the sounds decoded by Web Audio (${samples.some((s) => s.audio === 'running')
            ? 'the sound ran' : 'no sound started'}): ${last.sounds ? last.sounds.count : 0} clips, ` +
        `${MB(last.sounds ? last.sounds.bytes : 0)} MB of samples at the end`);
    const f = floor.most;
    say(`the floor (a blank 1024x768 WebGL page drawing one picture a frame, ${floor.frames} ` +
        `frames in 5 s, in a Chromium of its own): its renderer Pss ${MB(f.renderer?.pss || 0)} ` +
        `MB, RSS ${MB(f.renderer?.rss || 0)} MB, own pages ${MB(f.renderer?.own || 0)} MB; GPU ` +
        `process Pss ${MB(f.gpu?.pss || 0)} MB, RSS ${MB(f.gpu?.rss || 0)} MB; all of Chromium ` +
        `Pss ${MB(Object.values(f).reduce((n, k) => n + k.pss, 0))} MB; JS heap used ` +
        `${MB(floor.heap.usedSize)} MB`);
    say('the program\'s memory after each frame that built a scene (chaatcart.memory, MB):');
    for (const m of report.memory) {
      say(`  t=${m.t.toFixed(1).padStart(6)} ${m.scene.padEnd(14)} wasm ${MB(m.wasmBytes)}, ` +
          `heap in use ${MB(m.heapInUse)}, footprint ${MB(m.heapFootprint)} (at most ` +
          `${MB(m.heapPeak)})`);
    }
    say(`peaks: wasm memory ${MB(last.program.wasmBytes)} MB, of which resident at most ` +
        `${MB(peak((s) => s.wasmRss))} MB (the C++ heap's footprint at most ` +
        `${MB(last.program.heapPeak)} MB); JS heap used ${MB(peak((s) => s.jsHeap.usedSize))} ` +
        `MB of ${MB(peak((s) => s.jsHeap.totalSize))} MB, ArrayBuffers outside it ` +
        `${MB(peak((s) => s.jsHeap.backingStorageSize || 0))} MB` +
        (report.perfMemory ? ` (performance.memory at the end: ${MB(report.perfMemory.used)} of ` +
                             `${MB(report.perfMemory.total)} MB)` : ''));
    for (const k of kinds) {
      if (!last.processes[k]) continue;
      const p = last.processes[k];
      say(`  ${k} (${p.count} process${p.count > 1 ? 'es' : ''}): Pss at most ` +
          `${MB(peak(proc(k)))} MB (${MB(p.pss)} at the end), RSS at most ` +
          `${MB(peak(proc(k, 'rss')))} MB, its own pages at most ${MB(peak(proc(k, 'own')))} MB, ` +
          `VmHWM ${MB(p.hwm)} MB`);
      if (p.count > 1) {
        for (const e of p.each) {
          say(`    pid ${e.pid} at the end: Pss ${MB(e.pss)} MB, RSS ${MB(e.rss)} MB, own ` +
              `${MB(e.own)} MB, VmHWM ${MB(e.hwm)} MB`);
        }
      }
    }
    say(`  all of Chromium: Pss at most ${MB(peak(all()))} MB, its own pages at most ` +
        `${MB(peak(all('own')))} MB`);
    if (problems.length) say('the page reported: ' + problems.join('; '));
    fs.writeFileSync(path.join(out, 'report.txt'), lines.join('\n') + '\n');
    console.log(lines.join('\n'));
    if (ended.status !== 0) process.exitCode = 1;
  } finally {
    if (run) await close(run);
    child.kill();
  }
}

main().catch((e) => {
  console.error('measure.mjs: ' + (e && e.stack || e));
  process.exit(2);
});
