// The game's web page in headless Chromium, driven by playwright-core: the page is served on
// 127.0.0.1 and played with real clicks and touches (on a phone's profile too: installed, offline,
// by touch), by a script and by the autoplay bot, and what it shows is held against the desktop
// program's screenshots and traces of the same frames.
//
// Environment: SITE_DIR (the built page's dist/), DESKTOP_PROGRAM (the native chaatcart), OUT_DIR
// (where the screenshots and comparisons go), CHROMIUM (optional; else chromium on PATH),
// SERVE_SCRIPT (web/serve.py, what ./play-web serves with).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const site = path.resolve(process.env.SITE_DIR || 'build-web');
const desktop = process.env.DESKTOP_PROGRAM || 'build/desktop/chaatcart';
const out = path.resolve(process.env.OUT_DIR || 'web-test');
const serveScript = process.env.SERVE_SCRIPT;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'chaatcart-page-'));
// A phone held upright and on its side.
const kPhone = {isMobile: true, hasTouch: true, deviceScaleFactor: 3};
const kPortrait = {width: 390, height: 844};
const kLandscape = {width: 844, height: 390};

const kBhelScenes = ['MainScreen', 'LevelScreen', 'BhelV1', 'BhelV2', 'BhelV3', 'EatingView',
                     'EatingView'];
// Game times of the pictures compared with the desktop's: the main screen, the dish carousel and
// each step of bhel puri, and the meal.
const kShots = [3, 6, 25, 50, 80, 100];

// --- helpers ------------------------------------------------------------------------------------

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

