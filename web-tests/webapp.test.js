// The page as a phone's web app (build/web, from `make web`), on the phone profile: while
// it loads it says "Loading" with the bytes that have come, and nothing about the room
// until the game is shown; its manifest is linked and installable, its icons the sizes
// it says; once visited it starts with the server gone; a new build replaces the cached
// one whole.
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kBuilt = path.join(__dirname, '..', 'build', 'web');
const kWeb = path.join(__dirname, '..', 'app', 'web');

// Every text the line under the game shows, with how many frames the game had drawn
// then: in the page before its own scripts, from the first moment the line is there.
const kWatchNotice = `(() => {
    window.noticeSeen = [];
    const watch = () => {
        const notice = document.getElementById('notice');
        if (!notice) return false;
        const note = () => window.noticeSeen.push({
            text: notice.hidden ? '' : notice.textContent,
            frames: window.Module && Module.toppleyard ? Module.toppleyard.frames : 0,
        });
        note();
        new MutationObserver(note).observe(notice, {childList: true, characterData: true, subtree: true,
                                                    attributes: true, attributeFilter: ['hidden']});
        return true;
    };
    new MutationObserver((changes, observer) => {
        if (watch()) observer.disconnect();
    }).observe(document, {childList: true, subtree: true});
})()`;

const kRoomLine = /simulated room/;

// A copy of the site the test may change as a new build would; the node command line
// stays out.
function copySite() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'toppleyard-site-'));
    for (const name of fs.readdirSync(kBuilt)) {
        if (!name.startsWith('toppleyard-node')) fs.copyFileSync(path.join(kBuilt, name), path.join(folder, name));
    }
    return folder;
}

// The version the site's service worker caches under.
function versionOf(folder) {
    const found = /const kVersion = "([0-9a-f]+)";/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'));
    assert.ok(found, 'sw.js names no version');
    return found[1];
}

// What the page's loader fetches: index.html's list of downloads.
function downloadsOf(folder) {
    const page = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
    const found = /<script type="application\/json" id="downloads">(.*?)<\/script>/s.exec(page);
    assert.ok(found, 'index.html lists no downloads');
    return JSON.parse(found[1]);
}

// A browser on a fresh profile for the test `t`; when the test ends it closes, and then
// `cleanUp` runs (a server to stop, a folder to remove).
async function withBrowser(t, cleanUp = async () => {}) {
    const profile = makeProfile();
    const browser = await launch(profile);
    t.after(async () => {
        await browser.close();
        removeProfile(profile);
        await cleanUp();
    });
    return browser;
}

// The page's service worker once it is active: {state, cached: [names of caches]}.
function workerState(game) {
    return game.peek(`navigator.serviceWorker.getRegistration().then(async (registration) => ({
        state: registration && registration.active ? registration.active.state : null,
        waiting: !!(registration && registration.waiting),
        cached: (await caches.keys()).filter((name) => name.startsWith('toppleyard-')),
    }))`);
}

