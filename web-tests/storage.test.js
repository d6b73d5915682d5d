// The page's data folder in IndexedDB (build/web, from `make web`), under what befalls a
// page on a phone: the browser killed at any moment after a save or an autosaving edit, a
// full quota, a temporary file left over, a database another tab holds; what it asks of
// the browser at start, and what it stores when it is hidden or closed.
//
// TOPPLEYARD_KILL_SEED sets the seed of the kill moments (printed with each round).
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {kill, launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kPlace = `camera 0 1.35 -1.2 0 0 0.4
until panels.placeScene == true 10
press placeScene/placeSceneBtn
wait 1
`;
const kFull = "the browser's storage for this page is full";

// Another run of dominoes, as a finger adds it (the segment menu stays open after one).
function editScript(state) {
    return `${state.panels.segments ? '' : 'press addDominoBtn/open\nwait 0.4\n'}toggle segments/STRAIGHT on
wait 0.4
press tool/confirm
wait 0.3
press tool/done
wait 0.3
`;
}

// Save under `name`, over the file of that name if there is one. The dialog starts with
// the title in it, which typing adds to: `name` starts with the title.
function saveScript(state, name, exists) {
    const title = state.session.title;
    assert.ok(name.startsWith(title), `${name} does not start with the title ${title}`);
    return `press topBar/saveBtn
frames 2
${name === title ? '' : `type saveDialog/saveInput ${name.slice(title.length)}`}
press saveDialog/saveBtn
frames 2
${exists ? 'expect notification.title == "File Exists"\npress notification/Yes\nframes 2' : ''}
`;
}

// Numbers in [0, 1) from a 32-bit seed (mulberry32).
function seeded(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// Puts files into the page's database as the game keeps it (IDBFS's form), before the
// page loads: {name: text} under /data. `tab` is a page of the site's origin.
function seedDatabase(tab, files) {
    return tab.peek(`new Promise((resolve, reject) => {
        const request = indexedDB.open('/data', 21);
        request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA')
            .createIndex('timestamp', 'timestamp', {unique: false});
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
            const db = request.result;
            const transaction = db.transaction('FILE_DATA', 'readwrite');
            const store = transaction.objectStore('FILE_DATA');
            for (const [name, text] of Object.entries(${JSON.stringify(files)})) {
                store.put({timestamp: new Date(), mode: 0o100644,
                           contents: new TextEncoder().encode(text)}, '/data/' + name);
            }
            transaction.oncomplete = () => { db.close(); resolve(); };
            transaction.onabort = () => reject(transaction.error);
        };
    })`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe("the page's storage in headless Chromium", () => {
    let site;
    let origin;
    before(async () => {
        site = await serve(kSite, {'/blank.html': path.join(__dirname, 'lib', 'blank.html')});
        origin = new URL(site.url).origin;
    });
    after(() => site && site.close());

    // A browser on `profile` and its page of the origin without the game, to look at
    // IndexedDB with nothing writing it.
    const look = async (profile) => {
        const browser = await launch(profile);
        const tab = await GamePage.open(browser);
        await tab.tab.goto(site.url + 'blank.html');
        return {browser, tab};
    };

    // Each round starts the browser on the profile, builds on the track and, right after a
    // save (or an edit alone, which autosaves), kills the browser with SIGKILL: at a
    // seeded random moment, or as soon as the page shows the save reported. Then what
    // IndexedDB holds is looked at with the game not running.
    test('a track reported saved, and the autosave, survive the browser killed at any moment', async (t) => {
        const seed = Number(process.env.TOPPLEYARD_KILL_SEED || 20271104);
        const random = seeded(seed);
        const profile = makeProfile();
        let browser = null;
        t.after(async () => {
            if (browser) await kill(browser);
            removeProfile(profile);
        });
        const rounds = [
            'save', 'edit', 'save', 'save-at-report', 'edit', 'save', 'edit', 'save', 'save-at-report', 'save',
        ];
        let reportedBeforeKill = 0, killedBeforeReport = 0;
        for (const [index, kind] of rounds.entries()) {
            const delay = kind === 'save-at-report' ? null : Math.floor(random() * 250);
            const round = `round ${index} (${kind}${delay === null ? '' : `, ${delay} ms`}, seed ${seed})`;
            t.diagnostic(round);
            browser = await launch(profile);
            const game = await GamePage.open(browser);
            await game.load(site.url);
            await game.run(kPlace);
            await game.stored();
            const old = await game.files();
            const start = await game.state();
            const saving = kind !== 'edit';
            const script = editScript(start) + (saving ? saveScript(start, 'kept', 'kept.scene' in old) : '');
            const written = await game.runThenLook(script);
            assert.notEqual(written.files.temp, old.temp, `${round}: the edit changes the autosave`);
            if (saving) {
                assert.notEqual(written.files['kept.scene'], old['kept.scene'], `${round}: the save writes`);
                assert.ok(written.state.session.unsaved, `${round}: not reported before its store`);
            }
            // The last state seen before the kill.
            let seen = written.state;
            const reported = (state) => state.session.title === 'kept' && !state.session.unsaved;
            if (delay === null) {
                seen = await game.until(`(() => { const s = Module.toppleyard.state();
                    return s.session.title === 'kept' && !s.session.unsaved && s; })()`, 20);
            } else {
                const deadline = Date.now() + delay;
                while (Date.now() < deadline) seen = await game.state();
            }
            await kill(browser);
            browser = null;

            const after = await look(profile);
            browser = after.browser;
            const stored = await after.tab.storedFiles();
            await browser.close();
            browser = null;
            const names = Object.keys(stored).map((key) => key.replace('/data/', ''));
            assert.deepEqual(names.filter((name) => name.includes('tmp-')), [], `${round}: no temporary file`);
            assert.ok([old.temp, written.files.temp].includes(stored['/data/temp']),
                      `${round}: the autosave is the old or the new one, whole`);
            if (!saving) continue;
            const kept = stored['/data/kept.scene'];
            assert.ok([old['kept.scene'], written.files['kept.scene']].includes(kept),
                      `${round}: the track file is the old or the new one, whole`);
            if (reported(seen)) {
                ++reportedBeforeKill;
                assert.equal(kept, written.files['kept.scene'], `${round}: reported saved, so stored`);
            } else {
                ++killedBeforeReport;
            }
        }
        t.diagnostic(`saves reported before the kill: ${reportedBeforeKill}, killed before: ${killedBeforeReport}`);
        assert.ok(reportedBeforeKill >= 2, 'the rounds that wait for the report saw it');
    });

    // The quota is capped before the origin's storage opens in this browser (an override
    // set later does not reach a database already open).
    test('with the quota full the player is told, and the title and the unsaved flag stay', async (t) => {
        const profile = makeProfile();
        let browser = await launch(profile);
        t.after(async () => {
            if (browser) await browser.close();
            removeProfile(profile);
        });
        let game = await GamePage.open(browser);
        await game.load(site.url);
        await game.run(kPlace);
        let state = await game.state();
        await game.run(editScript(state) + saveScript(state, 'kept', false) + 'frames 5');
        await game.stored();
        await game.until(`Module.toppleyard.state().session.title === 'kept'`, 10);
        await game.stored();
        const keptBefore = (await game.files())['kept.scene'];
        await browser.close();

        browser = await launch(profile);
        game = await GamePage.open(browser);
        await game.devtools.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1});
        await game.load(site.url);
        await game.run(kPlace);
        state = await game.state();
        assert.equal(state.session.title, 'kept');
        assert.equal(state.session.unsaved, false);

        await t.test('an autosaving edit is told once', async () => {
            await game.run(editScript(state));
            const shown = await game.until('Module.toppleyard.state().notification', 10);
            assert.equal(shown.title, 'Autosave Failed');
            assert.match(shown.message, new RegExp(kFull));
            await game.run('press notification/OK\nframes 2');
            await game.run(editScript(await game.state()));
            assert.match(await game.peek('Module.toppleyard.storage.whenStored()'), new RegExp(kFull));
            await game.run('frames 10');
            assert.equal((await game.state()).notification, null);
        });

        await t.test('a save is refused with the reason', async () => {
            for (const [name, exists] of [['kept', true], ['kept2', false]]) {
                const now = await game.state();
                assert.equal(now.session.unsaved, true);
                await game.run(saveScript(now, name, exists));
                const shown = await game.until('Module.toppleyard.state().notification', 10);
                assert.equal(shown.title, 'Cannot Save Track', name);
                assert.match(shown.message, new RegExp(`"${name}" could not be saved \\(${kFull}\\)`));
                const after = await game.state();
                assert.equal(after.session.title, 'kept', `${name}: the title stays`);
                assert.equal(after.session.unsaved, true, `${name}: the unsaved flag stays`);
                await game.run('press notification/OK\nframes 2');
            }
            const stored = await game.storedFiles();
            assert.equal(stored['/data/kept.scene'], keptBefore, 'the old track is what is stored');
            assert.ok(!('/data/kept2.scene' in stored));
        });
    });

    test('temporary files left in IndexedDB are gone after the start; persistent storage is asked for', async (t) => {
        const profile = makeProfile();
        const {browser, tab} = await look(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        // The database as the game keeps it, with what a write that never finished left.
        const kept = '{"layout":[{"cI":0,"cM":2,"p":{"x":0,"y":0,"z":0},"r":{"x":0,"y":0,"z":0,"w":1},"isPlaced":false}]}';
        await seedDatabase(tab, {
            '.toppleyard-tmp-0000000042-89abcdef': 'half a track',
            '.tmp-0000000042-0123abcd': 'half a track of an earlier version',
            'temp.tmp-42-7': 'half an autosave',
            'kept.scene': kept,
        });
        const game = await GamePage.open(browser);
        await game.load(site.url);
        await game.until('Module.toppleyard.storage.persisted !== null', 10);
        await game.stored();
        assert.deepEqual(Object.keys(await game.files()), ['kept.scene']);
        assert.deepEqual(Object.keys(await game.storedFiles()), ['/data/kept.scene']);
        assert.ok(game.console.some((line) => /^storage: persistent storage (granted|not granted)$/.test(line)),
                  game.console.join('\n'));
    });

    test('a damaged autosave and preferences in IndexedDB are kept aside whole, and the player is told once', async (t) => {
        const profile = makeProfile();
        const {browser, tab} = await look(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        const damagedTrack = '{"layout":[{"cI":0,"cM":2,"p":{"x":0,';
        const damagedSettings = '{"musicEnabled": 0,';
        await seedDatabase(tab, {temp: damagedTrack, 'preferences.json': damagedSettings});
        const game = await GamePage.open(browser);
        await game.load(site.url);
        await game.until('Module.toppleyard.state().notification !== null', 10);
        const told = (await game.state()).notification;
        assert.equal(told.title, 'Damaged Files Kept');
        assert.match(told.message, /in this browser's storage for the game/);
        await game.stored();
        const stored = await game.storedFiles();
        const kept = (name) => Object.keys(stored).filter((p) => p.startsWith('/data/' + name + '.damaged-'));
        assert.equal(kept('temp').length, 1, Object.keys(stored).join(', '));
        assert.equal(kept('preferences.json').length, 1, Object.keys(stored).join(', '));
        const text = (p) => stored[p];
        assert.equal(text(kept('temp')[0]), damagedTrack);
        assert.equal(text(kept('preferences.json')[0]), damagedSettings);
        assert.ok(!('/data/temp' in stored) || text('/data/temp') !== damagedTrack);
        assert.ok(told.message.includes(kept('temp')[0].slice('/data/'.length)), told.message);
        // Told once: a reload says nothing more, and what was kept stays.
        await game.run('press notification/OK\nframes 2');
        await game.load(site.url);
        await game.run('frames 3');
        assert.equal((await game.state()).notification, null);
        const again = await game.storedFiles();
        assert.ok(kept('temp').every((p) => p in again) && kept('preferences.json').every((p) => p in again));
    });

    test('a database another tab holds: the player is told at start, and the game runs', async (t) => {
        const profile = makeProfile();
        const {browser, tab} = await look(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        // An older version's connection that does not give way.
        await tab.peek(`new Promise((resolve, reject) => {
            const request = indexedDB.open('/data', 1);
            request.onerror = () => reject(request.error);
            request.onsuccess = () => { window.held = request.result; resolve(); };
        })`);
        const game = await GamePage.open(browser);
        await game.load(site.url);
        const shown = (await game.state()).notification;
        assert.equal(shown && shown.title, 'Storage Unavailable');
        assert.match(shown.message, /another tab of this page is holding the browser's storage/);
        assert.match(shown.message, /You can play, but what you make will not be kept/);
        await game.run('press notification/OK\nframes 2\n' + kPlace);
        const state = await game.state();
        await game.run(editScript(state) + saveScript(state, 'kept', false) + 'frames 3');
        const refused = await game.state();
        assert.equal(refused.notification && refused.notification.title, 'Cannot Save Track');
        assert.equal(refused.session.title, '');
        assert.equal(refused.session.unsaved, true);
        assert.equal(refused.board.dominoes > 1, true, 'the game runs');
        assert.ok(game.console.some((line) => line.startsWith('storage: cannot load the data folder')));
        assert.match(await game.peek('Module.toppleyard.storage.whenStored()'), /another tab/);
    });

    // A write while a store runs waits for it to end; a page going away cannot wait, so a
    // second store begins beside the first at once. (Closing the tab for real keeps the
    // page's script running until its stores end, in this browser: the events are raised
    // here by hand.)
    test('what is written while a store runs is stored at once when the page is hidden or left', async (t) => {
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        const game = await GamePage.open(browser);
        await game.load(site.url);
        await game.run(kPlace);
        await game.stored();
        const music = 'press topBar/settingsBtn\npress settingsMenu/music\npress topBar/settingsBtn\n';
        const events = {
            hidden: `Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));
                delete document.visibilityState;`,
            pagehide: `window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false}));`,
        };
        for (const [name, raise] of Object.entries(events)) {
            await t.test(name, async () => {
                // An edit, the store it starts, and a write while that store runs.
                const seen = await game.peek(`(async () => {
                    const storage = Module.toppleyard.storage;
                    Module.toppleyard.run(${JSON.stringify(editScript(await game.state()))});
                    await Promise.resolve();
                    await Promise.resolve();
                    const running = storage.running;
                    Module.toppleyard.run(${JSON.stringify(music)});
                    ${raise}
                    return {running, after: storage.running};
                })()`);
                assert.deepEqual(seen, {running: 1, after: 2}, 'a second store beside the first');
                await game.stored();
                const files = await game.files();
                const stored = await game.storedFiles();
                assert.equal(stored['/data/preferences.json'], files['preferences.json']);
                assert.equal(stored['/data/temp'], files.temp);
            });
        }
    });
});
