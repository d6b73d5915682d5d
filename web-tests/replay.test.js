// The instant replay in the page (build/web, from `make web`) on a phone, by touch alone,
// upright and turned: a run played to its end, then Replay plays it again from the knock,
// its scrub bar and the follow toggle a finger's size and clear of every other control;
// a finger on the scrub bar sets where the replay is, pause holds it, and Stop leaves it.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone, kRealPhoneLandscape} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kLook = 'camera 0 1.35 -1.2 0 0 0.4\n';
const kFinger = 44;  // CSS pixels

const overlaps = (a, b, slack = 0.5) => a.x < b.x + b.width - slack && b.x < a.x + a.width - slack &&
    a.y < b.y + b.height - slack && b.y < a.y + a.height - slack;
const inside = (inner, outer, slack = 0.5) => inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
    inner.x + inner.width <= outer.x + outer.width + slack && inner.y + inner.height <= outer.y + outer.height + slack;

// A finger's tap on a control once it can be tapped and its panel has come in (a
// control can be tapped while its panel still fades in, and the page's frame is slow).
async function tap(game, control) {
    const ready = `(Module.toppleyard.control(${JSON.stringify(control)}) || {}).interactable`;
    await game.until(ready, 120);
    const frames = await game.peek('Module.toppleyard.frames');
    await game.until(`Module.toppleyard.frames > ${frames + 20}`, 120);
    await game.until(ready, 120);
    await game.tap(control);
}

const replay = (game) => game.peek('Module.toppleyard.state().replay');

// Every control a finger can reach is a finger's size, in the window, and overlaps no other.
async function expectControlsForFingers(game, when) {
    const seen = await game.peek(`({
        window: {x: 0, y: 0, width: innerWidth, height: innerHeight},
        controls: Module.toppleyard.controls(),
    })`);
    for (const c of seen.controls) {
        const at = `${when}: ${c.path} at ${JSON.stringify([c.x, c.y, c.width, c.height].map(Math.round))}`;
        assert.ok(Math.min(c.width, c.height) >= kFinger, `${at} is smaller than a finger`);
        assert.ok(inside(c.shown, seen.window), `${at} is outside the window`);
        for (const other of seen.controls) {
            if (other !== c) assert.ok(!overlaps(c.shown, other.shown), `${at} overlaps ${other.path}`);
        }
    }
    return seen.controls;
}

// A finger drags along the scrub bar from its middle to `share` of its width.
async function scrubTo(game, share) {
    const bar = await game.peek('Module.toppleyard.control("replay/scrub")');
    const y = bar.y + bar.height / 2;
    const from = bar.x + bar.width / 2;
    const to = bar.x + bar.width * share;
    const touch = await game.tab.touchscreen.touchStart(from, y);
    for (let step = 1; step <= 6; ++step) await touch.move(from + ((to - from) * step) / 6, y);
    await touch.end();
    const frames = await game.peek('Module.toppleyard.frames');
    await game.until(`Module.toppleyard.frames > ${frames + 2}`);
}

describe('the instant replay on a phone', () => {
    let site;
    before(async () => {
        assert.ok(fs.existsSync(path.join(kSite, 'index.html')), `no ${kSite}/index.html: run make web`);
        site = await serve(kSite);
    });
    after(() => site && site.close());

    for (const phone of [{how: 'upright', viewport: kRealPhone}, {how: 'turned', viewport: kRealPhoneLandscape}]) {
        test(`${phone.how}: replay, scrub, pause and stop by touch`, {timeout: 600000}, async (t) => {
            const profile = makeProfile();
            const browser = await launch(profile);
            t.after(async () => {
                await browser.close();
                removeProfile(profile);
            });
            const game = await GamePage.openPhone(browser, phone.viewport);
            await game.load(site.url, 5);
            await game.run(kLook);
            await game.until('Module.toppleyard.state().panels.placeScene === true', 60);
            await tap(game, 'placeScene/placeSceneBtn');
            await game.until('Module.toppleyard.state().panels.topBar === true', 60);
            await tap(game, 'addDominoBtn/open');
            await tap(game, 'segments/STRAIGHT');
            await tap(game, 'tool/confirm');
            await game.until('Module.toppleyard.state().board.dominoes === 11', 60);
            await tap(game, 'tool/done');
            await game.until('Module.toppleyard.state().tool.open === null', 60);
            await tap(game, 'playbtn/play');
            await game.until('Module.toppleyard.state().board.toppled === 11', 120);

            await tap(game, 'playback/replay');
            await game.until('Module.toppleyard.state().replay.running === true', 60);
            await game.until('Module.toppleyard.state().panels.replay === true', 60);
            const length = (await replay(game)).length;
            assert.ok(length > 0.3, `the replay is ${length} s long`);
            const controls = await expectControlsForFingers(game, `${phone.how}, replaying`);
            const paths = controls.map((c) => c.path);
            assert.ok(paths.includes('replay/scrub'), `the scrub bar shows: ${paths}`);
            assert.ok(paths.includes('replay/follow'), `the follow toggle shows: ${paths}`);

            // Pause holds it; a finger on the scrub bar moves it, to the start and to the end.
            await tap(game, 'playback/pause');
            await scrubTo(game, 0);
            assert.ok((await replay(game)).time < 0.02 * length, 'scrubbed to the knock');
            const held = (await replay(game)).time;
            const frames = await game.peek('Module.toppleyard.frames');
            await game.until(`Module.toppleyard.frames > ${frames + 10}`);
            assert.equal((await replay(game)).time, held, 'paused, the replay holds');
            await scrubTo(game, 1);
            assert.ok((await replay(game)).time > 0.98 * length, 'scrubbed to the last move');
            await tap(game, 'playback/pause');

            await tap(game, 'playback/stop');
            await game.until('Module.toppleyard.state().replay.running === false', 60);
            await game.until('!Module.toppleyard.state().playback.isPlaying', 60);
            assert.equal(await game.peek('window.mouseEventsBlocked'), 0, 'the page asked for no mouse event');
        });
    }
});
