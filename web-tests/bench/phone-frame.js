// The game's own frame on a phone's CPU: the page in headless Chromium as a phone shows
// it (412 x 915 CSS pixels at 2.6 device pixels, touch only), with DevTools' CPU
// throttling slowing the page's thread 4 times, on the demo's track of 219 dominoes and on
// a serpentine field of 2,000, standing and falling.
//
// Every animation frame steps exactly 1/60 s of game time (the page's clock is replaced
// by one that advances 1/60 s a frame), so SwiftShader's slow drawing of the browser's
// frame does not change what is simulated. What is timed is the page's call of
// toppleyard_frame: the game's own work (input, the world's frame with its physics
// steps, building the render scene, issuing the GL calls, drawing the interface);
// the browser's drawing of what was issued runs in its GPU process, not in the call.
// The game reports its split of the call and what it asked the GPU for
// (Module.toppleyard.frameCost(), app/web/page/measure.js).
//
// A benchmark, not a test: it prints figures and asserts nothing.
//
//   node web-tests/bench/phone-frame.js [--frames N] [--rate R] [--landscape]
//        [--only demo|field] [--profile DIR] [--json FILE] [--site DIR]
//
//   --frames N    frames measured per case (default 240)
//   --rate R      the CPU throttling rate (default 4; 1 is the machine's own speed)
//   --landscape   the phone turned (915 x 412)
//   --only NAME   one track: demo or field
//   --profile DIR a CPU profile of each falling case (DIR/TRACK-falling.cpuprofile,
//                 for Chrome's DevTools), and its ten costliest functions printed
//   --json FILE   the figures as JSON as well
//
// Needs `make web` (build/web) and `npm ci` in web-tests/. `make bench-web` runs it.
'use strict';

const fs = require('fs');
const path = require('path');

const {launch, makeProfile, removeProfile} = require('../lib/browser.js');
const {GamePage, kRealPhone, kRealPhoneLandscape} = require('../lib/page.js');
const {serve} = require('../lib/server.js');

const kData = path.join(__dirname, '..', '..', 'bench', 'data');

// The tracks: the file, how many dominoes it holds, where the phone looks when the board
// is set down (it lands there, facing +z) and while it is measured (script `camera`
// lines: the whole track in view), and how many frames of the fall run undrawn before
// the falling frames are measured.
const kTracks = [
    {
        name: 'demo',
        file: path.join(kData, 'demo-track.scene'),
        dominoes: 219,
        place: 'camera 0 1.35 -1.2 0 0 0.4',
        camera: 'camera -0.5 2.3 -0.8 -0.45 0 0.9',
        lead: 60,
    },
    {
        name: 'field',
        file: path.join(kData, 'serpentine-2000.scene'),
        dominoes: 2000,
        // The field is 2.7 x 3.7 m: set down here it stays clear of the walls and furniture.
        place: 'camera 0 1.35 -1.45 0 0 0.15',
        camera: 'camera 0 2.5 -1.9 0 0 0.6',
        lead: 120,
    },
];

function parseArgs(argv) {
    const options = {frames: 240, rate: 4, landscape: false, only: null, profile: null, json: null,
                     site: path.join(__dirname, '..', '..', 'build', 'web')};
    for (let i = 0; i < argv.length; ++i) {
        const next = () => {
            if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
            return argv[++i];
        };
        if (argv[i] === '--frames') options.frames = Number(next());
        else if (argv[i] === '--rate') options.rate = Number(next());
        else if (argv[i] === '--landscape') options.landscape = true;
        else if (argv[i] === '--only') options.only = next();
        else if (argv[i] === '--profile') options.profile = next();
        else if (argv[i] === '--json') options.json = next();
        else if (argv[i] === '--site') options.site = next();
        else throw new Error(`unknown option ${argv[i]}`);
    }
    if (!(options.frames >= 10)) throw new Error('--frames takes a number of at least 10');
    if (!(options.rate >= 1)) throw new Error('--rate takes a number of at least 1');
    if (options.only && !kTracks.some((t) => t.name === options.only))
        throw new Error(`--only takes ${kTracks.map((t) => t.name).join(' or ')}`);
    return options;
}