// A static server for the page's folder, with a second folder under /fixtures/. It compresses the
// program and the page's text as web servers do (not the pack's pictures and sounds, which are
// compressed already). Paths in `server.broken` answer 404.
function serve(root, fixtures) {
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                 '.wasm': 'application/wasm', '.bin': 'application/octet-stream',
                 '.mp3': 'audio/mpeg', '.png': 'image/png', '.jsonl': 'text/plain',
                 '.webmanifest': 'application/manifest+json'};
  const compressed = new Set(['.html', '.js', '.wasm', '.webmanifest', '.jsonl']);
  return new Promise((resolve) => {
    const broken = new Set(), delays = new Map();
    const server = http.createServer(async (req, res) => {
      let rel = decodeURIComponent(new URL(req.url, 'http://page').pathname);
      if (broken.has(rel)) {
        res.writeHead(404).end();
        return;
      }
      if (delays.has(rel)) await new Promise((r) => setTimeout(r, delays.get(rel)));
      let base = root;
      if (rel.startsWith('/fixtures/')) {
        base = fixtures;
        rel = rel.slice('/fixtures'.length);
      }
      if (rel.endsWith('/')) rel += 'index.html';
      const file = path.join(base, rel);
      if (!file.startsWith(base + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      fs.readFile(file, (err, data) => {
        if (err) {
          res.writeHead(404).end();
          return;
        }
        const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store'};
        if (compressed.has(path.extname(file)) &&
            /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
          headers['Content-Encoding'] = 'gzip';
          data = zlib.gzipSync(data, {level: 6});
        }
        res.writeHead(200, headers);
        res.end(data);
      });
    });
    server.listen(0, '127.0.0.1', () => {
      resolve({server, broken, delays, url: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

// The desktop program, headless and mute, in a home folder of the test's own. A bot stopped by
// --until short of the replay ends with status 1.
function runDesktop(args, status = 0) {
  const run = spawnSync(desktop, ['--headless', '--mute', '--home', path.join(work, 'home'),
                                  ...args], {stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000});
  assert.equal(run.status, status, `${desktop} ${args.join(' ')}: ${run.stderr}`);
}

function readTrace(file) {
  return fs.readFileSync(file, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
}

// Scene entries of a trace: what must agree between the desktop and the page to the frame.
function sceneEntries(trace) {
  return trace.filter((e) => e.event === 'scene').map((e) => `${e.name} at frame ${e.frame}`);
}

let browser, server;
const desktopShots = path.join(work, 'desktop-shots');
const portraitShots = path.join(work, 'desktop-portrait');
let desktopTrace;
const phoneTraces = {};

// A fresh page (its own storage) at the page's address plus `query`. Console errors, page errors
// and failed requests are collected in `problems`.
async function open(query = '', {width = 1024, height = 768, touch = false, context,
                                 phone = false} = {}) {
  const ctx = context || await browser.newContext(
      {viewport: {width, height}, hasTouch: touch, acceptDownloads: true, ...(phone ? kPhone : {})});
  const page = await ctx.newPage();
  const problems = [], warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push('console error: ' + m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} (${
      r.failure() && r.failure().errorText})`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()} for ${r.url()}`);
  });
  await page.goto(server.url + query);
  return {context: ctx, page, problems, warnings};
}

async function whenRunning(page) {
  await page.waitForFunction(() => chaatcart.state !== 'loading', null, {timeout: 20000});
  const state = await page.evaluate(() => ({state: chaatcart.state, errors: chaatcart.errors}));
  assert.equal(state.state, 'running', 'the page failed: ' + state.errors.join('; '));
}

async function whenScene(page, name, timeout = 15000) {
  await page.waitForFunction((n) => chaatcart.scenes.includes(n), name, {timeout});
}

// Once the last screen entered has had `seconds` of game time (its fade is over, its touches and
// keys are on).
async function whenSettled(page, seconds = 2) {
  await page.waitForFunction((s) => chaatcart.gameTime() >= chaatcart.entered.at(-1).t + s,
                             seconds, {timeout: 20000});
}

async function whenEnded(page, timeout = 150000) {
  await page.waitForFunction(() => chaatcart.ended !== null || chaatcart.state === 'failed', null,
                             {timeout});
  return page.evaluate(() => chaatcart.ended);
}

// Real fingers through Chromium's input, as a touch screen sends them: `points` are the fingers
// down after the event (none for the last one lifting).
async function fingers(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({x: p.x, y: p.y, id: p.id ?? i, radiusX: 3,
                                              radiusY: 3, force: 1}))});
}

// The strokes of a trace (the bot's on the desktop), put down by real fingers on the frames the
// trace has them: the game holds on each such frame while the finger lands.
async function playByTouch(page, cdp, trace) {
  const strokes = trace.filter((e) => e.event === 'touch');
  assert.ok(strokes.length > 0, 'the trace has strokes to play');
  for (const e of strokes) {
    await page.evaluate((n) => chaatcart.runToFrame(n), e.frame);
    const at = await page.evaluate(([x, y]) => chaatcart.layerToPage(x, y), [e.x, e.y]);
    if (e.phase === 'up') await fingers(cdp, 'touchEnd', []);
    else await fingers(cdp, e.phase === 'down' ? 'touchStart' : 'touchMove', [at]);
  }
  await page.evaluate(() => chaatcart.runToFrame(-1));
  return strokes.length;
}

// Whether the page scrolled, zoomed or selected anything.
function pageStill(page) {
  return page.evaluate(() => ({scrollX: window.scrollX, scrollY: window.scrollY,
                               scale: window.visualViewport ? visualViewport.scale : 1,
                               selected: String(window.getSelection())}));
}

// Where a node is once it is on screen and has stopped moving (buttons roll in), in page pixels.
async function restingPlace(page, name) {
  const size = page.viewportSize();
  let last = null, still = 0;
  for (let i = 0; i < 100; ++i) {
    const at = await page.evaluate((n) => chaatcart.whereIs(n), name);
    const onScreen = at && at.x >= 0 && at.y >= 0 && at.x < size.width && at.y < size.height;
    const same = onScreen && last && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5;
    still = same ? still + 1 : 0;
    if (still >= 3) return at;
    last = at;
    await page.waitForTimeout(100);
  }
  assert.fail(`${name} never came to rest on screen (last seen at ${JSON.stringify(last)})`);
}

// The two PNGs side by side: sizes, the mean colour of each of 8x6 cells, and the shares of the
// main colours (3 bits a channel) of the first.
async function comparePictures(page, a, b) {
  return page.evaluate(async ([a64, b64]) => {
    async function pixels(b64) {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const canvas = new OffscreenCanvas(bmp.width, bmp.height);
      const g = canvas.getContext('2d');
      g.drawImage(bmp, 0, 0);
      return {w: bmp.width, h: bmp.height, d: g.getImageData(0, 0, bmp.width, bmp.height).data};
    }
    const A = await pixels(a64), B = await pixels(b64);
    const result = {sizeA: [A.w, A.h], sizeB: [B.w, B.h]};
    if (A.w !== B.w || A.h !== B.h) return result;
    const cols = 8, rows = 6;
    let worst = 0, total = 0;
    for (let cy = 0; cy < rows; ++cy) {
      for (let cx = 0; cx < cols; ++cx) {
        const sa = [0, 0, 0], sb = [0, 0, 0];
        let n = 0;
        for (let y = Math.floor(cy * A.h / rows); y < Math.floor((cy + 1) * A.h / rows); ++y) {
          for (let x = Math.floor(cx * A.w / cols); x < Math.floor((cx + 1) * A.w / cols); ++x) {
            const i = (y * A.w + x) * 4;
            for (let k = 0; k < 3; ++k) {
              sa[k] += A.d[i + k];
              sb[k] += B.d[i + k];
            }
            ++n;
          }
        }
        for (let k = 0; k < 3; ++k) {
          const diff = Math.abs(sa[k] - sb[k]) / n;
          worst = Math.max(worst, diff);
          total += diff;
        }
      }
    }
    result.worstCell = worst;
    result.meanCell = total / (cols * rows * 3);
    const bins = (P) => {
      const h = new Map();
      for (let i = 0; i < P.d.length; i += 4) {
        const key = (P.d[i] >> 5) * 64 + (P.d[i + 1] >> 5) * 8 + (P.d[i + 2] >> 5);
        h.set(key, (h.get(key) || 0) + 1);
      }
      return h;
    };
    const ha = bins(A), hb = bins(B), count = A.w * A.h;
    result.mainColours = [...ha.entries()].sort((x, y) => y[1] - x[1]).slice(0, 6)
        .filter(([, n]) => n / count >= 0.03)
        .map(([key, n]) => ({colour: [(key >> 6) * 32 + 16, ((key >> 3) & 7) * 32 + 16,
                                      (key & 7) * 32 + 16],
                             shareA: n / count, shareB: (hb.get(key) || 0) / count}));
    return result;
  }, [a.toString('base64'), b.toString('base64')]);
}

// The verdict on a comparison: empty when the pictures agree in size and main colours.
function disagreement(c) {
  if (c.sizeA.join('x') !== c.sizeB.join('x'))
    return `the sizes differ: ${c.sizeA.join('x')} against ${c.sizeB.join('x')}`;
  if (c.worstCell > 24) return `a part of the picture differs by ${c.worstCell.toFixed(1)} of 255`;
  if (c.meanCell > 6) return `the pictures differ by ${c.meanCell.toFixed(1)} of 255 on average`;
  for (const m of c.mainColours) {
    if (Math.abs(m.shareA - m.shareB) > Math.max(0.03, 0.25 * m.shareA))
      return `the colour ${m.colour} covers ${(100 * m.shareA).toFixed(1)}% of one and ` +
             `${(100 * m.shareB).toFixed(1)}% of the other`;
  }
  return '';
}

function note(line) {
  fs.appendFileSync(path.join(out, 'report.txt'), line + '\n');
  console.log('  ' + line);
}

// --- set-up -------------------------------------------------------------------------------------

before(async () => {
  fs.mkdirSync(out, {recursive: true});
  fs.writeFileSync(path.join(out, 'report.txt'), '');
  const fixtures = path.join(work, 'fixtures');
  fs.mkdirSync(fixtures);
  server = await serve(site, fixtures);
  const executablePath = process.env.CHROMIUM || findOnPath('chromium');
  assert.ok(executablePath, 'no chromium on PATH (scripts/deps.sh web installs it)');
  browser = await chromium.launch({
    executablePath,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'],
  });
  // The desktop's run of the same bot, with pictures of the same frames.
  fs.mkdirSync(desktopShots);
  fs.mkdirSync(portraitShots);
  runDesktop(['--autoplay', 'bhel', '--seed', '1', '--trace', path.join(work, 'desktop.jsonl'),
              ...kShots.flatMap((t) => ['--screenshot-at', String(t)]), '--screenshot-dir',
              desktopShots]);
  desktopTrace = readTrace(path.join(work, 'desktop.jsonl'));
  // The bot on the desktop in a phone's window, upright and on its side: the strokes the page
  // is played with by touch.
  for (const [name, size] of [['portrait', kPortrait], ['landscape', kLandscape]]) {
    const file = path.join(work, `phone-${name}.jsonl`);
    runDesktop(['--window', `${size.width}x${size.height}`, '--autoplay', 'bhel', '--seed', '1',
                '--trace', file]);
    phoneTraces[name] = readTrace(file);
  }
  runDesktop(['--portrait', '--autoplay', 'bhel', '--seed', '1', '--until', '30',
              '--screenshot-at', '30', '--screenshot-dir', portraitShots], 1);
  // The bot's own strokes up to the second step (the boiling), as a script; the stroke under way
  // as the boiling comes in is finished.
  const secondStep = desktopTrace.findIndex((e) => e.event === 'scene' && e.name === 'BhelV2');
  const touches = desktopTrace.filter((e, i) => e.event === 'touch' &&
                                      (i < secondStep || e.phase === 'up'));
  const cut = touches.findIndex((e, i) => i > 0 && e.t >= desktopTrace[secondStep].t &&
                                          touches[i - 1].phase === 'up');
  const script = touches.slice(0, cut < 0 ? touches.length : cut)
      .map((e) => JSON.stringify({t: e.t, touch: e.phase, x: e.x, y: e.y})).join('\n');
  fs.writeFileSync(path.join(fixtures, 'to-second-step.jsonl'), script + '\n');
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.server.close();
  fs.rmSync(work, {recursive: true, force: true});
});

// --- the tests ----------------------------------------------------------------------------------

test('the program and its glue are under 1.5 MB before compression', () => {
  const wasm = fs.statSync(path.join(site, 'chaatcart.wasm')).size;
  const js = fs.statSync(path.join(site, 'chaatcart.js')).size;
  const first = fs.statSync(path.join(site, 'pack-first.bin')).size;
  const rest = fs.statSync(path.join(site, 'pack-rest.bin')).size;
  note(`sizes: chaatcart.wasm ${wasm} B, chaatcart.js ${js} B (together ${wasm + js} B), ` +
       `pack ${first} B before the first frame and ${rest} B after it`);
  assert.ok(wasm + js < 1.5 * 1024 * 1024, `expected under 1.5 MB, got ${wasm + js} bytes`);
});

test('the page loads without console errors and shows its first frame within a second',
     async () => {
       const {context, page, problems} = await open();
       await whenRunning(page);
       await page.waitForTimeout(1000);
       const seen = await page.evaluate(() => ({
         first: chaatcart.firstFrameMs,
         scenes: chaatcart.scenes,
         canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
         cover: getComputedStyle(document.getElementById('cover')).display,
         audio: window.CCAudio ? CCAudio.ctx : 'none',
       }));
       note(`first frame ${seen.first.toFixed(0)} ms after the page's start`);
       assert.ok(seen.first < 1000, `expected the first frame within 1000 ms, got ${seen.first} ms`);
       assert.deepEqual(seen.scenes, ['MainScreen']);
       assert.deepEqual(seen.canvas, [1024, 768], 'the canvas fills the 1024x768 window');
       assert.equal(seen.cover, 'none', 'the loading cover is gone');
       assert.equal(seen.audio, null, 'no audio context before the first touch');
       assert.deepEqual(problems, []);
       await context.close();
     });

test('the loading bar follows the pack\'s download', async () => {
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  // A slow line: about two seconds for the pack.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: false, latency: 10, downloadThroughput: 1024 * 1024,
                  uploadThroughput: 1024 * 1024});
  const going = page.goto(server.url);
  const widths = new Set();
  let state = 'loading';
  for (let i = 0; i < 200 && state === 'loading'; ++i) {
    await page.waitForTimeout(50);
    const seen = await page.evaluate(() => ({
      state: window.chaatcart ? chaatcart.state : 'loading',
      width: parseFloat(document.getElementById('fill').style.width) || 0,
    })).catch(() => ({state: 'loading', width: 0}));
    state = seen.state;
    if (state === 'loading') widths.add(Math.round(seen.width));
  }
  await going;
  const between = [...widths].filter((w) => w > 0 && w < 100);
  note(`loading bar on a 1 MB/s line: ${[...widths].sort((a, b) => a - b).join(', ')} %`);
  assert.equal(state, 'running');
  assert.ok(between.length >= 2, `expected the bar to grow by steps, saw ${[...widths]}`);
  await context.close();
});

test('a click on play reaches the level screen and starts the sound; back and Escape go back',
     async () => {
       const {context, page, problems} = await open();
       await whenRunning(page);
       const play = await restingPlace(page, 'play');
       await page.mouse.click(play.x, play.y);
       await whenScene(page, 'LevelScreen');
       // The first touch made the audio context, and the music plays.
       await page.waitForFunction(() => CCAudio.ctx && CCAudio.ctx.state === 'running' &&
                                        CCAudio.music && CCAudio.music.source !== null,
                                  null, {timeout: 10000});
       const music = await page.evaluate(() => CCAudio.music.file);
       assert.equal(music, 'FoodBg.mp3');
       await whenSettled(page);
       await page.screenshot({path: path.join(out, 'landscape-level-screen.png')});

       // The browser's back button is the back key: the carousel goes back to the main screen.
       await page.goBack();
       await page.waitForFunction(() => chaatcart.scenes.length === 3, null, {timeout: 10000});
       // Escape on the carousel again.
       const play2 = await restingPlace(page, 'play');
       await page.mouse.click(play2.x, play2.y);
       await page.waitForFunction(() => chaatcart.scenes.length === 4, null, {timeout: 10000});
       await whenSettled(page);
       await page.keyboard.press('Escape');
       await page.waitForFunction(() => chaatcart.scenes.length === 5, null, {timeout: 10000});
       const scenes = await page.evaluate(() => chaatcart.scenes);
       assert.deepEqual(scenes, ['MainScreen', 'LevelScreen', 'MainScreen', 'LevelScreen',
                                 'MainScreen']);
       // The back key on the main screen closes the game: the sound stops, the page says so.
       await whenSettled(page);
       await restingPlace(page, 'play');
       await page.keyboard.press('Escape');
       const ended = await whenEnded(page, 10000);
       assert.equal(ended.reason, 'quit');
       const after = await page.evaluate(() => ({
         audio: CCAudio.ctx,
         message: document.getElementById('message').textContent,
         again: getComputedStyle(document.getElementById('again')).display,
       }));
       assert.deepEqual(after, {audio: null, message: 'See you soon!', again: 'block'});
       assert.deepEqual(problems, []);
       await context.close();
     });

function readTraceText(text) {
  return text.trim().split('\n').map((line) => JSON.parse(line));
}

let busiest = null;  // {t, scene, triangles}: the second of the run that drew the most in a frame
let botStats = null;  // what the bot's run reported each second

test('the bot plays bhel puri to the replay button through the desktop\'s scenes, frame for frame',
     async () => {
       const {context, page, problems} = await open(
           '?autoplay=bhel&seed=1&speed=8&trace&stats=/stats.csv&shot=' + kShots.join(','));
       await whenRunning(page);
       const ended = await whenEnded(page);
       assert.ok(ended, 'the run ended');
       assert.equal(ended.reason, 'autoplay');
       assert.equal(ended.status, 0, 'the bot reached the replay');
       assert.deepEqual(ended.scenes, kBhelScenes);
       const pageTrace = readTraceText(
           await page.evaluate(() => chaatcart.readFile('/trace.jsonl', true)));
       assert.deepEqual(sceneEntries(pageTrace), sceneEntries(desktopTrace));
       const sounds = (trace) => trace.filter((e) => e.event === 'sound').map((e) => e.file);
       assert.deepEqual(sounds(pageTrace), sounds(desktopTrace), 'the same sounds in the same order');

       // --stats: a row for every game frame, in the desktop's columns, and its summary; the
       // program's memory after the first frame, each scene's set-up and at the end.
       const rows = (await page.evaluate(() => chaatcart.readFile('/stats.csv', true)))
           .trim().split('\n');
       assert.equal(rows[0], 'frame,t,scene,changing,step_us,queue_us,render_us,present_us,' +
                    'total_us,upload_us,rss_kb,pictures_kb,scaled_kb,sounds_kb,heap_kept_kb,rest_kb');
       const frames = rows.slice(1).map((r) => Number(r.split(',')[0]));
       assert.deepEqual(frames, frames.map((_, i) => i + 1), 'one row a frame, none left out');
       assert.equal(frames.length, pageTrace.at(-1).frame, 'every frame the run stepped');
       const summary = await page.evaluate(() => chaatcart.readFile('/stats.csv.summary', true));
       for (const scene of new Set(kBhelScenes))
         assert.match(summary, new RegExp(`^  ${scene} +\\d+ `, 'm'), `${scene} in the summary`);
       const memory = await page.evaluate(() => chaatcart.memory);
       assert.deepEqual(memory.map((m) => m.scene), [...kBhelScenes, kBhelScenes.at(-1)],
                        'the memory after each scene\'s set-up and at the end');
       for (const [i, m] of memory.entries()) {
         assert.ok(m.heapInUse > 0 && m.heapInUse <= m.heapFootprint &&
                   m.heapFootprint <= m.heapPeak && m.heapPeak <= m.wasmBytes,
                   `the program's memory adds up: ${JSON.stringify(m)}`);
         if (i > 0) assert.ok(m.wasmBytes >= memory[i - 1].wasmBytes, 'wasm memory never shrinks');
       }
       const peak = /^  peak memory ([\d.]+) MB$/m.exec(summary);
       assert.ok(peak, summary);
       assert.equal(Number(peak[1]), +(memory.at(-1).wasmBytes / (1 << 20)).toFixed(1),
                    'the summary\'s peak is the WebAssembly memory');
       note(`the program's memory: WebAssembly ${memory.at(-1).wasmBytes} B, the heap in use ` +
            `${memory.map((m) => m.heapInUse).join(', ')} B after each scene\'s set-up, its ` +
            `footprint at most ${memory.at(-1).heapPeak} B`);

       const stats = await page.evaluate(() => chaatcart.stats);
       botStats = stats;
       for (const s of stats) {
         if (!busiest || s.maxTriangles > busiest.triangles)
           busiest = {t: s.t, scene: s.scene, triangles: s.maxTriangles};
       }
       note(`busiest second of the run: t=${busiest.t.toFixed(1)} after ${busiest.scene} came in ` +
            `(${busiest.triangles} triangles in a frame)`);

       // The page's own pictures of those frames against the desktop's.
       const shots = await page.evaluate(() => chaatcart.shots);
       assert.equal(shots.length, kShots.length);
       for (const t of kShots) {
         const name = `screenshot-${t.toFixed(3).padStart(7, '0')}.png`;
         const web = Buffer.from(await page.evaluate((f) => Array.from(chaatcart.readFile(f)),
                                                     '/shots/' + name));
         fs.writeFileSync(path.join(out, 'page-' + name), web);
         const mine = fs.readFileSync(path.join(desktopShots, name));
         fs.writeFileSync(path.join(out, 'desktop-' + name), mine);
         const c = await comparePictures(page, mine, web);
         note(`t=${t}: cells differ by ${c.meanCell.toFixed(2)} on average, ` +
              `${c.worstCell.toFixed(1)} at most; main colours ${JSON.stringify(c.mainColours.map(
                  (m) => [m.colour.join(','), +m.shareA.toFixed(3), +m.shareB.toFixed(3)]))}`);
         assert.equal(disagreement(c), '', `at t=${t}`);
       }
       // The comparison tells different frames apart.
       const main = fs.readFileSync(path.join(desktopShots, 'screenshot-003.000.png'));
       const meal = fs.readFileSync(path.join(desktopShots, 'screenshot-100.000.png'));
       assert.notEqual(disagreement(await comparePictures(page, main, meal)), '');
       assert.deepEqual(problems, []);
       await context.close();
     });

test('the page as a person sees it matches the desktop\'s picture of the same frame', async () => {
  const {context, page, problems} = await open('?autoplay=bhel&seed=1&speed=8&until=80');
  await whenRunning(page);
  const ended = await whenEnded(page);
  assert.equal(ended.reason, 'until');
  await page.waitForTimeout(300);
  const shot = await page.screenshot({path: path.join(out, 'landscape.png')});
  const mine = fs.readFileSync(path.join(desktopShots, 'screenshot-080.000.png'));
  const c = await comparePictures(page, mine, shot);
  note(`page screenshot at t=80 against the desktop's: cells ${c.meanCell.toFixed(2)} on ` +
       `average, ${c.worstCell.toFixed(1)} at most`);
  assert.equal(disagreement(c), '');
  assert.deepEqual(problems, []);
  await context.close();
});

test('in a portrait window the page keeps the portrait design, and a touch on play works',
     async () => {
       const {context, page, problems} = await open('', {width: 768, height: 1024, touch: true});
       await whenRunning(page);
       const play = await restingPlace(page, 'play');
       await page.screenshot({path: path.join(out, 'portrait-main-screen.png')});
       await page.touchscreen.tap(play.x, play.y);
       await whenScene(page, 'LevelScreen');
       await whenSettled(page);
       await page.screenshot({path: path.join(out, 'portrait-level-screen.png')});
       assert.deepEqual(problems, []);
       await context.close();

       const run = await open('?autoplay=bhel&seed=1&speed=8&until=30', {width: 768, height: 1024});
       await whenRunning(run.page);
       await whenEnded(run.page);
       await run.page.waitForTimeout(300);
       const shot = await run.page.screenshot({path: path.join(out, 'portrait.png')});
       const mine = fs.readFileSync(path.join(portraitShots, 'screenshot-030.000.png'));
       const c = await comparePictures(run.page, mine, shot);
       note(`portrait page at t=30 against the desktop's: cells ${c.meanCell.toFixed(2)} on ` +
            `average, ${c.worstCell.toFixed(1)} at most`);
       assert.equal(disagreement(c), '');
       assert.deepEqual(run.problems, []);
       await run.context.close();
     });

test('a window turned the other way keeps the design\'s shape, centred', async () => {
  const {context, page, problems} = await open();
  await whenRunning(page);
  await page.setViewportSize({width: 768, height: 1024});
  await page.waitForTimeout(500);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  assert.deepEqual(box, [0, 224, 768, 576], 'a 4:3 canvas across the middle of the window');
  const before = await page.evaluate(() => chaatcart.gameTime());
  await page.waitForTimeout(500);
  assert.ok(await page.evaluate(() => chaatcart.gameTime()) > before, 'the game goes on');
  await page.screenshot({path: path.join(out, 'landscape-turned-portrait.png')});
  assert.deepEqual(problems, []);
  await context.close();
});

test('the game\'s own work fits each frame\'s budget all through bhel puri', async () => {
  // What the game itself costs, frame by frame, measured in the bot's run (at any speed a game
  // frame is the same work); the browser's own frame rate on a shared machine is not the game's.
  assert.ok(botStats && botStats.length > 0, 'the bot\'s run reported its frames');
  const frames = botStats.reduce((n, s) => n + s.frames, 0);
  const worst = Math.max(...botStats.map((s) => s.frameMaxMs));
  const worstScene = Math.max(...botStats.map((s) => s.sceneFrameMaxMs));
  const mean = botStats.reduce((n, s) => n + s.meanMs * s.drawn, 0) /
               botStats.reduce((n, s) => n + s.drawn, 0);
  note(`the game's own work: ${frames} game frames, at most ${worst.toFixed(2)} ms a frame ` +
       `(budget ${botStats[0].budgetMs.toFixed(1)} ms), at most ${worstScene.toFixed(1)} ms for ` +
       `a frame that built a scene (budget ${botStats[0].sceneBudgetMs} ms), ` +
       `${mean.toFixed(2)} ms on average for an animation frame (${botStats[0].frames} ` +
       `game frames)`);
  assert.ok(frames > 5500, `the whole run was measured (${frames} frames)`);
  for (const s of botStats) {
    assert.equal(s.overBudget, 0, `a frame of play over its budget at t=${s.t.toFixed(1)} ` +
                 `(${s.frameMaxMs.toFixed(2)} ms)`);
    assert.equal(s.sceneOverBudget, 0, `a frame building a scene over its budget at ` +
                 `t=${s.t.toFixed(1)} (${s.sceneFrameMaxMs.toFixed(1)} ms)`);
  }
});

test('a script replays the bot\'s strokes as on the desktop, and the camera offers its picture',
     async () => {
       runDesktop(['--script', path.join(work, 'fixtures', 'to-second-step.jsonl'), '--until', '45',
                   '--trace', path.join(work, 'script.jsonl')]);
       const {context, page, problems} = await open(
           '?script=fixtures/to-second-step.jsonl&speed=8&trace');
       await whenRunning(page);
       await whenScene(page, 'BhelV2', 30000);
       await page.evaluate(() => chaatcart.setSpeed(0));
       await whenSettled(page, 4);  // the boiling's own start is over
       const pageTrace = readTraceText(
           await page.evaluate(() => chaatcart.readFile('/trace.jsonl', true)));
       const desktopScenes = sceneEntries(readTrace(path.join(work, 'script.jsonl')));
       assert.deepEqual(sceneEntries(pageTrace), desktopScenes);
       assert.equal(desktopScenes.at(-1), sceneEntries(desktopTrace)[3],
                    'the script reaches the boiling on the bot\'s own frame');
       // The boiling's camera saves the screen as a picture, offered as a download.
       const camera = await restingPlace(page, 'camera');
       const [download] = await Promise.all([
         page.waitForEvent('download', {timeout: 10000}),
         page.mouse.click(camera.x, camera.y),
       ]);
       assert.match(download.suggestedFilename(), /^Chaat Cart \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$/);
       const file = path.join(out, 'camera.png');
       await download.saveAs(file);
       const png = fs.readFileSync(file);
       assert.equal(png.subarray(1, 4).toString(), 'PNG');
       assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1024, 768],
                        'the camera picture is the design area');
       assert.deepEqual(problems, []);
       await context.close();
     });

