// The floor found behind nearer surfaces, on an emulated phone held as a player holds
// it (412 x 915 CSS pixels at 2.6 device pixels, touch alone): in the office capture
// of @iwer/sem the phone looks 55 degrees down past a chair, whose sloped seat and back
// are the nearest hits of the hit test from the centre of the view; the floor comes
// only third or later. With plane detection and with the hit test alone the game finds
// the floor, sets the board down on it under the centre of the view, and a straight run
// built with the fingers falls end to end.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kModules = path.join(__dirname, 'node_modules');
const kCaptures = path.join(kModules, '@iwer', 'sem', 'captures');

// The emulator's bundles and the phone offering `features` (all the profile's when
// null), run in the page before its own scripts.
function emulatorScript(features) {
    return [`window.emulatedPhoneFeatures = ${JSON.stringify(features)};`].concat([
        path.join(kModules, 'iwer', 'build', 'iwer.min.js'),
        path.join(kModules, '@iwer', 'sem', 'build', 'iwer-sem.min.js'),
        path.join(__dirname, 'emulated-phone.js'),
    ].map((file) => fs.readFileSync(file, 'utf8'))).join('\n;\n');
}

// The height of a capture's floor in the session's space.
function floorHeight(capture) {
    const floor = capture.spatialEntities.find((entity) => entity.semanticLabel_META === 'FLOOR');
    return floor.locatable_META.position.y;
}

// Runs in the page: what the page hands the game of the hit test, frame by frame.
// window.centreHits is the last frame's, nearest first: {y, up}, the hit's height and
// the height of its normal (1 on a level surface). (Emscripten's export wrappers put
// the wasm function in their own place at their first call; the watch puts itself back.)
const kWatchHits = `(() => {
    const view = Module._toppleyard_xr_view, hit = Module._toppleyard_xr_hit;
    window.centreHits = [];
    let frame = [];
    const watchView = function () {
        window.centreHits = frame;
        frame = [];
        const result = view.apply(this, arguments);
        Module._toppleyard_xr_view = watchView;
        return result;
    };
    const watchHit = function (x, y, z, qx, qy, qz, qw) {
        frame.push({y, up: 1 - 2 * (qx * qx + qz * qz)});
        const result = hit.apply(this, arguments);
        Module._toppleyard_xr_hit = watchHit;
        return result;
    };
    Module._toppleyard_xr_view = watchView;
    Module._toppleyard_xr_hit = watchHit;
})()`;

const kHitTestOnly = ['viewer', 'local', 'local-floor', 'hit-test'];

// The phone 1.4 m up, looking down along -z over a chair: the hit test's first
// results are its seat and back (at 0.46 and 0.41 m, 40 degrees off level).
const kOverTheChair = {x: 0, y: 1.4, z: 1.1, pitch: 55};
// A little lower and further back over the same chair: three hits on it first.
const kOverTheChairLower = {x: -0.1, y: 1.3, z: 1.0, pitch: 55};

const kCases = [
    {name: 'with plane detection', room: 'office_small', pose: kOverTheChair, features: null},
    {name: 'with the hit test only', room: 'office_small', pose: kOverTheChair, features: kHitTestOnly},
    {name: 'with the hit test only, lower', room: 'office_small', pose: kOverTheChairLower, features: kHitTestOnly},
];

for (const c of kCases) {
    const name = `A phone ${c.name} finds the ${c.room} floor behind a chair: board under the view, a run falls`;
    test(name, {timeout: 300000}, async (t) => {
        assert.ok(fs.existsSync(path.join(kSite, 'index.html')), `no ${kSite}/index.html: run make web`);
        const captureFile = path.join(kCaptures, `${c.room}.json`);
        const floor = floorHeight(JSON.parse(fs.readFileSync(captureFile, 'utf8')));
        const site = await serve(kSite, {'/xr/room.json': captureFile});
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
            await site.close();
        });
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.tab.evaluateOnNewDocument(emulatorScript(c.features));
        await game.load(site.url, 10);

        const tap = async (control) => {
            await game.until(`(Module.toppleyard.control(${JSON.stringify(control)}) || {}).interactable`, 30);
            await game.tap(control);
        };
        const shown = (panel) => game.until(`Module.toppleyard.state().panels[${JSON.stringify(panel)}] === true`);
        const gameSeconds = async (seconds) => {
            const from = (await game.state()).time.game;
            await game.until(`Module.toppleyard.state().time.game >= ${from + seconds}`);
        };

        await game.until(`Module.toppleyard.arSupported === true && !document.getElementById('start-ar').hidden`);
        await game.peek('window.emulatedPhone.room');
        await game.peek(kWatchHits);

        // Held level, facing a wall: no floor yet. A finger starts AR.
        const {x, y, z, pitch} = c.pose;
        await game.peek(`window.emulatedPhone.hold(${x}, ${y}, ${z}, 0)`);
        await game.tab.tap('#start-ar');
        await game.until('Module.toppleyard.xr.session && ' +
                         'Module.toppleyard.frameSource === Module.toppleyard.xr.session');
        assert.equal(await game.peek('Module.toppleyard.xr.detectsPlanes'), c.features === null);
        await shown('scanning');

        // Looking down past the chair: the nearest hits are the chair's, the floor's
        // come later.
        await game.peek(`window.emulatedPhone.hold(${x}, ${y}, ${z}, ${pitch})`);
        const hits = await game.until(`(() => {
            const hits = window.centreHits;
            if (hits.length < 3) return false;
            const floorAt = hits.findIndex((h) => Math.abs(h.y - ${floor}) < 0.02 && h.up > 0.99);
            return hits[0].y > ${floor} + 0.2 && hits[0].up < 0.9 && floorAt >= 2 && hits;
        })()`, 30);
        assert.ok(hits[1].y > floor + 0.2, `the second hit: ${JSON.stringify(hits)}`);

        await shown('placeScene');
        assert.equal((await game.state()).panels.scanning, false);
        // The board follows the centre of the view until it is set down.
        await gameSeconds(0.5);
        await tap('placeScene/placeSceneBtn');
        await shown('topBar');
        // On the floor (height 0), where the centre of the view meets it: ahead of the
        // phone (-z in the session, +z in the game) by its height over the floor over
        // tan(pitch).
        const board = (await game.state()).scene.position;
        const ahead = (y - floor) / Math.tan((pitch * Math.PI) / 180);
        assert.ok(Math.abs(board[1]) < 0.02, `board height ${board[1]}`);
        assert.ok(Math.abs(board[0] - x) < 0.05, `board x ${board[0]}`);
        assert.ok(Math.abs(board[2] - (ahead - z)) < 0.05, `board z ${board[2]}, expected ${ahead - z}`);

        // A straight run, knocked down: every domino falls.
        await tap('addDominoBtn/open');
        await tap('segments/STRAIGHT');
        await tap('tool/confirm');
        await game.until('Module.toppleyard.state().board.dominoes === 11');
        await gameSeconds(1.5);
        await tap('tool/done');
        await tap('playbtn/play');
        await game.until('Module.toppleyard.state().board.toppled === 11', 180);

        // A finger leaves AR: the simulated room again, with the track.
        await game.tab.tap('#exit-ar');
        await game.until('Module.toppleyard.frameSource === window && !Module.toppleyard.xr.session && ' +
                         'Module.toppleyard.state().board.dominoes === 11');
        assert.deepEqual(game.console.filter((line) => line.startsWith('page error:')), []);
    });
}