// Runs in the page: from now on every animation frame is given a clock that advances
// 1/60 s a frame, and, while window.benchRecording is set, each frame's call time and
// the game's own report of it are kept in window.benchFrames.
const kFixedStep = `(() => {
    const frame = Module._toppleyard_frame;
    let clock = null;
    window.benchFrames = [];
    window.benchRecording = false;
    Module._toppleyard_frame = (time) => {
        clock = clock === null ? time : clock + 1000 / 60;
        const begin = performance.now();
        const result = frame(clock);
        const ms = performance.now() - begin;
        if (window.benchRecording) window.benchFrames.push({ms, cost: Module.toppleyard.frameCost ? Module.toppleyard.frameCost() : null});
        return result;
    };
})()`;

function quantile(sorted, q) {
    if (sorted.length === 0) return NaN;
    const at = Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1));
    return sorted[at];
}

function summary(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const round = (v) => +v.toFixed(2);
    return {p50: round(quantile(sorted, 0.5)), p95: round(quantile(sorted, 0.95)),
            max: round(sorted[sorted.length - 1])};
}

const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

// Measures `frames` drawn frames of the page as it is now.
async function measure(game, frames) {
    // The first frame after a script ran is the script's catch-up; start with the next.
    await game.peek('new Promise((resolve) => requestAnimationFrame(() => resolve()))');
    await game.peek('window.benchFrames = []; window.benchRecording = true');
    await game.until(`window.benchFrames.length >= ${frames}`, 60 + frames * 2);
    const seen = await game.peek('window.benchRecording = false; window.benchFrames');
    return seen.slice(0, frames);
}

function figures(recorded) {
    const out = {frames: recorded.length, callMs: summary(recorded.map((f) => f.ms))};
    const costs = recorded.map((f) => f.cost).filter(Boolean);
    if (costs.length !== recorded.length) return out;
    for (const part of ['update', 'scene', 'render', 'ui', 'present'])
        out[`${part}Ms`] = summary(costs.map((c) => c.ms[part]));
    out.gameSecondsPerFrame = +mean(costs.map((c) => c.gameSeconds)).toFixed(5);
    out.physicsSteps = summary(costs.map((c) => c.physicsSteps));
    out.gpu = {};
    for (const key of Object.keys(costs[0].gpu)) out.gpu[key] = summary(costs.map((c) => c.gpu[key]));
    return out;
}

// Writes the CPU profile to `file` and returns the functions that cost most inside the
// game's frame call (samples under toppleyard_frame): by self time and by the time spent
// in them and what they call, each as a share of the frame call's samples.
async function profileTop(devtools, file) {
    const {profile} = await devtools.send('Profiler.stop');
    fs.writeFileSync(file, JSON.stringify(profile));
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const parent = new Map();
    for (const n of profile.nodes) for (const child of n.children || []) parent.set(child, n.id);
    const nameOf = (n) => n.callFrame.functionName || `(${n.callFrame.url || 'anonymous'})`;
    const self = new Map(), inclusive = new Map();
    let inFrame = 0;
    for (const id of profile.samples) {
        const stack = [];
        for (let at = id; at !== undefined; at = parent.get(at)) stack.push(nameOf(byId.get(at)));
        const frameAt = stack.findIndex((name) => name === 'toppleyard_frame');
        if (frameAt < 0) continue;
        ++inFrame;
        self.set(stack[0], (self.get(stack[0]) || 0) + 1);
        for (const name of new Set(stack.slice(0, frameAt + 1))) inclusive.set(name, (inclusive.get(name) || 0) + 1);
    }
    const top = (map) => [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, 12)
        .map(([name, n]) => ({name, share: +(n / Math.max(1, inFrame)).toFixed(3)}));
    return {self: top(self), inclusive: top(inclusive)};
}

// Measures as `measure` does, under the CPU profiler when options.profile names a folder:
// {frames, top} with the profile's costliest functions.
async function measured(game, options, name) {
    if (!options.profile) return {frames: await measure(game, options.frames), top: null};
    await game.devtools.send('Profiler.enable');
    await game.devtools.send('Profiler.setSamplingInterval', {interval: 200});
    await game.devtools.send('Profiler.start');
    const frames = await measure(game, options.frames);
    fs.mkdirSync(options.profile, {recursive: true});
    const top = await profileTop(game.devtools, path.join(options.profile, `${name}.cpuprofile`));
    return {frames, top};
}

