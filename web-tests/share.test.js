// A track leaving the phone and coming to it, with a finger alone (GamePage.openPhone): Share
// track as a file (the share sheet where the browser has one, a download elsewhere) and as a
// link, a link that opens the track in a fresh browser, a track too large for a link, Open
// from file through the browser's file chooser, and the build plan written in the browser.
//
// navigator.share is stubbed where a test needs a share sheet (headless Chromium on Linux has
// none): the stub records what it was handed, whether the page had the tap's user activation
// (without which a real share sheet refuses to open) and the event it was called in. Chrome
// keeps an activation for a few seconds; Safari wants the share inside the tap's own event,
// which is where the game's button press runs (the touchend).
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone, kRealPhoneLandscape} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kDemoTrack = fs.readFileSync(path.join(__dirname, '..', 'fuzz', 'seeds', 'layout_text', 'demo-track.scene'), 'utf8');
const kPlaceBoard = 'camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 15\npress placeScene/placeSceneBtn\nwait 1\n';

// A share sheet that records what it gets: window.shared, one entry a call.
const kShareSheet = `(() => {
    window.shared = [];
    const read = (file) => new Promise((resolve) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result.split(',')[1] || '');
        reader.readAsDataURL(file);
    });
    Navigator.prototype.canShare = function (data) { return true; };
    Navigator.prototype.share = async function (data) {
        const activation = navigator.userActivation.isActive;
        const during = window.event ? window.event.type : null;
        const file = data.files && data.files[0];
        window.shared.push({url: data.url, title: data.title, activation, during,
                            file: file && {name: file.name, type: file.type, base64: await read(file)}});
    };
})()`;
// A browser without a share sheet, whatever this one has.
const kNoShareSheet = `(() => {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
})()`;

// A straight track of `count` records whose floats, drawn at random, pack badly.
function scatteredTrack(count) {
    let seed = 7;
    const next = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    const records = [];
    for (let i = 0; i < count; ++i) {
        const x = Math.fround(next() * 0.01).toString();
        const z = Math.fround(i * 0.019 + next() * 0.001).toString();
        records.push(`{"cI":0,"cM":2,"p":{"x":${x},"y":0,"z":${z}},"r":{"x":0,"y":0,"z":0,"w":1},"isPlaced":false}`);
    }
    return `{"layout":[${records.join(',')}]}`;
}

// The same layout text as the board holds it once shown: every record placed.
function placed(text) {
    return text.replaceAll('"isPlaced":false', '"isPlaced":true');
}

