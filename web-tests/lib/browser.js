// Headless Chromium for the page tests, driven by puppeteer-core: the browser
// installed on the machine ($CHROMIUM, else chromium on the PATH), never one
// downloaded. WebGL runs on SwiftShader; autoplay keeps Chrome's default rule, so
// sound starts only after a user's gesture.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch (missing) {
                // next
            }
        }
    }
    throw new Error('no chromium on the PATH; set CHROMIUM or run scripts/install-deps --web');
}

// A fresh profile folder; remove it with removeProfile.
function makeProfile() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'toppleyard-web-'));
}

function removeProfile(profile) {
    fs.rmSync(profile, {recursive: true, force: true});
}

// Starts the browser on `profile` (a user data folder that outlives the browser, so a
// second launch on it sees what the first stored). Only these flags: puppeteer's own
// would mute the sound and switch off parts of the browser the page relies on.
function launch(profile) {
    const args = [
        '--headless=new',
        '--use-angle=swiftshader',
        '--enable-unsafe-swiftshader',
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        // Chrome's own rule, said out loud: sound starts after the user's gesture.
        // ("user-gesture-required" would hold Web Audio back only in cross-origin frames.)
        '--autoplay-policy=document-user-activation-required',
        `--user-data-dir=${profile}`,
    ];
    // Chromium refuses to run as root inside its own sandbox.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    return puppeteer.launch({
        executablePath: findChromium(),
        headless: true,
        args,
        ignoreDefaultArgs: true,
        defaultViewport: null,
        protocolTimeout: 120000,
    });
}

// Ends the browser as a crash or a power cut would: SIGKILL to its whole process group
// (puppeteer starts it as the group's leader), at once, with no chance to finish anything.
// Resolves once the browser's own process has gone.
async function kill(browser) {
    const child = browser.process();
    if (!child || child.exitCode !== null || child.signalCode !== null) return;
    const gone = new Promise((resolve) => child.once('exit', resolve));
    try {
        process.kill(-child.pid, 'SIGKILL');
    } catch (error) {
        child.kill('SIGKILL');
    }
    await gone;
}

module.exports = {findChromium, kill, launch, makeProfile, removeProfile};
