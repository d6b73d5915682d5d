// The page (build/web, from `make web`) on a phone as a player holds it: 412 x 915 CSS
// pixels at 2.6 device pixels each, touch alone, upright and turned, with a notch. The
// game fills the window (no letterbox: the frame's edges are the room), every control a
// finger can reach is at least 44 CSS pixels on its short side, lies inside the safe area
// and the window, clear of the page's own line and buttons, and overlaps no other; the
// play flow works by taps (place, add a run, play, stop) upright and turned, and turning
// the phone lays the interface out again. In AR on the emulated phone the layer is drawn
// at the device's pixels, up to the game's limit along the long side.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone, kRealPhoneLandscape} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kModules = path.join(__dirname, 'node_modules');
const kLook = 'camera 0 1.35 -1.2 0 0 0.4\n';
const kFinger = 44;  // CSS pixels

// A notch and a home indicator: upright the notch is at the top, turned at the left.
const kNotchUpright = {top: 32, right: 0, bottom: 20, left: 0};
const kNotchTurned = {top: 0, right: 0, bottom: 16, left: 32};

// Elements of the page that lie over the game.
const kPageBars = ['notice', 'start-ar', 'exit-ar'];

// Opens the page as `viewport` shows it, with `notch` as the window's safe-area insets.
async function openPhone(browser, url, viewport, notch) {
    const game = await GamePage.openPhone(browser, viewport);
    await game.devtools.send('Emulation.setSafeAreaInsetsOverride', {insets: notch});
    await game.load(url, 5);
    return game;
}

// What the page shows now: the window, the canvas, the game's screen, every control a
// finger can reach, the page's bars that show, and what a finger at each control's middle
// would touch.
function look(game) {
    return game.peek(`(() => {
        const canvas = Module.canvas;
        const box = (r) => ({x: r.x, y: r.y, width: r.width, height: r.height});
        const bars = ${JSON.stringify(kPageBars)}.map((id) => document.getElementById(id))
            .filter((e) => e && !e.hidden && e.getClientRects().length)
            .map((e) => ({id: e.id, ...box(e.getBoundingClientRect())}));
        const controls = Module.toppleyard.controls().map((c) => {
            const x = c.shown.x + c.shown.width / 2, y = c.shown.y + c.shown.height / 2;
            const under = document.elementFromPoint(x, y);
            return {...c, under: under ? under.id || under.tagName : null};
        });
        return {
            window: {width: innerWidth, height: innerHeight},
            canvas: {...box(canvas.getBoundingClientRect()), pixels: [canvas.width, canvas.height]},
            area: Module.toppleyard.xr.session ? 'xr-overlay' : 'canvas',
            screen: Module.toppleyard.state().screen,
            controls,
            bars,
        };
    })()`);
}

// By more than rounding: boxes side by side share an edge.
const overlaps = (a, b, slack = 0.5) => a.x < b.x + b.width - slack && b.x < a.x + a.width - slack &&
    a.y < b.y + b.height - slack && b.y < a.y + a.height - slack;
const inside = (inner, outer, slack = 0.5) => inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
    inner.x + inner.width <= outer.x + outer.width + slack && inner.y + inner.height <= outer.y + outer.height + slack;

// Every control a finger can reach is a finger's size, inside the window's safe area,
// clear of the page's bars, alone under a finger at its middle, and overlaps no other.
async function expectControlsForFingers(game, notch, when) {
    const seen = await look(game);
    assert.ok(seen.controls.length > 0, `${when}: no control to look at`);
    const safe = {x: notch.left, y: notch.top, width: seen.window.width - notch.left - notch.right,
                  height: seen.window.height - notch.top - notch.bottom};
    for (const c of seen.controls) {
        const at = `${when}: ${c.path} at ${JSON.stringify([c.x, c.y, c.width, c.height].map(Math.round))}`;
        assert.ok(Math.min(c.width, c.height) >= kFinger, `${at} is smaller than a finger`);
        assert.ok(inside(c.shown, safe), `${at} is outside the safe area ${JSON.stringify(safe)}`);
        for (const bar of seen.bars) assert.ok(!overlaps(c.shown, bar), `${at} lies under #${bar.id}`);
        assert.equal(c.under, seen.area === 'canvas' ? 'canvas' : 'xr-overlay', `${at}: a finger there touches ${c.under}`);
        for (const other of seen.controls) {
            if (other === c || other.path === 'adjust/screen') continue;
            assert.ok(c.path === 'adjust/screen' || !overlaps(c.shown, other.shown), `${at} overlaps ${other.path}`);
        }
    }
    return seen;
}