test('the page hidden and shown again pauses and resumes the game', async () => {
  const {context, page, problems} = await open('?trace');
  await whenRunning(page);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true,
                                                        get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await page.waitForTimeout(500);
  await setHidden(true);
  const stoppedAt = await page.evaluate(() => chaatcart.gameTime());
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => chaatcart.gameTime()), stoppedAt,
               'game time stands still in the background');
  await setHidden(false);
  await page.waitForTimeout(600);
  assert.ok(await page.evaluate(() => chaatcart.gameTime()) > stoppedAt, 'and goes on after');
  const events = readTraceText(await page.evaluate(() => chaatcart.readFile('/trace.jsonl', true)))
      .map((e) => e.event)
      .filter((e) => ['pauseMusic', 'pauseAll', 'resumeMusic', 'resumeAll'].includes(e));
  assert.deepEqual(events, ['pauseMusic', 'pauseAll', 'resumeMusic', 'resumeAll']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the key-value store is kept in the browser\'s storage and read on the next visit',
     async () => {
       const context = await browser.newContext({viewport: {width: 1024, height: 768}});
       const first = await open('', {context});
       await whenRunning(first.page);
       await first.page.waitForTimeout(500);
       // IndexedDB holds the game's folder, one entry per file.
       const kept = await first.page.evaluate(() => new Promise((resolve, reject) => {
         const req = indexedDB.open('/chaatcart');
         req.onerror = () => reject(req.error);
         req.onsuccess = () => {
           const get = req.result.transaction('FILE_DATA').objectStore('FILE_DATA')
                           .get('/chaatcart/UserDefault.kv');
           get.onsuccess = () => resolve(get.result && get.result.contents
                                             ? new TextDecoder().decode(get.result.contents) : null);
           get.onerror = () => reject(get.error);
         };
       }));
       assert.ok(kept && kept.includes('AdScaleRatio') && kept.includes('isAdLoaded'),
                 `expected the flushed store in IndexedDB, got ${kept}`);
       // The kept copy is damaged behind the game's back (its time left as it was, so the page
       // does not write it over when it goes): a whole file, checksum right, whose number is no
       // number. The next visit's game must find it damaged (the reader's exception is caught
       // in the browser as on the desktop).
       await first.page.evaluate(() => new Promise((resolve, reject) => {
         const body = 'chaatcart-store 1\ni AdCount many\n';
         let sum = 2166136261;
         for (const c of new TextEncoder().encode(body)) sum = Math.imul(sum ^ c, 16777619) >>> 0;
         const damaged = body + 'end 1 ' + sum.toString(16).padStart(8, '0') + '\n';
         const req = indexedDB.open('/chaatcart');
         req.onsuccess = () => {
           const tx = req.result.transaction('FILE_DATA', 'readwrite');
           const files = tx.objectStore('FILE_DATA');
           const get = files.get('/chaatcart/UserDefault.kv');
           get.onsuccess = () => {
             const entry = get.result;
             entry.contents = new TextEncoder().encode(damaged);
             files.put(entry, '/chaatcart/UserDefault.kv');
           };
           tx.oncomplete = resolve;
           tx.onerror = () => reject(tx.error);
         };
       }));
       await first.page.close();
       const second = await open('', {context});
       await whenRunning(second.page);
       assert.ok(second.warnings.some((w) => /UserDefault\.kv was damaged/.test(w)),
                 `expected the damaged store to be noticed, got ${JSON.stringify(second.warnings)}`);
       assert.deepEqual([...first.problems, ...second.problems], []);
       await context.close();
     });

