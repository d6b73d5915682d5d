// The page's frame on a phone: it never waits for the GPU process by reading WebGL state
// back, and it reports what it cost and what it asked of the GPU (Module.toppleyard.
// frameCost(), which the phone benchmark web-tests/bench/phone-frame.js reads).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kDemoTrack = path.join(__dirname, '..', 'bench', 'data', 'demo-track.scene');

// Runs in the page before its own scripts: counts, by name, the WebGL calls that read
// state back from the GPU process (each one waits there for everything issued before it).
const kCountQueries = `(() => {
    window.glQueries = {};
    const names = ['getParameter', 'isEnabled', 'getError', 'checkFramebufferStatus',
                   'getIndexedParameter', 'getBufferSubData', 'readPixels'];
    for (const api of [WebGLRenderingContext, WebGL2RenderingContext]) {
        for (const name of names) {
            const original = api.prototype[name];
            if (!original) continue;
            api.prototype[name] = function (...args) {
                window.glQueries[name] = (window.glQueries[name] || 0) + 1;
                return original.apply(this, args);
            };
        }
    }
})()`;

describe('the frame of the page on a phone', () => {
    let site, profile, browser, game;
    before(async () => {
        site = await serve(kSite);
        profile = makeProfile();
        browser = await launch(profile);
        game = await GamePage.openPhone(browser);
        await game.tab.evaluateOnNewDocument(kCountQueries);
        await game.load(site.url);
        await game.peek(`Module.FS.writeFile('/data/demo.scene', ${JSON.stringify(fs.readFileSync(kDemoTrack, 'utf8'))})`);
        await game.run(`camera 0 1.35 -1.2 0 0 0.4
            until panels.placeScene == true 10
            press placeScene/placeSceneBtn
            wait 1`);
        await game.tap('topBar/loadBtn');
        await game.until(`Module.toppleyard.control('openDialog/item/demo')`, 10);
        await game.tap('openDialog/item/demo');
        await game.until('Module.toppleyard.state().board.objects === 219', 20);
        await game.run('camera -0.5 2.3 -0.8 -0.45 0 0.9\nwait 1');
    });
    after(async () => {
        if (browser) await browser.close();
        if (profile) removeProfile(profile);
        if (site) await site.close();
    });

    // What ImGui's own OpenGL backend did every frame, saving and restoring the GL state
    // around the interface, took half of a standing board's frame with the CPU slowed 4x.
    test('a frame reads no WebGL state back, standing or falling', async () => {
        for (const moment of ['standing', 'falling']) {
            if (moment === 'falling') await game.tap('playbtn/play');
            const frames = await game.peek('Module.toppleyard.frames');
            await game.until(`Module.toppleyard.frames >= ${frames + 2}`, 30);
            const start = await game.peek('({...window.glQueries})');
            const from = await game.peek('Module.toppleyard.frames');
            await game.until(`Module.toppleyard.frames >= ${from + 10}`, 60);
            const end = await game.peek('({...window.glQueries})');
            const asked = Object.fromEntries(Object.entries(end)
                .map(([name, count]) => [name, count - (start[name] || 0)])
                .filter(([, count]) => count > 0));
            assert.deepEqual(asked, {}, `${moment}: WebGL queries in 10 frames`);
        }
    });

    test('the frame reports its parts, its game time and what it asked of the GPU', async () => {
        const seen = await game.peek(`new Promise((resolve) => requestAnimationFrame(() =>
            setTimeout(() => resolve({cost: Module.toppleyard.frameCost(), state: Module.toppleyard.state()}))))`);
        const {cost, state} = seen;
        assert.equal(cost.drawn, true);
        const parts = ['update', 'scene', 'render', 'ui', 'present'].map((part) => cost.ms[part]);
        for (const ms of parts) assert.ok(ms >= 0, `a part of ${ms} ms`);
        const sum = parts.reduce((a, b) => a + b, 0);
        assert.ok(Math.abs(sum - cost.ms.total) < 1e-6, `parts ${sum} ms, total ${cost.ms.total} ms`);
        // The page's clock paces the frames; four physics steps of 1/240 s to 1/60 s.
        assert.ok(cost.gameSeconds > 0 && cost.gameSeconds <= 0.1 + 1e-6, `game time ${cost.gameSeconds} s`);
        assert.ok(Math.abs(cost.physicsSteps - cost.gameSeconds * 240) <= 1,
                  `${cost.physicsSteps} physics steps in ${cost.gameSeconds} s`);
        // Every domino of the board is an instance; each of its 12 triangles is drawn in the
        // main pass, and again in the shadow pass when there are shadows.
        assert.equal(cost.gpu.instances, state.board.objects);
        const perDomino = state.quality.shadows ? 24 : 12;
        assert.ok(cost.gpu.triangles >= cost.gpu.instances * perDomino + cost.gpu.uiTriangles,
                  JSON.stringify(cost.gpu));
        assert.ok(cost.gpu.uiDrawCalls >= 1 && cost.gpu.uiTriangles > 0, JSON.stringify(cost.gpu));
        assert.ok(cost.gpu.drawCalls > cost.gpu.uiDrawCalls, JSON.stringify(cost.gpu));
    });
});
