// The page on a phone held as a player holds it (GamePage.openPhone: touch alone, 412 x
// 915 at 2.6 device pixels, upright or turned): a track is named through a real text
// input over the game's field (typed, composed by an input method, checked as the game
// checks it) and saved with Enter; Back closes what is open, one thing at a time; a
// hidden page stops its sound and its game clock; Start AR stays on top after Exit AR;
// the game's information lines are the console's log lines.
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
const kPlaceBoard = `camera 0 1.35 -1.2 0 0 0.4
until panels.placeScene == true 15
press placeScene/placeSceneBtn
wait 1
`;

// Where the page's text input is, and what it holds.
const kInput = `(() => {
    const input = document.getElementById('text-input');
    const r = input.getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height, value: input.value,
            shown: getComputedStyle(input).display !== 'none',
            focused: document.activeElement === input};
})()`;
// The text the game's focused field holds, or null without one.
const kFieldText = `(() => {
    const field = JSON.parse(ccall('toppleyard_text_field', 'string', [], []));
    return field && field.text;
})()`;

// The emulator's bundles and the phone's profile, run in the page before its scripts.
function emulatorScript() {
    return ['window.emulatedPhoneFeatures = null;'].concat([
        path.join(kModules, 'iwer', 'build', 'iwer.min.js'),
        path.join(kModules, '@iwer', 'sem', 'build', 'iwer-sem.min.js'),
        path.join(__dirname, 'emulated-phone.js'),
    ].map((file) => fs.readFileSync(file, 'utf8'))).join('\n;\n');
}

async function openGame(t, site, viewport = kRealPhone, prepare = null) {
    const profile = makeProfile();
    const browser = await launch(profile);
    t.after(async () => {
        await browser.close();
        removeProfile(profile);
    });
    const game = await GamePage.openPhone(browser, viewport);
    if (prepare) await prepare(game);
    await game.load(site.url, 5);
    return game;
}

// Taps a control once it can be tapped (what a press opens may come a frame later).
async function tapWhenReady(game, control) {
    await game.until(`(Module.toppleyard.control(${JSON.stringify(control)}) || {}).interactable`, 20);
    return game.tap(control);
}

// The input lies over the field as the page shows it, to a pixel.
async function assertOverField(game, what) {
    const field = await game.peek(`Module.toppleyard.control('saveDialog/saveInput')`);
    const input = await game.peek(kInput);
    for (const key of ['x', 'y', 'width', 'height']) {
        assert.ok(Math.abs(input[key] - field[key]) <= 1,
                  `${what}: the input's ${key} ${input[key]} is not the field's ${field[key]}`);
    }
}