async function runTrack(browser, siteUrl, track, options) {
    const game = await GamePage.openPhone(browser, options.landscape ? kRealPhoneLandscape : kRealPhone);
    try {
        await game.load(siteUrl);
        await game.peek(kFixedStep);
        const name = path.basename(track.file, '.scene');
        await game.peek(`Module.FS.writeFile('/data/${name}.scene',
                                             ${JSON.stringify(fs.readFileSync(track.file, 'utf8'))})`);
        await game.run([
            track.place,
            'until panels.placeScene == true 10',
            'press placeScene/placeSceneBtn',
            'wait 1',
            'press topBar/loadBtn',
            'frames 2',
            `press openDialog/item/${name}`,
            'wait 1',
            `expect board.objects == ${track.dominoes}`,
            track.camera,
            'frames 10',
        ].join('\n'));
        const screen = await game.peek('Module.canvas.width + "x" + Module.canvas.height');
        await game.devtools.send('Emulation.setCPUThrottlingRate', {rate: options.rate});
        const standing = await measured(game, options, `${track.name}-standing`);
        await game.devtools.send('Emulation.setCPUThrottlingRate', {rate: 1});
        await game.run(`press playbtn/play\nframes ${track.lead}`);
        const toppledAtStart = (await game.state()).board.toppled;
        await game.devtools.send('Emulation.setCPUThrottlingRate', {rate: options.rate});
        const falling = await measured(game, options, `${track.name}-falling`);
        await game.devtools.send('Emulation.setCPUThrottlingRate', {rate: 1});
        const toppledAtEnd = (await game.state()).board.toppled;
        return {
            track: track.name,
            dominoes: track.dominoes,
            screen,
            standing: figures(standing.frames),
            falling: {...figures(falling.frames), toppled: [toppledAtStart, toppledAtEnd]},
            ...(options.profile ? {profile: {standing: standing.top, falling: falling.top}} : {}),
        };
    } finally {
        await game.close();
    }
}

function print(result, rate) {
    const line = (label, f) => {
        const parts = [`${label.padEnd(9)} call p50 ${f.callMs.p50} p95 ${f.callMs.p95} max ${f.callMs.max} ms`];
        if (f.updateMs) {
            parts.push(`  update ${f.updateMs.p50}/${f.updateMs.p95}  scene ${f.sceneMs.p50}/${f.sceneMs.p95}` +
                       `  render ${f.renderMs.p50}/${f.renderMs.p95}  ui ${f.uiMs.p50}/${f.uiMs.p95}` +
                       `  present ${f.presentMs.p50}/${f.presentMs.p95} (p50/p95 ms)`);
            const g = f.gpu;
            parts.push(`  draw calls ${g.drawCalls.p50} (ui ${g.uiDrawCalls.p50}), triangles ${g.triangles.p50}` +
                       ` (ui ${g.uiTriangles.p50}), instances ${g.instances.p50}, uploads ${g.bufferUploads.p50}` +
                       `, ${f.physicsSteps.p50} physics steps a frame`);
        }
        return parts.join('\n');
    };
    console.log(`== ${result.track}: ${result.dominoes} dominoes, screen ${result.screen}, CPU ${rate}x slower`);
    console.log(line('standing', result.standing));
    console.log(line('falling', result.falling) +
                `\n  toppled ${result.falling.toppled[0]} -> ${result.falling.toppled[1]} while measured`);
    for (const [label, top] of Object.entries(result.profile || {})) {
        for (const kind of ['self', 'inclusive']) {
            console.log(`  costliest while ${label}, ${kind} (share of the frame call's samples):`);
            for (const p of top[kind]) console.log(`    ${(p.share * 100).toFixed(1).padStart(5)}%  ${p.name}`);
        }
    }
}

async function main() {
    const options = parseArgs(process.argv.slice(2));
    const site = await serve(options.site);
    const profile = makeProfile();
    const browser = await launch(profile);
    const results = [];
    try {
        for (const track of kTracks) {
            if (options.only && options.only !== track.name) continue;
            const result = await runTrack(browser, site.url, track, options);
            print(result, options.rate);
            results.push(result);
        }
    } finally {
        await browser.close();
        removeProfile(profile);
        await site.close();
    }
    if (options.json) fs.writeFileSync(options.json, JSON.stringify({rate: options.rate, results}, null, 1));
}

main().catch((error) => {
    console.error(`phone-frame: ${error.message}`);
    process.exit(1);
});