describe('sharing a track and opening one on a phone', () => {
    let site;
    let scratch;
    before(async () => {
        site = await serve(kSite);
        scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'toppleyard-share-'));
    });
    after(async () => {
        if (site) await site.close();
        if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
    });

    // A fresh browser; closed and its profile removed when the test ends.
    async function freshBrowser(t) {
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        return browser;
    }

    // A phone on the page, the board set down and the track `text` opened as `name`.
    async function phoneWithTrack(browser, name, text, {sheet = kShareSheet, viewport = kRealPhone} = {}) {
        const game = await GamePage.openPhone(browser, viewport);
        await game.tab.evaluateOnNewDocument(sheet);
        await game.load(site.url, 3);
        await game.peek(`Module.FS.writeFile('/data/${name}.scene', ${JSON.stringify(text)})`);
        await game.run(kPlaceBoard + `press topBar/loadBtn\nframes 1\npress "openDialog/item/${name}"\nframes 30\n` +
                       `expect session.title == "${name}"`);
        return game;
    }

    // The settings menu, opened with a finger (unless it is open) and let settle.
    async function openMenu(game) {
        if (await game.peek('Module.toppleyard.state().panels.settingsMenu')) return;
        await game.tap('topBar/settingsBtn');
        await game.until('Module.toppleyard.state().panels.settingsMenu');
        const frames = await game.peek('Module.toppleyard.frames');
        await game.until(`Module.toppleyard.frames > ${frames + 30}`);
    }

    async function notification(game, title) {
        return game.until(`(() => { const n = Module.toppleyard.state().notification;
                                    return n && n.title === ${JSON.stringify(title)} && n; })()`, 20);
    }

    test('a track shared as a file goes to the share sheet within the tap', async (t) => {
        const browser = await freshBrowser(t);
        const game = await phoneWithTrack(browser, 'Demo', kDemoTrack);
        await openMenu(game);
        await game.tap('settingsMenu/shareTrack');
        const asked = await notification(game, 'Share Track');
        assert.deepEqual(asked.buttons, ['Cancel', 'File', 'Link']);
        await game.tap('notification/File');
        const [shared] = await game.until('window.shared.length && window.shared');
        assert.equal(shared.activation, true, 'the share ran without the tap: a real share sheet would refuse it');
        assert.equal(shared.during, 'touchend', "the share ran outside the tap's own event");
        assert.equal(shared.file.name, 'Demo.scene');
        assert.equal(shared.file.type, 'application/json');
        const text = Buffer.from(shared.file.base64, 'base64').toString('utf8');
        assert.equal(text, (await game.state()).board.layout);
        assert.equal(text, placed(kDemoTrack));
        assert.equal(await game.peek('window.mouseEventsBlocked'), 0, 'no mouse event reached the page');
    });

    test('without a share sheet the file is downloaded', async (t) => {
        const browser = await freshBrowser(t);
        const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
        const cdp = await browser.target().createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
        const game = await phoneWithTrack(browser, 'Demo', kDemoTrack, {sheet: kNoShareSheet});
        await openMenu(game);
        await game.tap('settingsMenu/shareTrack');
        await notification(game, 'Share Track');
        await game.tap('notification/File');
        const told = await notification(game, 'Share Track');
        assert.match(told.message, /"Demo\.scene" is in your downloads/);
        const file = path.join(downloads, 'Demo.scene');
        const deadline = Date.now() + 20000;
        while (!fs.existsSync(file) && Date.now() < deadline) await new Promise((done) => setTimeout(done, 100));
        assert.equal(fs.readFileSync(file, 'utf8'), placed(kDemoTrack));
    });

    test("a shared link opens the same track under its name in a fresh browser", async (t) => {
        let link;
        {
            const browser = await freshBrowser(t);
            const game = await phoneWithTrack(browser, 'Demo', kDemoTrack, {viewport: kRealPhoneLandscape});
            await openMenu(game);
            await game.tap('settingsMenu/shareTrack');
            await notification(game, 'Share Track');
            await game.tap('notification/Link');
            const [shared] = await game.until('window.shared.length && window.shared');
            assert.equal(shared.activation, true);
            assert.equal(shared.during, 'touchend');
            assert.equal(shared.title, 'Demo');
            link = shared.url;
        }
        assert.ok(link.startsWith(site.url + '#track='), link);
        assert.ok(link.length < 8192, `a link of ${link.length} bytes`);
        t.diagnostic(`the demo track's link: ${link.length} bytes`);

        const browser = await freshBrowser(t);
        const game = await GamePage.openPhone(browser);
        await game.load(link, 3);
        await game.until(`Module.toppleyard.state().session.title === 'Demo'`);
        const state = await game.state();
        assert.equal(placed(state.board.layout), placed(kDemoTrack));
        assert.equal(state.session.unsaved, true, 'the track is in no file of this phone yet');
        assert.equal(await game.peek('location.hash'), '', 'the link is cleared, so a reload does not open it again');
    });

    test('a track too large for a link says so and offers the file', async (t) => {
        const browser = await freshBrowser(t);
        const game = await phoneWithTrack(browser, 'Long', scatteredTrack(1500));
        await openMenu(game);
        await game.tap('settingsMenu/shareTrack');
        const told = await notification(game, 'Too Large for a Link');
        assert.deepEqual(told.buttons, ['Cancel', 'File']);
        assert.match(told.message, /at most 8\.0 KB/);
        await game.tap('notification/File');
        const [shared] = await game.until('window.shared.length && window.shared');
        assert.equal(shared.file.name, 'Long.scene');
        assert.equal(shared.url, undefined);
    });

    test('open from file: a good track is kept and opened, a damaged one refused, an existing name asked', async (t) => {
        const browser = await freshBrowser(t);
        const game = await GamePage.openPhone(browser);
        await game.load(site.url, 3);
        await game.run(kPlaceBoard);
        const pick = async (file) => {
            await openMenu(game);
            // Scrolled into view first: the browser's chooser is watched for the tap alone.
            await game.reveal('settingsMenu/openFromFile');
            const [chooser] = await Promise.all([game.tab.waitForFileChooser({timeout: 20000}),
                                                 game.tap('settingsMenu/openFromFile')]);
            await chooser.accept([file]);
        };
        const garden = path.join(scratch, 'Garden.scene');
        fs.writeFileSync(garden, kDemoTrack);
        await pick(garden);
        await game.until(`Module.toppleyard.state().session.title === 'Garden'`);
        assert.equal((await game.files())['Garden.scene'], kDemoTrack);
        assert.equal((await game.state()).board.dominoes, 219);
        await game.stored();

        const broken = path.join(scratch, 'Broken.scene');
        fs.writeFileSync(broken, kDemoTrack.slice(0, 500));
        await pick(broken);
        const refused = await notification(game, 'Cannot Open Track');
        assert.match(refused.message, /The track "Broken" is damaged and cannot be opened/);
        await game.tap('notification/OK');
        assert.equal((await game.files())['Broken.scene'], undefined);
        assert.equal((await game.state()).session.title, 'Garden');

        const other = path.join(scratch, 'other', 'Garden.scene');
        fs.mkdirSync(path.dirname(other));
        const three = scatteredTrack(3);
        fs.writeFileSync(other, three);
        await pick(other);
        const question = await notification(game, 'File Exists');
        assert.equal(question.message, 'Overwrite existing file?');
        await game.tap('notification/Yes');
        await game.until(`Module.toppleyard.state().board.dominoes === 3`);
        assert.equal((await game.files())['Garden.scene'], three);
    });

    test('the build plan is written in the browser and shared as a PDF', async (t) => {
        const browser = await freshBrowser(t);
        const game = await phoneWithTrack(browser, 'Demo', kDemoTrack);
        await openMenu(game);
        await game.tap('settingsMenu/exportPlan');
        const [shared] = await game.until('window.shared.length && window.shared');
        assert.equal(shared.activation, true);
        assert.equal(shared.during, 'touchend');
        assert.equal(shared.file.name, 'Demo.pdf');
        assert.equal(shared.file.type, 'application/pdf');
        const pdf = path.join(scratch, 'Demo.pdf');
        fs.writeFileSync(pdf, Buffer.from(shared.file.base64, 'base64'));
        const info = execFileSync('pdfinfo', [pdf], {encoding: 'utf8'});
        const pages = Number(/Pages:\s+(\d+)/.exec(info)[1]);
        assert.ok(pages >= 2, info);
        assert.match(info, /Page size:\s+595\.276 x 841\.89 pts \(A4\)/);
        assert.match(info, /Title:\s+Demo/);
        t.diagnostic(`the demo track's plan: ${pages} pages, ${fs.statSync(pdf).size} bytes`);
        // The PDF's own page tree says the same.
        const bytes = fs.readFileSync(pdf, 'latin1');
        assert.equal(Number(/\/Count (\d+)/.exec(bytes)[1]), pages);
        assert.match(bytes, /\/MediaBox \[0 0 595\.276 841\.89\]/);
        assert.equal((await game.files())['Demo.pdf'], undefined, 'the page keeps no plans in its storage');
    });
});