// The brightness of the frame along its edges, from a screenshot of the window: the
// mean of each edge's pixels (a letterbox bar is black, or the page's dark background).
async function edges(game) {
    const png = await game.tab.screenshot({clip: {x: 0, y: 0, ...(await game.peek('({width: innerWidth, height: innerHeight})')), scale: 0.5}});
    return game.peek(`(async () => {
        const bytes = Uint8Array.from(atob(${JSON.stringify(png.toString('base64'))}), (c) => c.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const w = image.width, h = image.height;
        const line = (x0, y0, dx, dy, n) => {
            let sum = 0;
            for (let i = 0; i < n; ++i) {
                const [r, g, b] = context.getImageData(x0 + dx * i, y0 + dy * i, 1, 1).data;
                sum += 0.299 * r + 0.587 * g + 0.114 * b;
            }
            return {mean: sum / n};
        };
        return {
            top: line(0, 0, 1, 0, w),
            left: line(0, Math.floor(h * 0.1), 0, 1, Math.floor(h * 0.6)),
            right: line(w - 1, Math.floor(h * 0.1), 0, 1, Math.floor(h * 0.6)),
        };
    })()`);
}

// A finger's tap on a control once it can be tapped (one a tool makes comes a frame later).
async function tap(game, control) {
    await game.until(`(Module.toppleyard.control(${JSON.stringify(control)}) || {}).interactable`, 60);
    await game.tap(control);
}

const shown = (game, panel, is = true) =>
    game.until(`Module.toppleyard.state().panels[${JSON.stringify(panel)}] === ${is}`, 60);

// Place the board, add a straight run, play it to the end and stop, and open the
// settings, by taps, checking the controls in each state.
async function playByTaps(game, notch, how) {
    await game.run(kLook);
    await shown(game, 'placeScene');
    await expectControlsForFingers(game, notch, `${how}, placing the board`);
    await tap(game, 'placeScene/placeSceneBtn');
    await shown(game, 'topBar');
    await expectControlsForFingers(game, notch, `${how}, building`);
    await tap(game, 'addDominoBtn/open');
    await tap(game, 'segments/STRAIGHT');
    await game.until(`(Module.toppleyard.control('tool/confirm') || {}).interactable`, 60);
    await expectControlsForFingers(game, notch, `${how}, a tool open`);
    await tap(game, 'tool/confirm');
    await game.until('Module.toppleyard.state().board.dominoes === 11', 60);
    await tap(game, 'tool/done');
    await game.until('Module.toppleyard.state().tool.open === null', 60);
    await tap(game, 'playbtn/play');
    await game.until('Module.toppleyard.state().playback.isPlaying', 60);
    await expectControlsForFingers(game, notch, `${how}, playing`);
    await game.until('Module.toppleyard.state().board.toppled === 11', 120);
    await tap(game, 'playback/stop');
    await game.until('!Module.toppleyard.state().playback.isPlaying', 60);
    // The settings, which turned take the tool menu's place (scrolling where they do not fit).
    await tap(game, 'topBar/settingsBtn');
    await shown(game, 'settingsMenu');
    await expectControlsForFingers(game, notch, `${how}, the settings open`);
    await tap(game, 'topBar/settingsBtn');
    await shown(game, 'settingsMenu', false);
    assert.equal(await game.peek('window.mouseEventsBlocked'), 0, 'the page asked for no mouse event');
}