describe('the page as a web app on a phone', () => {
    let folder;
    let site;
    before(async () => {
        folder = copySite();
        site = await serve(folder);
    });
    after(async () => {
        if (site) await site.close();
        if (folder) fs.rmSync(folder, {recursive: true, force: true});
    });

    test('on a slow link it says Loading with the bytes come of all, and nothing of the room before the game', async (t) => {
        const browser = await withBrowser(t);
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.tab.evaluateOnNewDocument(kWatchNotice);
        await game.devtools.send('Network.enable');
        // 3 Mbit/s: the page's 1.5 MB take about four seconds.
        await game.devtools.send('Network.emulateNetworkConditions', {
            offline: false,
            latency: 40,
            downloadThroughput: 375000,
            uploadThroughput: 375000,
        });
        await game.load(site.url, 3);
        await game.devtools.send('Network.emulateNetworkConditions', {
            offline: false,
            latency: 0,
            downloadThroughput: -1,
            uploadThroughput: -1,
        });

        const seen = await game.peek('window.noticeSeen');
        const loading = seen.filter((entry) => entry.frames === 0);
        assert.ok(loading.length > 0, 'the line was never seen before the first frame');
        const roomTooSoon = loading.filter((entry) => kRoomLine.test(entry.text));
        assert.deepEqual(roomTooSoon, [], 'the room line came before the game was shown');

        // Every line before the first frame says the game is loading (or, all of it
        // here, starting); the counts only grow, against one total: the compressed files.
        const expected = downloadsOf(folder).reduce((sum, file) => sum + file.gzip, 0);
        const counts = [];
        for (const {text} of loading) {
            if (text === 'Loading…' || text === 'Starting the game…') continue;
            const found = /^Loading… (\d+\.\d) of (\d+\.\d) MB$/.exec(text);
            assert.ok(found, `a line while loading: ${JSON.stringify(text)}`);
            assert.equal(found[2], (expected / 1e6).toFixed(1));
            counts.push(Number(found[1]));
        }
        for (let i = 1; i < counts.length; ++i) assert.ok(counts[i] >= counts[i - 1], `counts fell: ${counts}`);
        assert.ok(new Set(counts).size >= 5, `too few steps of progress seen: ${[...new Set(counts)]}`);

        const load = await game.peek('Module.toppleyard.load');
        assert.equal(load.error, null);
        assert.equal(load.received, expected);
        assert.equal(load.total, expected);
        assert.deepEqual(Object.values(load.files).map((file) => file.url),
                         ['toppleyard.js.gz', 'toppleyard.wasm.gz']);
        // Shown: the card is the line under the game again, and says what it shows.
        assert.equal(await game.peek(`document.body.classList.contains('loading')`), false);
        await game.until(`/simulated room/.test(Module.toppleyard.notice.textContent)`, 10);
    });

    test('where the browser cannot inflate gzip it fetches the plain files and starts', async (t) => {
        const browser = await withBrowser(t);
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.tab.evaluateOnNewDocument('delete window.DecompressionStream;');
        await game.load(site.url, 3);
        const load = await game.peek('Module.toppleyard.load');
        assert.deepEqual(Object.values(load.files).map((file) => file.url),
                         ['toppleyard.js', 'toppleyard.wasm']);
        assert.equal(load.total, downloadsOf(folder).reduce((sum, file) => sum + file.bytes, 0));
        assert.equal(load.received, load.total);
    });

    test('a file that does not come is told to the player, and the game does not start', async (t) => {
        const broken = copySite();
        fs.rmSync(path.join(broken, 'toppleyard.wasm.gz'));
        const brokenSite = await serve(broken);
        const browser = await withBrowser(t, async () => {
            await brokenSite.close();
            fs.rmSync(broken, {recursive: true, force: true});
        });
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.tab.goto(brokenSite.url);
        const text = await game.until(
            `window.toppleyardLoad && toppleyardLoad.error && document.getElementById('notice').textContent`, 30);
        assert.equal(text, 'The game could not load: toppleyard.wasm.gz: the server answered 404. ' +
                               'Check the connection and reload the page.');
        assert.equal(await game.peek('!!(window.Module && Module.toppleyard && Module.toppleyard.frames)'), false);
    });

    test('the manifest is linked and installable, with icons of the sizes it names', async (t) => {
        const browser = await withBrowser(t);
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.load(site.url, 3);

        const {url, errors, data} = await game.devtools.send('Page.getAppManifest');
        assert.equal(url, new URL('manifest.webmanifest', site.url).href);
        assert.deepEqual(errors, []);
        const manifest = JSON.parse(data);
        assert.equal(manifest.name, 'Toppleyard');
        assert.equal(manifest.short_name, 'Toppleyard');
        assert.equal(manifest.display, 'standalone');
        assert.ok(['any', 'portrait'].includes(manifest.orientation), manifest.orientation);
        assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
        assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
        assert.equal(await game.peek(`document.querySelector('meta[name=theme-color]').content`),
                     manifest.theme_color);
        assert.equal(new URL(manifest.start_url, url).href, site.url);

        // Each icon is there, a PNG of the size the manifest gives it.
        const sizes = new Set();
        for (const icon of manifest.icons) {
            const got = await game.peek(`fetch(${JSON.stringify(new URL(icon.src, url).href)}).then(async (response) => {
                const image = await createImageBitmap(await response.blob());
                return {status: response.status, type: response.headers.get('Content-Type'),
                        size: image.width + 'x' + image.height};
            })`);
            assert.deepEqual(got, {status: 200, type: 'image/png', size: icon.sizes}, icon.src);
            sizes.add(icon.sizes);
        }
        assert.ok(sizes.has('192x192') && sizes.has('512x512'), [...sizes].join(' '));

        // Chrome's own word: nothing stands in the way of installing it.
        await game.until('navigator.serviceWorker.controller || navigator.serviceWorker.ready', 30);
        const {installabilityErrors} = await game.devtools.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
    });

    test('once visited it starts with the server gone, and a new build replaces the cache whole', async (t) => {
        // A site of its own at an address that stays when its server stops and comes back.
        const own = copySite();
        const sources = fs.mkdtempSync(path.join(os.tmpdir(), 'toppleyard-web-'));
        let server = await serve(own);
        const {port, url} = server;
        const browser = await withBrowser(t, async () => {
            await server.close();
            fs.rmSync(own, {recursive: true, force: true});
            fs.rmSync(sources, {recursive: true, force: true});
        });
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.load(url, 3);

        const first = versionOf(own);
        await t.test('after the first visit the worker is active and holds every file', async () => {
            await game.until(`navigator.serviceWorker.ready.then((r) => r.active && r.active.state === 'activated')`,
                             60);
            assert.deepEqual((await workerState(game)).cached, [`toppleyard-${first}`]);
            const kept = await game.peek(`caches.open('toppleyard-${first}').then(async (cache) =>
                (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1)).sort())`);
            assert.deepEqual(kept, ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'index.html',
                                    'loader.js', 'manifest.webmanifest', 'toppleyard.js.gz',
                                    'toppleyard.wasm.gz']);
        });

        await t.test('with the server stopped a reload starts the game and draws frames', async () => {
            await server.close();
            await game.reload(5);
            assert.equal(await game.peek('!!navigator.serviceWorker.controller'), true);
            const before = await game.peek('Module.toppleyard.frames');
            await game.until(`Module.toppleyard.frames > ${before + 5}`, 30);
            assert.equal(typeof (await game.state()).board, 'object');
            await game.until(`/simulated room/.test(Module.toppleyard.notice.textContent)`, 10);
        });

        await t.test('a new build is cached under its own version and the old cache is gone', async () => {
            // The build again with a changed page: site.js over the copy, from sources
            // whose index.html carries a mark.
            for (const name of fs.readdirSync(kWeb)) {
                const from = path.join(kWeb, name);
                if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(sources, name));
            }
            const page = path.join(sources, 'index.html');
            fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace(
                '<title>', '<meta name="toppleyard-build" content="second">\n<title>'));
            execFileSync(process.execPath, [path.join(sources, 'site.js'), own, sources], {stdio: 'pipe'});
            const second = versionOf(own);
            assert.notEqual(second, first);

            server = await serve(own, {}, {port});
            // The old version starts, finds the new one and hands over to it.
            await game.reload(3);
            // The browser looks for a new version in a background task of its own, which
            // here waits while SwiftShader draws the phone's frames on every core: the
            // player turns to another tab meanwhile, and the game's frames stop.
            const other = await browser.newPage();
            await other.bringToFront();
            await game.until(`document.hidden`, 10);
            await game.until(`caches.keys().then((names) => names.filter((n) => n.startsWith('toppleyard-')).join())
                              .then((names) => names === 'toppleyard-${second}')`, 60);
            await other.close();
            await game.tab.bringToFront();
            const worker = await workerState(game);
            assert.deepEqual(worker, {state: 'activated', waiting: false, cached: [`toppleyard-${second}`]});

            // The next start is the new version, offline too.
            await server.close();
            await game.reload(3);
            assert.equal(await game.peek(`document.querySelector('meta[name=toppleyard-build]').content`), 'second');
            const before = await game.peek('Module.toppleyard.frames');
            await game.until(`Module.toppleyard.frames > ${before + 5}`, 30);
        });
    });
});
