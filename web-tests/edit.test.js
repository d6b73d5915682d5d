// Editing on a phone with touch alone (GamePage.openPhone): the eraser takes a finger's
// tap on a domino and a stroke across dominoes, each one edit that Undo takes back, and
// build from here takes a tap on a domino.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kPlaceBoard = `camera 0 1.35 -1.2 0 0 0.4
until panels.placeScene == true 15
press placeScene/placeSceneBtn
wait 1
`;

async function tapWhenReady(game, control) {
    await game.until(`(Module.toppleyard.control(${JSON.stringify(control)}) || {}).interactable`, 20);
    return game.tap(control);
}

// Waits until the game has run `count` more frames.
async function frames(game, count) {
    const now = await game.peek('Module.toppleyard.frames');
    await game.until(`Module.toppleyard.frames >= ${now + count}`, 20);
}

// The phone held behind the track's start, looking along it, so that the track shows
// above the tool menu.
function lookAlongTrack(state) {
    const [fx, , fz] = state.board.firstDomino;
    const [lx, , lz] = state.board.lastWorld;
    const length = Math.hypot(lx - fx, lz - fz);
    const hx = (lx - fx) / length, hz = (lz - fz) / length;
    return `camera ${fx - 0.5 * hx} 0.6 ${fz - 0.5 * hz} ${fx - 0.1 * hx} 0 ${fz - 0.1 * hz}\nframes 1`;
}

// Where record i shows on the page; fails when it does not.
async function recordPoint(game, i) {
    const at = await game.peek(`Module.toppleyard.recordPoint(${i})`);
    assert.ok(at, `record ${i} shows nowhere`);
    return at;
}

describe('editing with a finger', () => {
    let site;
    before(async () => {
        assert.ok(fs.existsSync(path.join(kSite, 'index.html')), `no ${kSite}/index.html: run make web`);
        site = await serve(kSite);
    });
    after(() => site && site.close());

    test('the eraser takes a tap and a stroke, each one edit undone by Undo', {timeout: 240000}, async (t) => {
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.load(site.url, 5);
        await game.run(kPlaceBoard);

        // A straight run to edit; then the eraser, picked by touch.
        await game.run('press addDominoBtn/open\nwait 0.4\ntoggle segments/STRAIGHT on\nwait 0.4\n' +
                       'press tool/confirm\nwait 1');
        await game.until('Module.toppleyard.state().board.objects > 5', 20);
        await tapWhenReady(game, 'segments/ERASE');
        await game.until('Module.toppleyard.state().tool.open === "eraser"', 10);
        await game.run(lookAlongTrack(await game.state()));
        const built = await game.state();
        const count = built.board.dominoes;

        await t.test('a stroke across dominoes removes every one it crosses, as one edit', async () => {
            const from = await recordPoint(game, 2);
            const to = await recordPoint(game, 5);
            const touch = await game.tab.touchscreen.touchStart(from.x, from.y);
            for (let step = 1; step <= 10; ++step) {
                await frames(game, 1);
                await touch.move(from.x + ((to.x - from.x) * step) / 10, from.y + ((to.y - from.y) * step) / 10);
            }
            await frames(game, 2);
            await touch.end();
            await game.until(`Module.toppleyard.state().board.dominoes === ${count - 4}`, 10);
            const state = await game.state();
            assert.equal(state.board.undo, built.board.undo + 1);
            assert.equal(state.playback.isPlaying, false);
        });

        await t.test('Undo brings the stroke back', async () => {
            await tapWhenReady(game, 'topBar/undoBtn');
            await game.until(`Module.toppleyard.state().board.dominoes === ${count}`, 10);
        });

        await t.test('a tap on a domino removes it and knocks nothing', async () => {
            const at = await recordPoint(game, 1);
            await game.tab.touchscreen.tap(at.x, at.y);
            await game.until(`Module.toppleyard.state().board.dominoes === ${count - 1}`, 10);
            const state = await game.state();
            assert.equal(state.playback.isPlaying, false);
            assert.equal(state.tool.open, 'eraser');
        });

        await t.test('build from here takes a tap on a domino', async () => {
            await tapWhenReady(game, 'segments/FROM');
            await game.until('Module.toppleyard.state().tool.open === "from"', 10);
            const at = await recordPoint(game, 2);
            await game.tab.touchscreen.tap(at.x, at.y);
            await game.until('Module.toppleyard.state().board.anchor === 2', 10);
        });
    });
});
