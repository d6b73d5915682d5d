// The command line built for node (build/web/toppleyard-node.js) against the desktop's
// (build/debug/toppleyard, which make test-web builds, else build/release/toppleyard;
// TOPPLEYARD_DESKTOP names another): every scenario script in tests/scenarios gives the
// same state lines, the same messages and exit status, and leaves the same files byte
// for byte; `simulate` gives the same report, and the same fall to the last bit, on the
// tracks those scenarios saved (physics-exact.test.js holds a table of its own).
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, describe, test} = require('node:test');

const {kBuilds, kRepo} = require('./lib/builds.js');
const kScenarios = path.join(kRepo, 'tests', 'scenarios');

// Wall-clock time: never the same twice.
const kTimingPaths = new Set(['wallSeconds', 'realTimeFactor']);

const folders = [];
after(() => folders.forEach((folder) => fs.rmSync(folder, {recursive: true, force: true})));

// Runs a build's command line in a fresh folder of its own, the data folder being
// "data" inside it, so messages that name it read the same for both builds.
function run(build, args, folder = null) {
    if (!folder) {
        folder = fs.mkdtempSync(path.join(os.tmpdir(), `toppleyard-${build}-`));
        folders.push(folder);
    }
    const [program, ...prefix] = kBuilds[build];
    const env = {...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy'};
    delete env.TOPPLEYARD_DATA_DIR;
    const done = spawnSync(program, [...prefix, '--data-dir', 'data', ...args],
                           {cwd: folder, env, encoding: 'utf8', maxBuffer: 256 << 20});
    if (done.error) throw done.error;
    return {status: done.status, stdout: done.stdout, stderr: done.stderr, folder};
}

// The data folder's files: {name: Buffer}.
function filesOf(folder) {
    const data = path.join(folder, 'data');
    const files = {};
    if (!fs.existsSync(data)) return files;
    for (const name of fs.readdirSync(data).sort()) files[name] = fs.readFileSync(path.join(data, name));
    return files;
}

// Compares two values from the two builds exactly, physics included (both builds fall
// alike to the last bit: platform/PortableMath.h), but for the timing paths (skipped).
function compare(desktop, wasm, where) {
    const key = where.replace(/^[^:]*: /, '');
    if (kTimingPaths.has(key)) return;
    if (desktop && wasm && typeof desktop === 'object' && typeof wasm === 'object') {
        assert.equal(Array.isArray(desktop), Array.isArray(wasm), `${where}: one is a list`);
        assert.deepEqual(Object.keys(wasm), Object.keys(desktop), `${where}: keys`);
        for (const name of Object.keys(desktop)) {
            const inner = where.endsWith(': ') ? `${where}${name}` : `${where}.${name}`;
            compare(desktop[name], wasm[name], inner);
        }
        return;
    }
    assert.deepEqual(wasm, desktop, where);
}

function lines(text) {
    return text.split('\n').filter((line) => line !== '');
}

// Output lines of both builds: state lines (JSON objects) compared value by value,
// the others as they stand.
function compareOutput(desktop, wasm, what) {
    const a = lines(desktop), b = lines(wasm);
    assert.equal(b.length, a.length, `${what}: the number of output lines`);
    a.forEach((line, i) => {
        if (line.startsWith('{')) compare(JSON.parse(line), JSON.parse(b[i]), `${what} line ${i + 1}: `);
        else assert.equal(b[i], line, `${what} line ${i + 1}`);
    });
}

describe('the node command line against the desktop build', () => {
    const scripts = fs.readdirSync(kScenarios).filter((name) => name.endsWith('.txt')).sort();
    const tracks = new Map(); // track file name -> the desktop folder that holds it

    for (const script of scripts) {
        test(`script ${script}`, () => {
            const file = path.join(kScenarios, script);
            const desktop = run('desktop', ['script', file]);
            const wasm = run('wasm', ['script', file]);
            assert.equal(desktop.status, 0, `the desktop build failed:\n${desktop.stderr}`);
            assert.equal(wasm.status, desktop.status, `exit status; the web build said:\n${wasm.stderr}`);
            assert.equal(wasm.stderr, desktop.stderr, 'messages');
            compareOutput(desktop.stdout, wasm.stdout, script);
            const files = filesOf(desktop.folder);
            const theirs = filesOf(wasm.folder);
            assert.deepEqual(Object.keys(theirs), Object.keys(files), 'the files in the data folder');
            for (const [name, bytes] of Object.entries(files)) {
                assert.ok(theirs[name].equals(bytes), `${name} differs:\n${bytes}\n${theirs[name]}`);
                if (name.endsWith('.scene')) tracks.set(name, desktop.folder);
            }
        });
    }

    test('simulate on the tracks the scripts saved', () => {
        assert.ok(tracks.size > 0, 'no scenario saved a track');
        for (const [name, folder] of tracks) {
            const track = path.join('data', name);
            const desktop = run('desktop', ['simulate', track, '--json', '--exact'], folder);
            const wasm = run('wasm', ['simulate', track, '--json', '--exact'], folder);
            assert.equal(desktop.status, 0, `the desktop build failed on ${name}:\n${desktop.stderr}`);
            assert.equal(wasm.status, 0, `the web build failed on ${name}:\n${wasm.stderr}`);
            compare(JSON.parse(desktop.stdout), JSON.parse(wasm.stdout), `${name}: `);
        }
    });

    // What the web build does in its own way (tests/scenarios/web/; the desktop's
    // counterparts are in tests/scenarios/desktop/).
    const webOnly = path.join(kScenarios, 'web');
    for (const script of fs.readdirSync(webOnly).filter((name) => name.endsWith('.txt')).sort()) {
        test(`script web/${script}`, () => {
            const wasm = run('wasm', ['script', path.join(webOnly, script)]);
            assert.equal(wasm.status, 0, `the web build said:\n${wasm.stderr}`);
        });
    }
});
