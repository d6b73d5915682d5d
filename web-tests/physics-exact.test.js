// The same fall on the desktop and in the browser, to the last bit: `simulate --json
// --exact` of the node build (build/web/toppleyard-node.js) and of the desktop's
// (build/debug/toppleyard, else build/release/toppleyard; TOPPLEYARD_DESKTOP names another)
// on a table of tracks must print the same report, the same topple order and steps and
// the same final position and rotation of every domino, float for float. Both builds run
// Bullet from the same source with the engine's own maths (platform/PortableMath.h); a
// difference of one ulp in a sine grows, over a long chain, into a different fall.
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, describe, test} = require('node:test');

const {kBuilds} = require('./lib/builds.js');

// Wall-clock time: never the same twice.
const kTimingKeys = ['wallSeconds', 'realTimeFactor'];

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'toppleyard-exact-'));
after(() => fs.rmSync(folder, {recursive: true, force: true}));

// ---- the tracks: records as the layout text holds them, floats as floats ----
const f = Math.fround;
function record(x, z, heading) {
    // A turn of `heading` radians about +y.
    return {cI: 5, cM: 0, p: {x: f(x), y: 0, z: f(z)},
            r: {x: 0, y: f(Math.sin(heading / 2)), z: 0, w: f(Math.cos(heading / 2))}, isPlaced: true};
}

function straight(count, pitch) {
    const out = [];
    for (let i = 0; i < count; ++i) out.push(record(0, i * pitch, 0));
    return out;
}

// A straight lead-in, then alternate left and right arcs of `radius` (an S-bend chain).
function curves(count, pitch, radius) {
    const out = [];
    let x = 0, z = 0, heading = 0, turn = 1;
    const arcSteps = Math.round((Math.PI / 2) * radius / pitch);
    for (let i = 0; i < count; ++i) {
        out.push(record(x, z, heading));
        if (i >= 20) {
            heading += turn * pitch / radius;
            if ((i - 20) % arcSteps === arcSteps - 1) turn = -turn;
        }
        x += pitch * Math.sin(heading);
        z += pitch * Math.cos(heading);
    }
    return out;
}

// A lead-in that splits into a diamond's two sides, which meet again and run on.
function diamond(pitch) {
    const out = straight(40, pitch);
    const start = 39 * pitch;
    // Dominoes per half side, radians off the axis; the sides start 28 mm apart, clear of
    // each other, both under the lead-in's last domino.
    const side = 30, spread = 0.35, offset = 0.014;
    for (const sign of [1, -1]) {
        for (let i = 1; i <= 2 * side; ++i) {
            const outward = i <= side;
            const along = i * pitch * Math.cos(spread);
            const across = offset + (outward ? i - 1 : 2 * side - i) * pitch * Math.sin(spread);
            out.push(record(sign * across, start + along, outward ? sign * spread : -sign * spread));
        }
    }
    const end = start + 2 * side * pitch * Math.cos(spread);
    for (let i = 1; i <= 40; ++i) out.push(record(0, end + i * pitch, 0));
    return out;
}

const kTracks = [
    {name: 'straight', layout: straight(300, 0.019)},
    {name: 'wide-pitch', layout: straight(200, 0.034)},
    {name: 'curves', layout: curves(400, 0.018, 0.25)},
    {name: 'diamond', layout: diamond(0.02)},
    // Long enough for thousands of steps: the builds used to part after about 500.
    {name: 'long-chain', layout: straight(1000, 0.019), minSteps: 2000},
];

function run(build, track) {
    const [program, ...prefix] = kBuilds[build];
    const env = {...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy'};
    delete env.TOPPLEYARD_DATA_DIR;
    const done = spawnSync(program, [...prefix, '--data-dir', 'data', 'simulate', track, '--json', '--exact'],
                           {cwd: folder, env, encoding: 'utf8', maxBuffer: 256 << 20});
    if (done.error) throw done.error;
    assert.equal(done.status, 0, `the ${build} build failed on ${track}:\n${done.stderr}`);
    const report = JSON.parse(done.stdout);
    for (const key of kTimingKeys) delete report[key];
    return report;
}

// The first place where two reports differ, as a readable path, or null.
function firstDifference(a, b, where = '') {
    if (a === b) return null;
    if (a && b && typeof a === 'object' && typeof b === 'object') {
        const keys = [...new Set([...Object.keys(a), ...Object.keys(b)])];
        for (const key of keys) {
            const d = firstDifference(a[key], b[key], where ? `${where}.${key}` : key);
            if (d) return d;
        }
        return null;
    }
    return `${where}: desktop ${JSON.stringify(a)}, wasm ${JSON.stringify(b)}`;
}

describe('the same fall on the desktop and in the browser, bit for bit', () => {
    for (const track of kTracks) {
        test(track.name, () => {
            const file = path.join(folder, `${track.name}.scene`);
            fs.writeFileSync(file, JSON.stringify({layout: track.layout}));
            const desktop = run('desktop', file);
            const wasm = run('wasm', file);
            assert.equal(desktop.dominoes, track.layout.length);
            assert.ok(desktop.toppled > track.layout.length / 2,
                      `the track must fall to show anything: ${desktop.toppled} toppled`);
            if (track.minSteps) {
                assert.ok(desktop.physicsSteps >= track.minSteps,
                          `${desktop.physicsSteps} steps, fewer than ${track.minSteps}`);
            }
            assert.equal(desktop.fall.finalPoses.length, track.layout.length);
            const difference = firstDifference(desktop, wasm);
            assert.equal(difference, null, `the builds fell differently on ${track.name}: ${difference}`);
        });
    }
});
