// The game's start in AR, end to end, on an emulated phone: the page (build/web, from
// `make web`) in headless Chromium with the WebXR emulator injected
// (emulated-phone.js), served from this machine. "Start AR" starts the session; the
// game scans, finds the floor once the phone looks down at it, sets the board down,
// builds a straight run and knocks it down; when the session ends the simulated room
// comes back with the track.
//
//   node --test web-tests/ar-startup.test.js     (after `npm ci` in web-tests/)
//
// CHROMIUM names the browser (default: chromium on PATH); AR_SCREENSHOT a PNG to save
// of the page in AR once the run has fallen.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const {test} = require('node:test');
const puppeteer = require('puppeteer-core');

const repo = path.resolve(__dirname, '..');
const site = path.join(repo, 'build', 'web');
const modules = path.join(__dirname, 'node_modules');

// What the server hands out besides the site: the emulator and its room.
const emulatorFiles = {
    '/xr/room.json': path.join(modules, '@iwer', 'sem', 'captures', 'living_room.json'),
};
const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.json': 'application/json',
    '.data': 'application/octet-stream',
};

// A static server for the site on 127.0.0.1 (a secure context, as WebXR needs).
// Only files inside the site, and the named emulator files, are served.
function serve() {
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        const name = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
        let file = emulatorFiles[name];
        if (!file) {
            file = path.join(site, path.normalize(name));
            if (!file.startsWith(site + path.sep)) file = null;
        }
        fs.readFile(file || '', (error, body) => {
            if (error) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
            response.end(body);
        });
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

// The emulator's bundles and the phone, run in the page before its own scripts.
function emulatorScript() {
    const read = (file) => fs.readFileSync(file, 'utf8');
    return [
        read(path.join(modules, 'iwer', 'build', 'iwer.min.js')),
        read(path.join(modules, '@iwer', 'sem', 'build', 'iwer-sem.min.js')),
        read(path.join(__dirname, 'emulated-phone.js')),
    ].join('\n;\n');
}

test('AR start-up on an emulated phone: scan, floor, board, run, knock down', {timeout: 240000}, async () => {
    assert.ok(fs.existsSync(path.join(site, 'index.html')), `no ${site}/index.html: run make web`);
    const server = await serve();
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'toppleyard-ar-'));
    const args = [
        '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ];
    // Chromium refuses to run as root inside its own sandbox.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({
        executablePath: chromium(),
        headless: true,
        userDataDir: profile,
        args,
    });
    try {
        await startUp(browser, server.address().port);
    } finally {
        await browser.close();
        server.closeAllConnections();
        server.close();
        fs.rmSync(profile, {recursive: true, force: true});
    }
});

async function startUp(browser, port) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport({width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
    await page.evaluateOnNewDocument(emulatorScript());
    await page.goto(`http://127.0.0.1:${port}/index.html`);

    // Helpers over the page's hooks (app/web/toppleyard.js).
    const state = () => page.evaluate(() => Module.toppleyard.state());
    const until = async (what, predicate, arg, timeout = 60000) => {
        try {
            await page.waitForFunction(predicate, {timeout, polling: 100}, arg);
        } catch (error) {
            const dump = await state().catch(() => null);
            throw new Error(`${what}: not within ${timeout / 1000} s (${error.message}); ` +
                            `state: ${JSON.stringify(dump && {panels: dump.panels, board: dump.board, log: dump.log})}; ` +
                            `page errors: ${errors.join(' | ')}`);
        }
    };
    // Presses a control once it can be pressed (a control a tool makes comes a frame later).
    const press = (control) =>
        until(`press ${control}`, (p) => Module.toppleyard.press(p) === '', control, 20000);
    const shown = (name) => Module.toppleyard.state().panels[name] === true;
    // Lets `seconds` of the game's own time pass.
    const gameSeconds = async (seconds) => {
        const from = (await state()).time.game;
        await until(`${seconds} s of game time`, (end) => Module.toppleyard.state().time.game >= end, from + seconds);
    };

    await until('the page running, with AR offered', () =>
        typeof Module !== 'undefined' && Module.toppleyard && Module.toppleyard.frames > 10 &&
        Module.toppleyard.arSupported === true && !document.getElementById('start-ar').hidden);
    await page.evaluate(() => window.emulatedPhone.room);

    // The phone held level: nothing under the centre of the view yet.
    await page.click('#start-ar');
    await until('the session started and the game scanning', () =>
        Module.toppleyard.xr.session && Module.toppleyard.frameSource === Module.toppleyard.xr.session &&
        Module.toppleyard.state().panels.scanning === true);
    let s = await state();
    assert.equal(s.panels.placeScene, false);
    const framesAtStart = await page.evaluate(() => Module.toppleyard.frames);

    // The phone looks down at the floor ahead: found, and the board can be set down.
    await page.evaluate(() => window.emulatedPhone.hold(0, 1.4, 0.5, 50));
    await until('the floor found', shown, 'placeScene');
    // The board follows the centre of the view until it is set down.
    await gameSeconds(0.5);
    await press('placeScene/placeSceneBtn');
    await until('the board placed', shown, 'topBar');
    s = await state();
    // On the floor (height 0), where the centre of the view meets it: 1.4 m down at 50
    // degrees is 1.17 m ahead of the phone, which stands 0.5 m behind the room's origin.
    assert.ok(Math.abs(s.scene.position[1]) < 0.02, `board height ${s.scene.position[1]}`);
    assert.ok(Math.abs(s.scene.position[0]) < 0.05, `board x ${s.scene.position[0]}`);
    assert.ok(Math.abs(s.scene.position[2] - (1.4 / Math.tan((50 * Math.PI) / 180) - 0.5)) < 0.05,
              `board z ${s.scene.position[2]}`);

    // A straight run, knocked down.
    await press('addDominoBtn/open');
    await press('segments/STRAIGHT');
    await press('tool/confirm');
    await until('the run built', () => Module.toppleyard.state().board.dominoes === 11);
    // The new dominoes settle on the floor before the first is knocked.
    await gameSeconds(1.5);
    await press('tool/done');
    await press('playbtn/play');
    await until('the chain knocked down', () => Module.toppleyard.state().board.toppled === 11, undefined, 120000);
    const framesInAr = (await page.evaluate(() => Module.toppleyard.frames)) - framesAtStart;
    assert.ok(framesInAr > 30, `frames drawn in AR: ${framesInAr}`);
    if (process.env.AR_SCREENSHOT) await page.screenshot({path: process.env.AR_SCREENSHOT});

    // Leaving AR: the simulated room again, with the track from the autosave.
    await page.evaluate(() => Module.toppleyard.xr.session.end());
    await until('back in the simulated room', () =>
        Module.toppleyard.frameSource === window && !Module.toppleyard.xr.session &&
        /showing a simulated room/.test(Module.toppleyard.notice.textContent) &&
        Module.toppleyard.state().board.dominoes === 11);
    assert.deepEqual(errors, []);
}