describe('the page on a phone, upright and turned', () => {
    let site;
    before(async () => {
        assert.ok(fs.existsSync(path.join(kSite, 'index.html')), `no ${kSite}/index.html: run make web`);
        site = await serve(kSite, {
            '/xr/room.json': path.join(kModules, '@iwer', 'sem', 'captures', 'living_room.json'),
        });
    });
    after(() => site && site.close());

    // A browser of its own for each test: nothing a test stores (the autosave) reaches
    // the next.
    const freshBrowser = async (t) => {
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        return browser;
    };

    for (const phone of [{how: 'upright', viewport: kRealPhone, notch: kNotchUpright},
                         {how: 'turned', viewport: kRealPhoneLandscape, notch: kNotchTurned}]) {
        test(`${phone.how}: the game fills the window and plays by taps, every control a finger's size`,
             {timeout: 600000}, async (t) => {
            const game = await openPhone(await freshBrowser(t), site.url, phone.viewport, phone.notch);

            await t.test('the canvas covers the window at the device\'s pixels, and so does the game', async () => {
                const seen = await look(game);
                assert.deepEqual([seen.canvas.x, seen.canvas.y, seen.canvas.width, seen.canvas.height],
                                 [0, 0, seen.window.width, seen.window.height]);
                // (SDL keeps the device's ratio as a float: 915 x 2.6 comes out 2378.)
                const device = [seen.window.width * 2.6, seen.window.height * 2.6];
                assert.ok(seen.canvas.pixels.every((n, i) => Math.abs(n - device[i]) <= 1),
                          `the canvas has ${seen.canvas.pixels} pixels`);
                assert.deepEqual([seen.screen.width, seen.screen.height], seen.canvas.pixels,
                                 'the game draws every pixel');
                assert.equal(seen.screen.landscape, phone.how === 'turned');
                // The notch and the page's line under the game, in the game's pixels.
                const [top, right, bottom, left] = seen.screen.safeArea;
                assert.ok(Math.abs(top - phone.notch.top * 2.6) < 1 && Math.abs(left - phone.notch.left * 2.6) < 1,
                          `the notch: ${seen.screen.safeArea}`);
                const line = seen.bars.find((b) => b.id === 'notice');
                assert.ok(line, 'the line under the game shows');
                assert.ok(Math.abs(bottom - (seen.window.height - line.y) * 2.6) < 1, `the line: ${bottom}`);
                assert.ok(right < 1);
            });

            // Before the board is placed nothing of the interface lies along the edges: they
            // show the room, not the dark bars of a letterbox.
            await t.test('the frame\'s edges are the room', async () => {
                const seen = await edges(game);
                for (const [edge, v] of Object.entries(seen)) {
                    assert.ok(v.mean > 50, `the ${edge} edge looks like a bar: ${JSON.stringify(v)}`);
                }
            });

            await t.test('place, add a run, play and stop by taps', async () => {
                await playByTaps(game, phone.notch, phone.how);
            });
        });
    }

    // The phone turned in the hand: the game's screen turns with it and the interface is
    // laid out again, the top bar across the top upright and at the top left turned, and
    // the board built upright plays on turned.
    test('turning the phone turns the game and lays its interface out again', {timeout: 600000}, async (t) => {
        const game = await openPhone(await freshBrowser(t), site.url, kRealPhone, kNotchUpright);
        await game.run(kLook);
        await shown(game, 'placeScene');
        await tap(game, 'placeScene/placeSceneBtn');
        await shown(game, 'topBar');
        const upright = await expectControlsForFingers(game, kNotchUpright, 'upright');
        const bar = (seen) => seen.controls.find((c) => c.path === 'topBar/settingsBtn');
        assert.ok(bar(upright).x + bar(upright).width > upright.window.width * 0.8, 'upright the top bar spans the screen');

        await game.devtools.send('Emulation.setSafeAreaInsetsOverride', {insets: kNotchTurned});
        await game.tab.setViewport(kRealPhoneLandscape);
        await game.until('Module.toppleyard.state().screen.landscape === true && ' +
                         'Module.toppleyard.state().screen.safeArea[3] > 80', 60);
        const turned = await expectControlsForFingers(game, kNotchTurned, 'turned');
        assert.ok(Math.abs(turned.canvas.pixels[0] - 915 * 2.6) <= 1 && Math.abs(turned.canvas.pixels[1] - 412 * 2.6) <= 1,
                  `the canvas has ${turned.canvas.pixels} pixels`);
        assert.deepEqual([turned.screen.width, turned.screen.height], turned.canvas.pixels);
        assert.ok(bar(turned).x + bar(turned).width < turned.window.width * 0.6, 'turned the top bar keeps to the left');

        await tap(game, 'addDominoBtn/open');
        await tap(game, 'segments/STRAIGHT');
        await tap(game, 'tool/confirm');
        await game.until('Module.toppleyard.state().board.dominoes === 11', 60);
        await expectControlsForFingers(game, kNotchTurned, 'turned, a tool open');
    });

    // In AR the layer is drawn at the device's pixels (its native framebuffer scale), and
    // on a display sharper than the game draws, at most kMaxScreenLongSide along its long
    // side; the game's screen is the layer's view, and Exit AR covers no control.
    for (const phone of [{name: 'at 2.6 device pixels', ratio: 2.6, longSide: 2379},
                         {name: 'at 3.5 device pixels, held to 2560', ratio: 3.5, longSide: 2560}]) {
        test(`AR on the emulated phone ${phone.name}: the layer at the device's pixels`, {timeout: 600000}, async (t) => {
            const viewport = {...kRealPhone, deviceScaleFactor: phone.ratio};
            // Start AR takes the click a tap makes, which a page opened by openPhone holds
            // back: this phone lets the page see it.
            const game = await GamePage.open(await freshBrowser(t), viewport);
            await game.devtools.send('Emulation.setSafeAreaInsetsOverride', {insets: kNotchUpright});
            await game.tab.evaluateOnNewDocument([
                'window.emulatedPhoneFeatures = null;',
                ...[path.join(kModules, 'iwer', 'build', 'iwer.min.js'),
                    path.join(kModules, '@iwer', 'sem', 'build', 'iwer-sem.min.js'),
                    path.join(__dirname, 'emulated-phone.js'),
                    path.join(__dirname, 'emulated-phone-display.js')].map((file) => fs.readFileSync(file, 'utf8')),
            ].join('\n;\n'));
            await game.load(site.url, 5);
            await game.until(`Module.toppleyard.arSupported === true && !document.getElementById('start-ar').hidden`, 60);
            await game.peek('window.emulatedPhone.room');
            // The simulated room's board placer, clear of the line with Start AR.
            await game.run(kLook);
            await shown(game, 'placeScene');
            const offered = await expectControlsForFingers(game, kNotchUpright, 'before AR, Start AR showing');
            assert.ok(offered.bars.some((b) => b.id === 'start-ar'), 'Start AR shows');
            await game.tab.tap('#start-ar');
            await game.until('Module.toppleyard.xr.session && Module.toppleyard.frameSource === Module.toppleyard.xr.session', 60);

            const native = await game.peek('XRWebGLLayer.getNativeFramebufferScaleFactor(Module.toppleyard.xr.session)');
            assert.ok(Math.abs(native - phone.ratio) < 1e-6, `native scale ${native}`);
            const scale = await game.peek('Module.toppleyard.xr.framebufferScale');
            assert.ok(Math.abs(scale - Math.min(native, 2560 / 915)) < 1e-9, `scale ${scale}`);
            const layer = await game.peek('[Module.toppleyard.xr.layer.framebufferWidth, Module.toppleyard.xr.layer.framebufferHeight]');
            assert.equal(layer[1], phone.longSide);
            assert.equal(layer[0], Math.round(412 * scale));
            await game.until(`Module.toppleyard.state().screen.height === ${phone.longSide}`, 60);
            const screen = (await game.state()).screen;
            assert.deepEqual([screen.width, screen.height], layer, 'the game draws the layer\'s every pixel');

            // The floor found, the board set down: the top bar clear of Exit AR.
            await game.peek('window.emulatedPhone.hold(0, 1.4, 0.5, 50)');
            await shown(game, 'placeScene');
            await tap(game, 'placeScene/placeSceneBtn');
            await shown(game, 'topBar');
            const seen = await expectControlsForFingers(game, kNotchUpright, 'in AR, building');
            assert.equal(seen.area, 'xr-overlay');
            assert.ok(seen.bars.some((b) => b.id === 'exit-ar'), 'Exit AR shows');
        });
    }
});