// --- the phone's game: installable, offline, by touch -------------------------------------------

// The service worker's list of the page's files (sw.js has it written in).
function workerList() {
  const text = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const m = /const kList = (\{[\s\S]*?\n\});\n/.exec(text);
  assert.ok(m, 'sw.js holds its list of files');
  return JSON.parse(m[1]);
}

function filesUnder(dir, prefix = '') {
  return fs.readdirSync(dir, {withFileTypes: true}).flatMap((d) => d.isDirectory()
      ? filesUnder(path.join(dir, d.name), prefix + d.name + '/') : [prefix + d.name]);
}

test('the page\'s folder is exactly what a web server needs, and Chromium can install it',
     async () => {
       const list = workerList();
       assert.deepEqual(filesUnder(site).sort(),
                        [...list.files.map((f) => f.url), 'sw.js'].sort(),
                        'the folder holds the files the service worker keeps, and sw.js');
       for (const f of list.files) {
         const bytes = fs.readFileSync(path.join(site, f.url));
         assert.equal(bytes.length, f.size, f.url);
       }
       const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest')));
       assert.equal(manifest.name, 'Chaat Cart');
       assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
       assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
       for (const icon of manifest.icons) {
         const png = fs.readFileSync(path.join(site, icon.src));
         assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
       }
       assert.ok(manifest.icons.some((i) => i.sizes === '512x512'), 'a 512 px icon');

       const {context, page, problems} = await open('', {...kPortrait, phone: true});
       await whenRunning(page);
       await page.waitForFunction(() => chaatcart.offline === 'ready' && chaatcart.cache, null,
                                  {timeout: 60000});
       const cdp = await context.newCDPSession(page);
       // (A test's browser context is a private one, which Chromium never installs to.)
       const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
       assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), [],
                        'Chromium finds nothing against installing it');
       const cache = await page.evaluate(() => chaatcart.cache);
       note(`the service worker keeps ${cache.files} files, ${cache.bytes} B (version ` +
            `${cache.version})`);
       assert.equal(cache.version, list.version);
       assert.equal(cache.entries, list.files.length + 1, 'every file, and the page\'s folder');
       assert.deepEqual(problems, []);
       await context.close();
     });