describe('the page as a phone', () => {
    let site;
    before(async () => {
        assert.ok(fs.existsSync(path.join(kSite, 'index.html')), `no ${kSite}/index.html: run make web`);
        site = await serve(kSite, {
            '/xr/room.json': path.join(kModules, '@iwer', 'sem', 'captures', 'living_room.json'),
        });
    });
    after(() => site && site.close());

    for (const [orientation, viewport] of [['upright', kRealPhone], ['turned', kRealPhoneLandscape]]) {
        test(`a track is named and saved through a real text input (${orientation})`, {timeout: 240000}, async (t) => {
            const game = await openGame(t, site, viewport);
            await game.run(kPlaceBoard);
            await tapWhenReady(game, 'topBar/saveBtn');
            await game.until('Module.toppleyard.state().panels.saveDialog', 10);
            // The dialog open, the field not yet tapped: no input over the game.
            assert.equal((await game.peek(kInput)).shown, false);

            await t.test('a tap on the field puts a focused input over it, with its text', async () => {
                // Which frame the touch ended in, and which the input took the focus in.
                await game.peek(`(() => {
                    window.seenFrames = {};
                    document.addEventListener('touchend', () => {
                        window.seenFrames.touchend = Module.toppleyard.frames;
                    }, true);
                    document.getElementById('text-input').addEventListener('focus', () => {
                        window.seenFrames.focus = Module.toppleyard.frames;
                    });
                })()`);
                await tapWhenReady(game, 'saveDialog/saveInput');
                const input = await game.until(`(() => { const i = ${kInput}; return i.focused && i; })()`, 10);
                const seen = await game.peek('window.seenFrames');
                assert.equal(seen.focus, seen.touchend,
                             'focused within the touch\'s own handler, where a phone opens its keyboard');
                assert.equal(input.value, await game.peek(kFieldText));
                await assertOverField(game, 'at focus');
            });

            await t.test('typed characters go through the field\'s check', async () => {
                await game.peek(`document.getElementById('text-input').select()`);
                await game.tab.keyboard.press('Backspace');
                await game.until(`${kFieldText} === ''`, 10);
                await game.tab.keyboard.type('a.b/c:d\\e');
                await game.until(`${kFieldText} === 'abcde'`, 10);
                assert.equal((await game.peek(kInput)).value, 'abcde', 'what the check refused left the input too');
                const state = await game.state();
                assert.equal(state.board.dominoes, 1, 'letters typed are not the game\'s keys');
                // Text the game puts in the field itself shows in the input too.
                await game.run('type saveDialog/saveInput Z');
                await game.until(`${kInput}.value === 'abcdeZ'`, 10);
                await game.tab.keyboard.press('Backspace');
                await game.until(`${kFieldText} === 'abcde' && ${kInput}.value === 'abcde'`, 10);
            });

            await t.test('an input method composes without handing half-composed text', async () => {
                const compose = (type, value, data) => game.peek(`(() => {
                    const input = document.getElementById('text-input');
                    if (${JSON.stringify(type)} === 'input') {
                        input.value = ${JSON.stringify(value)};
                        input.setSelectionRange(input.value.length, input.value.length);
                        input.dispatchEvent(new InputEvent('input', {bubbles: true, isComposing: true,
                            inputType: 'insertCompositionText', data: ${JSON.stringify(data)}}));
                    } else {
                        input.dispatchEvent(new CompositionEvent(${JSON.stringify(type)}, {bubbles: true,
                            data: ${JSON.stringify(data)}}));
                    }
                })()`);
                await compose('compositionstart', null, '');
                await compose('input', 'abcdeと', 'と');
                await compose('input', 'abcdeとう', 'とう');
                await compose('input', 'abcde東京.', '東京.');
                assert.equal(await game.peek(kFieldText), 'abcde', 'nothing of the composition yet');
                assert.equal((await game.peek(kInput)).value, 'abcde東京.');
                await compose('compositionend', null, '東京.');
                assert.equal(await game.peek(kFieldText), 'abcde東京');
                assert.equal((await game.peek(kInput)).value, 'abcde東京');
            });

            await t.test('the input follows the field when the page is laid out again', async () => {
                // A keyboard that resizes the page, as some phones' do.
                await game.tab.setViewport({...viewport, height: Math.round(viewport.height * 0.6)});
                await game.until(`(() => {
                    const f = Module.toppleyard.control('saveDialog/saveInput'), i = ${kInput};
                    return Math.abs(f.y - i.y) <= 1 && Math.abs(f.height - i.height) <= 1;
                })()`, 20);
                await assertOverField(game, 'after the resize');
                await game.tab.setViewport(viewport);
                await game.until(`(() => {
                    const f = Module.toppleyard.control('saveDialog/saveInput'), i = ${kInput};
                    return Math.abs(f.y - i.y) <= 1 && Math.abs(f.height - i.height) <= 1;
                })()`, 20);
                assert.equal((await game.peek(kInput)).focused, true);
            });

            await t.test('leaving the input leaves the field; a tap on it comes back to it', async () => {
                await game.peek(`document.getElementById('text-input').blur()`);
                await game.until(`${kFieldText} === null && !${kInput}.shown`, 10);
                await tapWhenReady(game, 'saveDialog/saveInput');
                const input = await game.until(`(() => { const i = ${kInput}; return i.focused && i; })()`, 10);
                assert.equal(input.value, 'abcde東京');
            });

            await t.test('Enter saves the track under that name', async () => {
                await game.tab.keyboard.press('Enter');
                const saved = await game.until(`(() => { const s = Module.toppleyard.state();
                    return s.session.title === 'abcde東京' && !s.panels.saveDialog && s; })()`, 20);
                assert.equal(saved.session.unsaved, false);
                await game.stored();
                assert.ok('abcde東京.scene' in (await game.files()), 'the track file');
                const input = await game.until(`(() => { const i = ${kInput}; return !i.shown && i; })()`, 10);
                assert.equal(input.focused, false, 'the input went with the dialog');
            });
        });
    }

    test('Back closes the settings, a tool and a dialog in turn', {timeout: 180000}, async (t) => {
        const game = await openGame(t, site);
        await game.run(kPlaceBoard);
        assert.equal(await game.peek('history.state'), null, 'nothing open: no entry of ours');
        // The player presses the phone's Back.
        const back = async () => {
            const {currentIndex, entries} = await game.devtools.send('Page.getNavigationHistory');
            assert.ok(currentIndex > 0, 'an entry to go back from');
            await game.devtools.send('Page.navigateToHistoryEntry', {entryId: entries[currentIndex - 1].id});
        };
        const until = (condition) => game.until(`(() => { const s = Module.toppleyard.state(); return ${condition}; })()`, 20);

        await tapWhenReady(game, 'addDominoBtn/open');
        await tapWhenReady(game, 'segments/STRAIGHT');
        await until(`s.tool.currentMode === 'STRAIGHT'`);
        await tapWhenReady(game, 'topBar/settingsBtn');
        await until('s.panels.settingsMenu');
        await game.until(`history.state && history.state.toppleyard === 'open'`, 10);

        await back();
        await until(`!s.panels.settingsMenu && s.tool.currentMode === 'STRAIGHT'`);
        await back();
        await until(`s.tool.currentMode === 'NONE'`);
        await back();
        await until('!s.panels.segments');
        await game.until('history.state === null && !Module.toppleyard.life.guarded', 10);

        await tapWhenReady(game, 'topBar/saveBtn');
        await until('s.panels.saveDialog');
        await game.until(`history.state && history.state.toppleyard === 'open'`, 10);
        await back();
        await until('!s.panels.saveDialog');
        const state = await game.state();
        assert.equal(state.board.dominoes, 1, 'nothing added, nothing saved');
        assert.deepEqual(Object.keys(await game.files()).filter((name) => name.endsWith('.scene')), []);

        // Closed by the player's own Cancel: the entry of ours goes too, so the next Back
        // is the page's.
        await tapWhenReady(game, 'topBar/loadBtn');
        await until('s.panels.openDialog');
        await game.until(`history.state && history.state.toppleyard === 'open'`, 10);
        await tapWhenReady(game, 'openDialog/cancelBtn');
        await until('!s.panels.openDialog');
        await game.until('history.state === null && !Module.toppleyard.life.guarded', 10);
    });

    test('a hidden page stops its sound and its game clock, and they go on when it shows', {timeout: 180000}, async (t) => {
        const game = await openGame(t, site);
        await game.run('camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 15');
        // The first tap starts the sound.
        await tapWhenReady(game, 'placeScene/placeSceneBtn');
        await game.until(`Module.SDL2.audioContext.state === 'running'`, 10);
        await game.peek(`(() => {
            window.gameTimes = [];
            Module.toppleyard.afterFrame.push(() => window.gameTimes.push(Module.toppleyard.state().time.game));
        })()`);
        const ways = [
            {name: 'visibilitychange', hide: `Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));`,
             show: `delete document.visibilityState; document.dispatchEvent(new Event('visibilitychange'));`},
            {name: 'pagehide and pageshow', hide: `window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: true}));`,
             show: `window.dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true}));`},
        ];
        for (const way of ways) {
            await t.test(way.name, async () => {
                await game.peek(way.hide);
                await game.until(`Module.SDL2.audioContext.state === 'suspended'`, 10);
                const frozen = (await game.state()).time;
                const frames = await game.peek('Module.toppleyard.frames');
                // The browser keeps drawing frames here (its tab is not really hidden):
                // the game's clock stands still all the same.
                await game.until(`Module.toppleyard.frames >= ${frames + 20}`, 30);
                await new Promise((resolve) => setTimeout(resolve, 500));
                const still = (await game.state()).time;
                assert.equal(still.game, frozen.game, 'game time while hidden');
                assert.equal(still.real, frozen.real, 'real time while hidden');

                // In one turn of the page's script: no frame comes between.
                await game.peek(`window.gameTimes.length = 0; ${way.show}`);
                await game.until(`Module.SDL2.audioContext.state === 'running'`, 10);
                const times = await game.until('window.gameTimes.length >= 3 && window.gameTimes.slice()', 10);
                const first = times[0] - frozen.game;
                assert.ok(first > 0 && first <= 1 / 60 + 1e-5,
                          `the first frame after steps ${first} s, not the time spent hidden`);
                assert.ok(times[2] > times[1], 'and the clock goes on');
            });
        }
    });

    test('Start AR stays on top of the canvas after Exit AR', {timeout: 240000}, async (t) => {
        const game = await openGame(t, site, kRealPhone, (g) => g.tab.evaluateOnNewDocument(emulatorScript()));
        await game.until(`Module.toppleyard.arSupported === true && !document.getElementById('start-ar').hidden`);
        await game.peek('window.emulatedPhone.room');
        const startAr = async () => {
            const box = await game.peek(`(() => { const r = document.getElementById('start-ar').getBoundingClientRect();
                return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()`);
            assert.equal(await game.peek(`document.elementFromPoint(${box.x}, ${box.y}).id`), 'start-ar',
                         'Start AR is what a finger there touches');
            await game.tab.touchscreen.tap(box.x, box.y);
            await game.until('Module.toppleyard.xr.session && Module.toppleyard.frameSource === Module.toppleyard.xr.session', 30);
        };
        const exitAr = async () => {
            const box = await game.peek(`(() => { const r = document.getElementById('exit-ar').getBoundingClientRect();
                return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()`);
            await game.tab.touchscreen.tap(box.x, box.y);
            await game.until(`Module.toppleyard.frameSource === window && !Module.toppleyard.xr.session &&
                !document.getElementById('start-ar').hidden`, 30);
        };
        await startAr();
        await exitAr();
        await startAr();
        await exitAr();
        assert.deepEqual(game.console.filter((line) => line.startsWith('page error:')), []);
    });

    test('the game\'s information lines are log lines, its errors errors', {timeout: 120000}, async (t) => {
        const seen = [];
        const game = await openGame(t, site, kRealPhone, (g) => {
            g.tab.on('console', (message) => seen.push({type: message.type(), text: message.text()}));
        });
        await game.until(`Module.toppleyard.state().log.some((line) => line === 'info: /data')`, 10);
        const info = seen.filter((line) => line.text.startsWith('[I] '));
        assert.ok(info.some((line) => line.text === '[I] /data'), JSON.stringify(seen));
        assert.deepEqual(info.filter((line) => line.type !== 'log'), [], 'information as log lines');
        assert.equal(await game.peek('Module.toppleyard.lastError'), '', 'no information taken for an error');
        // An error stays an error: a damaged track cannot be opened.
        await game.peek(`Module.FS.writeFile('/data/damaged.scene', 'not a track')`);
        await game.run(kPlaceBoard + 'press topBar/loadBtn\nframes 2\npress openDialog/item/damaged\nframes 2\n' +
                       'expect notification.title == "Cannot Open Track"');
        const errors = seen.filter((line) => line.text.startsWith('[E] '));
        assert.ok(errors.length > 0, JSON.stringify(seen));
        assert.deepEqual(errors.filter((line) => line.type !== 'error'), [], 'errors as errors');
    });
});
