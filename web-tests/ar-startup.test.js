// The game's start in AR, end to end, on an emulated phone: the page (build/web, from
// `make web`) in headless Chromium with the WebXR emulator injected
// (emulated-phone.js) and its room capture served from this machine. "Start AR"
// starts the session; the game scans, finds the floor once the phone looks down at
// it, and a finger on the overlay over the view sets the board down, builds a straight
// run and knocks it down; when the session ends the simulated room comes back with the
// track.
//
// AR_SCREENSHOT names a PNG to save of the page in AR once the run has fallen.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kModules = path.join(__dirname, 'node_modules');

// The emulator's bundles and the phone offering `features` (all the profile's when
// null), run in the page before its own scripts.
function emulatorScript(features) {
    return [`window.emulatedPhoneFeatures = ${JSON.stringify(features)};`].concat([
        path.join(kModules, 'iwer', 'build', 'iwer.min.js'),
        path.join(kModules, '@iwer', 'sem', 'build', 'iwer-sem.min.js'),
        path.join(__dirname, 'emulated-phone.js'),
    ].map((file) => fs.readFileSync(file, 'utf8'))).join('\n;\n');
}

// Chrome on a phone gives plane detection only behind a flag; without it the game finds
// the floor from the hit test at the centre of the view.
const kPhones = [
    {name: 'with plane detection', features: null},
    {name: 'with the hit test only', features: ['viewer', 'local', 'local-floor', 'hit-test']},
];

for (const phone of kPhones) {
    const name = `AR start-up on an emulated phone ${phone.name}: scan, floor, board, run, knock down`;
    test(name, {timeout: 240000}, async (t) => {
        assert.ok(fs.existsSync(path.join(kSite, 'index.html')), `no ${kSite}/index.html: run make web`);
        const site = await serve(kSite, {
            '/xr/room.json': path.join(kModules, '@iwer', 'sem', 'captures', 'living_room.json'),
        });
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
            await site.close();
        });
        const game = await GamePage.open(browser);
        await game.tab.evaluateOnNewDocument(emulatorScript(phone.features));
        await game.load(site.url, 10);

        // A finger's tap on a control, through the overlay over the view, once it can be
        // tapped (a control a tool makes comes a frame later).
        const tap = async (control) => {
            await game.until(`(Module.toppleyard.control(${JSON.stringify(control)}) || {}).interactable`, 20);
            await game.tap(control);
        };
        const shown = (panel) => game.until(`Module.toppleyard.state().panels[${JSON.stringify(panel)}] === true`);
        // Lets `seconds` of the game's own time pass.
        const gameSeconds = async (seconds) => {
            const from = (await game.state()).time.game;
            await game.until(`Module.toppleyard.state().time.game >= ${from + seconds}`);
        };

        await game.until(`Module.toppleyard.arSupported === true && !document.getElementById('start-ar').hidden`);
        await game.peek('window.emulatedPhone.room');

        // The phone held level: nothing under the centre of the view yet.
        await game.tab.click('#start-ar');
        await game.until('Module.toppleyard.xr.session && ' +
                         'Module.toppleyard.frameSource === Module.toppleyard.xr.session');
        assert.equal(await game.peek('Module.toppleyard.xr.detectsPlanes'), phone.features === null);
        await shown('scanning');
        assert.equal((await game.state()).panels.placeScene, false);
        assert.equal(await game.peek(`document.elementFromPoint(200, 450).id`), 'xr-overlay');
        const framesAtStart = await game.peek('Module.toppleyard.frames');

        // The phone looks down at the floor ahead: found, and the board can be set down.
        await game.peek('window.emulatedPhone.hold(0, 1.4, 0.5, 50)');
        await shown('placeScene');
        // The board follows the centre of the view until it is set down.
        await gameSeconds(0.5);
        await tap('placeScene/placeSceneBtn');
        await shown('topBar');
        const board = (await game.state()).scene.position;
        // On the floor (height 0), where the centre of the view meets it: 1.4 m down at 50
        // degrees is 1.17 m ahead of the phone, which stands 0.5 m behind the room's origin.
        assert.ok(Math.abs(board[1]) < 0.02, `board height ${board[1]}`);
        assert.ok(Math.abs(board[0]) < 0.05, `board x ${board[0]}`);
        assert.ok(Math.abs(board[2] - (1.4 / Math.tan((50 * Math.PI) / 180) - 0.5)) < 0.05, `board z ${board[2]}`);

        // A straight run, knocked down.
        await tap('addDominoBtn/open');
        await tap('segments/STRAIGHT');
        await tap('tool/confirm');
        await game.until('Module.toppleyard.state().board.dominoes === 11');
        // The new dominoes settle on the floor before the first is knocked.
        await gameSeconds(1.5);
        await tap('tool/done');
        await tap('playbtn/play');
        await game.until('Module.toppleyard.state().board.toppled === 11', 120);
        const framesInAr = (await game.peek('Module.toppleyard.frames')) - framesAtStart;
        assert.ok(framesInAr > 30, `frames drawn in AR: ${framesInAr}`);
        if (process.env.AR_SCREENSHOT) await game.tab.screenshot({path: process.env.AR_SCREENSHOT});

        // Leaving AR: the simulated room again, with the track from the autosave.
        await game.tab.tap('#exit-ar');
        await game.until('Module.toppleyard.frameSource === window && !Module.toppleyard.xr.session && ' +
                         '/showing a simulated room/.test(Module.toppleyard.notice.textContent) && ' +
                         'Module.toppleyard.state().board.dominoes === 11');
        assert.deepEqual(game.console.filter((line) => line.startsWith('page error:')), []);
    });
}
