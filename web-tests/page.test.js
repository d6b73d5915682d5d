// The game's page (build/web, from `make web`) in headless Chromium: it loads and
// draws, a finger's tap and a mouse click work its controls, the first tap starts its
// sound, and what it stores survives a reload and a restart of the browser.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kLook = 'camera 0 1.35 -1.2 0 0 0.4\n';

// How much a picture varies: the spread of its brightness and how many distinct
// colours (in steps of 16) it has. A blank or single-colour frame has neither.
async function variety(game, png) {
    return game.peek(`(async () => {
        const bytes = Uint8Array.from(atob(${JSON.stringify(png.toString('base64'))}), (c) => c.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const {data} = context.getImageData(0, 0, image.width, image.height);
        const colours = new Set();
        let sum = 0, squares = 0;
        for (let i = 0; i < data.length; i += 4) {
            const y = 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
            sum += y;
            squares += y * y;
            colours.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | data[i + 2] >> 4);
        }
        const n = data.length / 4;
        return {spread: Math.sqrt(squares / n - (sum / n) ** 2), colours: colours.size};
    })()`);
}

describe('the page in headless Chromium', () => {
    let site;
    before(async () => {
        site = await serve(kSite);
    });
    after(() => site && site.close());

    test('loads, draws, takes taps and clicks, and starts its sound on the first tap', async (t) => {
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        const game = await GamePage.open(browser);
        await game.load(site.url, 10);

        await t.test('draws frames with something in them', async () => {
            const box = await game.peek('(() => { const r = Module.canvas.getBoundingClientRect(); ' +
                                        'return {x: r.x, y: r.y, width: r.width, height: r.height}; })()');
            const before = await game.peek('Module.toppleyard.frames');
            const shot = await game.tab.screenshot({clip: {...box, scale: 0.25}});
            const seen = await variety(game, shot);
            assert.ok(seen.spread > 12 && seen.colours > 40, `a blank-looking frame: ${JSON.stringify(seen)}`);
            await game.until(`Module.toppleyard.frames > ${before + 5}`, 30);
        });

        // A desktop browser has no 'immersive-ar': the simulated room, and no way into AR.
        await t.test('without AR it says so and offers no Start AR', async () => {
            await game.until('Module.toppleyard.arSupported !== null', 10);
            assert.equal(await game.peek('Module.toppleyard.arSupported'), false);
            assert.equal(await game.peek('Module.toppleyard.notice.textContent'),
                         'AR is not available in this browser: showing a simulated room');
            assert.equal(await game.peek(`document.getElementById('start-ar').hidden`), true);
        });

        // Chrome lets a page's sound start only from the user's gesture: a touchstart
        // is none, a touchend or pointerup is.
        await t.test('the sound waits for a gesture', async () => {
            assert.equal(await game.peek('Module.SDL2.audioContext.state'), 'suspended');
        });

        await t.test('a tap on the place button sets the board down', async () => {
            await game.run(kLook);
            await game.until('Module.toppleyard.state().panels.placeScene', 20);
            const before = await game.state();
            assert.equal(before.panels.topBar, false);
            await game.tap('placeScene/placeSceneBtn');
            const placed = await game.until(`(() => { const s = Module.toppleyard.state();
                return s.panels.topBar && !s.panels.placeScene && s; })()`, 20);
            assert.equal(placed.board.dominoes, 1);
        });

        await t.test('after that tap the sound runs', async () => {
            await game.until(`Module.SDL2.audioContext.state === 'running'`, 10);
        });

        await t.test('a mouse click opens the settings', async () => {
            await game.until(`Module.toppleyard.control('topBar/settingsBtn').interactable`, 10);
            await game.click('topBar/settingsBtn');
            await game.until('Module.toppleyard.state().panels.settingsMenu', 10);
        });
    });

    test('keeps tracks, the autosave and preferences across a reload and a browser restart', async (t) => {
        const profile = makeProfile();
        let browser = await launch(profile);
        t.after(async () => {
            if (browser) await browser.close();
            removeProfile(profile);
        });
        let game = await GamePage.open(browser);
        await game.load(site.url);
        assert.ok(!('kept.scene' in (await game.files())), 'a fresh profile has no tracks');
        await game.run(kLook + `until panels.placeScene == true 10
            press placeScene/placeSceneBtn
            wait 1
            press addDominoBtn/open
            wait 0.4
            toggle segments/STRAIGHT on
            wait 0.4
            press tool/confirm
            wait 0.3
            press tool/done
            wait 0.3
            press topBar/saveBtn
            frames 2
            type saveDialog/saveInput kept
            press saveDialog/saveBtn
            frames 2
            press addDominoBtn/open
            wait 0.4
            toggle segments/CURVELEFTSMALL on
            wait 0.4
            press tool/confirm
            wait 0.3
            press tool/done
            wait 0.3
            press topBar/settingsBtn
            press settingsMenu/music
            press topBar/settingsBtn
            expect settings.music == false`);
        const built = await game.state();
        await game.stored();
        const files = await game.files();
        assert.deepEqual(Object.keys(files).sort(), ['kept.scene', 'preferences.json', 'temp']);

        await t.test('IndexedDB holds every file whole, and no temporary one', async () => {
            const stored = await game.storedFiles();
            const expected = {};
            for (const [name, text] of Object.entries(files)) expected['/data/' + name] = text;
            assert.deepEqual(stored, expected);
        });

        // What a page finds at start (the folder as the last page left it: the board the
        // autosave holds, under its title), and the saved track opened from the list, which
        // becomes the autosave, the title and the unsaved flag.
        let left = files;
        let shown = {dominoes: built.board.dominoes, layout: files.temp, title: 'kept'};
        const check = async (when) => {
            const state = await game.state();
            assert.equal(state.settings.music, false, `${when}: the music switch`);
            assert.equal(state.board.dominoes, shown.dominoes, `${when}: the autosaved track`);
            assert.equal(state.board.layout, shown.layout, `${when}: the autosaved layout`);
            assert.equal(state.session.title, shown.title, `${when}: the title of the board shown`);
            assert.deepEqual(await game.files(), left, `${when}: the data folder`);
            await game.run(kLook + `until panels.placeScene == true 10
                press placeScene/placeSceneBtn
                wait 1
                press topBar/loadBtn
                frames 2
                ${state.session.unsaved ? 'expect notification.title == Unsaved Changes\npress notification/No\nframes 2' : ''}
                press openDialog/item/kept
                frames 2
                expect session.title == kept
                expect board.dominoes == 11`);
            await game.stored();
            left = await game.files();
            shown = {dominoes: 11, layout: left.temp, title: 'kept'};
        };

        await t.test('after a reload', async () => {
            await game.reload();
            await check('after a reload');
        });

        await t.test('after the browser is closed and started again', async () => {
            await browser.close();
            browser = await launch(profile);
            game = await GamePage.open(browser);
            await game.load(site.url);
            await check('after a restart');
        });
    });
});