test('play-web\'s server serves the page\'s folder only, and says a taken port in one line',
     async () => {
       assert.ok(serveScript, 'SERVE_SCRIPT names web/serve.py');
       const taken = server.server.address().port;
       const run = spawnSync('python3', [serveScript, site, String(taken)],
                             {encoding: 'utf8', timeout: 10000});
       assert.equal(run.status, 1);
       assert.equal(run.stdout, '');
       const lines = run.stderr.trim().split('\n');
       assert.equal(lines.length, 1, run.stderr);
       assert.match(lines[0], new RegExp(`^play-web: port ${taken} cannot be used .*; port ` +
                                         `(\\d+) is free: \\./play-web \\1$`));
       // Served on the port suggested: the page, and nothing beside its folder.
       const free = /\.\/play-web (\d+)$/.exec(lines[0])[1];
       const {spawn} = await import('node:child_process');
       const child = spawn('python3', [serveScript, site, free], {stdio: ['ignore', 'pipe', 'pipe']});
       try {
         await new Promise((resolve, reject) => {
           child.stdout.once('data', resolve);
           child.once('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
         });
         const base = `http://127.0.0.1:${free}/`;
         const get = async (rel) => (await fetch(base + rel)).status;
         assert.equal(await get(''), 200);
         assert.equal(await get('sw.js'), 200);
         const wasm = await fetch(base + 'chaatcart.wasm');
         assert.equal(wasm.headers.get('content-type'), 'application/wasm');
         for (const outside of ['CMakeCache.txt', 'build.ninja', '../CMakeCache.txt', 'sounds/'])
           assert.equal(await get(outside), 404, outside);
       } finally {
         child.kill();
       }
     });

test('installed on a phone, bhel puri plays offline by touch to the meal, upright and on its side',
     async () => {
       for (const [name, size] of [['portrait', kPortrait], ['landscape', kLandscape]]) {
         const context = await browser.newContext({viewport: size, ...kPhone});
         try {
         const first = await open('', {context});
         await whenRunning(first.page);
         await first.page.waitForFunction(() => chaatcart.offline === 'ready' && chaatcart.cache,
                                          null, {timeout: 60000});
         const installing = [...first.problems];  // (closing aborts what is still on its way)
         await first.page.close();
         // The network goes; the game comes back from the service worker's cache.
         await context.setOffline(true);
         const {page, problems} = await open('?seed=1&speed=16&hold=1&trace', {context});
         await whenRunning(page);
         assert.equal(await page.evaluate(() => chaatcart.servedFromCache), true, name);
         const cdp = await context.newCDPSession(page);
         const strokes = await playByTouch(page, cdp, phoneTraces[name]);
         const desktop = sceneEntries(phoneTraces[name]);
         await page.waitForFunction((n) => chaatcart.scenes.length >= n, desktop.length,
                                    {timeout: 60000});
         await whenSettled(page, 1);
         const pageTrace = readTraceText(
             await page.evaluate(() => chaatcart.readFile('/trace.jsonl', true)));
         assert.deepEqual(sceneEntries(pageTrace), desktop,
                          `${name}: the fingers reach the meal on the desktop bot's frames`);
         const seen = await page.evaluate(() => ({
           sounds: Object.keys(CCAudio.buffers).length,
           silent: Object.keys(CCAudio.buffers).filter((k) => !CCAudio.buffers[k]),
           audio: CCAudio.ctx && CCAudio.ctx.state,
         }));
         assert.deepEqual(seen.silent, [], `${name}: every sound came offline`);
         assert.ok(seen.sounds >= 10, `${name}: the sounds played (${seen.sounds})`);
         assert.equal(seen.audio, 'running', `${name}: the first touch started the sound`);
         assert.deepEqual(await pageStill(page), {scrollX: 0, scrollY: 0, scale: 1, selected: ''});
         await page.screenshot({path: path.join(out, `phone-${name}-meal.png`)});
         note(`${name} ${size.width}x${size.height}: ${strokes} strokes by touch, offline, to ` +
              `the meal at frame ${pageTrace.filter((e) => e.event === 'scene').at(-1).frame}`);
         assert.deepEqual([...installing, ...problems], []);
         } finally {
           await context.close();
         }
       }
     });

test('a phone\'s fingers: a tap at once, two fingers as one, no scrolling, zooming or selecting, ' +
     'sound on the first touch, full screen on play, back is the back key', async () => {
  const {context, page, problems} = await open('?trace', {...kPortrait, phone: true});
  await whenRunning(page);
  const cdp = await context.newCDPSession(page);
  await page.evaluate(() => {
    window.clicks = 0;
    window.addEventListener('click', () => ++window.clicks, true);
  });
  const play = await restingPlace(page, 'play');
  // The game holds; a finger taps play: the way to the carousel starts on the frame the finger
  // lands, as the desktop bot's tap did (no wait for a click that a browser sends 300 ms later,
  // or not at all).
  const bot = phoneTraces.portrait;
  const lands = bot.find((e) => e.event === 'touch' && e.phase === 'down').frame;
  const carousel = bot.find((e) => e.event === 'scene' && e.name === 'LevelScreen').frame;
  const held = await page.evaluate(async () => {
    await chaatcart.runToFrame(chaatcart.gameFrame() + 2);
    return chaatcart.gameFrame();
  });
  // A second finger comes down, moves and lifts while the first is on play: it changes nothing.
  await fingers(cdp, 'touchStart', [{...play, id: 1}]);
  const other = {x: 40, y: 700, id: 2};
  await fingers(cdp, 'touchStart', [{...play, id: 1}, other]);
  await fingers(cdp, 'touchMove', [{...play, id: 1}, {x: 300, y: 200, id: 2}]);
  await fingers(cdp, 'touchEnd', [{...play, id: 1}]);
  await fingers(cdp, 'touchEnd', []);
  await page.evaluate(() => chaatcart.runToFrame(-1));
  await whenScene(page, 'LevelScreen');
  const entered = readTraceText(await page.evaluate(() => chaatcart.readFile('/trace.jsonl', true)))
      .find((e) => e.event === 'scene' && e.name === 'LevelScreen').frame;
  assert.equal(entered - held, carousel - lands,
               'the carousel comes as many frames after the touch as after the bot\'s');
  const after = await page.evaluate(() => ({scenes: chaatcart.scenes, clicks: window.clicks,
                                            fullscreen: chaatcart.fullscreen,
                                            lock: chaatcart.orientationLock,
                                            audio: CCAudio.ctx && CCAudio.ctx.state}));
  assert.deepEqual(after.scenes, ['MainScreen', 'LevelScreen'], 'one tap, one screen');
  assert.equal(after.clicks, 0, 'the game hears the fingers themselves');
  assert.equal(after.audio, 'running', 'the first touch started the sound');
  assert.equal(after.fullscreen, 'entered', 'the tap on play went full screen');
  note(`on the first tap of play: full screen ${after.fullscreen}, orientation lock ${after.lock}`);

  // A finger drawn across the page and two fingers pinching neither scroll, zoom nor select.
  await whenSettled(page);
  await fingers(cdp, 'touchStart', [{x: 200, y: 800}]);
  for (let y = 780; y >= 100; y -= 40) await fingers(cdp, 'touchMove', [{x: 200, y}]);
  await fingers(cdp, 'touchEnd', []);
  await cdp.send('Input.synthesizePinchGesture',
                 {x: 195, y: 420, scaleFactor: 2.5, gestureSourceType: 'touch'});
  assert.deepEqual(await pageStill(page), {scrollX: 0, scrollY: 0, scale: 1, selected: ''});

  // The browser's back button is the back key: back to the main screen.
  await whenSettled(page);
  await page.goBack();
  await page.waitForFunction(() => chaatcart.scenes.at(-1) === 'MainScreen', null,
                             {timeout: 10000});
  assert.deepEqual(problems, []);
  await context.close();
});

test('the first frame waits only for the main screen: bytes and time on a 10 Mbit/s line',
     async () => {
       const context = await browser.newContext({viewport: {width: 1024, height: 768}});
       const page = await context.newPage();
       const cdp = await context.newCDPSession(page);
       await cdp.send('Network.enable');
       await cdp.send('Network.emulateNetworkConditions',
                      {offline: false, latency: 20, downloadThroughput: 10e6 / 8,
                       uploadThroughput: 10e6 / 8});
       await page.goto(server.url);
       await whenRunning(page);
       const seen = await page.evaluate(() => ({
         first: chaatcart.firstFrameMs,
         bytes: chaatcart.bytesBeforeFirstFrame,
         before: performance.getEntriesByType('resource')
             .filter((e) => e.responseEnd <= chaatcart.firstFrameMs)
             .map((e) => new URL(e.name).pathname.slice(1)).sort(),
         waiting: chaatcart.waitingForPictures(),
       }));
       await page.waitForFunction(() => chaatcart.pack.rest, null, {timeout: 30000});
       const rest = await page.evaluate(() => chaatcart.pack.rest);
       note(`10 Mbit/s: first frame ${seen.first.toFixed(0)} ms after the page's start, ` +
            `${seen.bytes} B fetched before it (${seen.before.join(', ')}); the rest of the ` +
            `pack (${rest.bytes} B) in by ${rest.arrivedMs.toFixed(0)} ms`);
       assert.deepEqual(seen.before.filter((f) => !f.startsWith('icons/')),
                        ['chaatcart.js', 'chaatcart.wasm', 'pack-first.bin', 'pack.js'],
                        'the program and the main screen\'s part of the pack, nothing else');
       assert.equal(seen.waiting, false, 'the main screen has every picture it shows');
       assert.ok(seen.bytes <= 10e6 / 8, `what a 10 Mbit/s line brings in a second, not ${seen.bytes}`);
       await context.close();
     });

test('a scene whose pictures are still on their way waits behind the fade, at black', async () => {
  server.delays.set('/pack-rest.bin', 8000);
  try {
    const {context, page, problems} = await open();
    await whenRunning(page);
    const play = await restingPlace(page, 'play');
    assert.equal(await page.evaluate(() => chaatcart.pack.rest), undefined, 'the rest is not in');
    await page.mouse.click(play.x, play.y);
    await whenScene(page, 'LevelScreen');
    await page.waitForFunction(() => chaatcart.waitingForPictures(), null, {timeout: 10000});
    // The first half of the fade goes on; then, at its black, the game waits and the screen is
    // black.
    await page.waitForTimeout(1000);
    const at = await page.evaluate(() => chaatcart.gameFrame());
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => chaatcart.gameFrame()), at, 'the game waits');
    const dark = await page.screenshot();
    const main = fs.readFileSync(path.join(desktopShots, 'screenshot-003.000.png'));
    const c = await comparePictures(page, main, dark);
    const black = c.mainColours.length === 0 ||
        (await page.evaluate(async (b64) => {
          const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
          const bmp = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
          const g = new OffscreenCanvas(bmp.width, bmp.height).getContext('2d');
          g.drawImage(bmp, 0, 0);
          const d = g.getImageData(0, 0, bmp.width, bmp.height).data;
          let most = 0;
          for (let i = 0; i < d.length; i += 4) most = Math.max(most, d[i], d[i + 1], d[i + 2]);
          return most;
        }, dark.toString('base64'))) <= 8;
    assert.ok(black, 'the screen is black while the scene waits');
    // The pictures come; the carousel fades in with them.
    await page.waitForFunction(() => !chaatcart.waitingForPictures(), null, {timeout: 20000});
    await whenSettled(page);
    const shot = await page.screenshot({path: path.join(out, 'level-screen-after-wait.png')});
    const carousel = await comparePictures(page, fs.readFileSync(
        path.join(desktopShots, 'screenshot-006.000.png')), shot);
    note(`the carousel after its pictures came: cells ${carousel.meanCell.toFixed(2)} on average`);
    assert.equal(disagreement(carousel), '');
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    server.delays.clear();
  }
});

// --- clear failures -------------------------------------------------------------------------------

const kFailures = [
  {what: 'no WebGL', browserArgs: ['--disable-3d-apis'], failure: 'webgl',
   message: /cannot draw the game: its WebGL graphics are turned off/},
  {what: 'a file:// address', file: true, failure: 'file',
   message: /has to be opened from a web server.*\.\/play-web/},
  {what: 'the program cannot be downloaded', broken: '/chaatcart.wasm', failure: 'download',
   message: /could not be downloaded\. Check that this device is connected/, retry: true},
  {what: 'the pack cannot be downloaded', broken: '/pack-first.bin', failure: 'download',
   message: /could not be downloaded/, retry: true},
  {what: 'the rest of the pack cannot be downloaded', broken: '/pack-rest.bin',
   failure: 'download', message: /could not be downloaded/, retry: true},
];

test('each failure is said on the page in words, and chaatcart.state says failed', async () => {
  for (const c of kFailures) {
    const own = c.browserArgs ? await chromium.launch({
      executablePath: process.env.CHROMIUM || findOnPath('chromium'),
      args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run', '--disable-quic', ...c.browserArgs]}) : null;
    const context = await (own || browser).newContext({viewport: {width: 1024, height: 768}});
    if (c.broken) server.broken.add(c.broken);
    try {
      const page = await context.newPage();
      await page.goto(c.file ? 'file://' + path.join(site, 'index.html') : server.url);
      await page.waitForFunction(() => window.chaatcart && chaatcart.state === 'failed', null,
                                 {timeout: 20000});
      const seen = await page.evaluate(() => ({
        failure: chaatcart.failure,
        message: document.getElementById('message').textContent,
        shown: getComputedStyle(document.getElementById('cover')).display,
        retry: getComputedStyle(document.getElementById('again')).display,
      }));
      note(`${c.what}: "${seen.message}"`);
      assert.equal(seen.failure, c.failure, c.what);
      assert.match(seen.message, c.message, c.what);
      assert.equal(seen.shown, 'flex', `${c.what}: the message is on the page`);
      assert.equal(seen.retry, c.retry ? 'block' : 'none', `${c.what}: a button to try again`);
      await page.screenshot({path: path.join(out, `failure-${c.failure}-${
          (c.broken || '').replace(/\W/g, '')}.png`)});
    } finally {
      server.broken.clear();
      await context.close();
      if (own) await own.close();
    }
  }
});

test('storage refused: the game plays on and the page says nothing is kept', async () => {
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  // As a private window or a browser with storage turned off answers.
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', {configurable: true, get() {
      throw new DOMException('The user denied permission to access the database.',
                             'SecurityError');
    }});
  });
  const {page} = await open('', {context});
  await whenRunning(page);
  const seen = await page.evaluate(() => ({
    state: chaatcart.state, storage: chaatcart.storage, notices: chaatcart.notices,
    shown: getComputedStyle(document.getElementById('notice')).display,
  }));
  note(`storage refused: "${seen.notices.join(' ')}"`);
  assert.equal(seen.state, 'running');
  assert.equal(seen.storage, 'refused');
  assert.match(seen.notices.join(' '), /does not let the game keep anything/);
  assert.equal(seen.shown, 'block');
  // The game goes on: play leads to the carousel.
  const play = await restingPlace(page, 'play');
  await page.mouse.click(play.x, play.y);
  await whenScene(page, 'LevelScreen');
  await context.close();
});
