#!/usr/bin/env node
// Loads a page in headless Chromium, driven over the DevTools pipe with no npm
// packages, and waits in real time until the page holds an element for every
// id given to --wait, and until the JavaScript expression given to --until is
// true (a number, a string or an object is printed as JSON). Prints the page's
// console and, per load, each element's text and the expression's value;
// --loads N loads the page N times in one browser profile (to see what a reload
// keeps), --screenshot FILE saves the last load as PNG, --window WxH sets the
// window's size in CSS pixels (800x600; headless Chromium keeps it at least 500
// wide), --phone WxH@SCALE shows the page as a phone's touch screen of that size
// in CSS pixels and device pixels per CSS pixel would (412x915@2.625).
//
//   node page-check.js URL [--wait result,idbfs] [--until EXPR] [--loads 2]
//                          [--screenshot F] [--window WxH] [--phone WxH@S] [--timeout S]
//
// Exits 0 when every load showed every element and the expression before the
// timeout.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function parsePhone(text) {
    const m = /^(\d+)x(\d+)(?:@([\d.]+))?$/.exec(text);
    if (!m) throw new Error(`--phone takes WxH@SCALE, not ${text}`);
    return {width: Number(m[1]), height: Number(m[2]), deviceScaleFactor: Number(m[3] || 1)};
}

function parseArgs(argv) {
    const options = {url: null, wait: [], until: null, loads: 1, screenshot: null, window: '800,600', timeout: 30};
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        if (arg === '--wait') options.wait = argv[++i].split(',');
        else if (arg === '--until') options.until = argv[++i];
        else if (arg === '--window') options.window = argv[++i].replace('x', ',');
        else if (arg === '--phone') options.phone = parsePhone(argv[++i]);
        else if (arg === '--loads') options.loads = Number(argv[++i]);
        else if (arg === '--screenshot') options.screenshot = argv[++i];
        else if (arg === '--timeout') options.timeout = Number(argv[++i]);
        else if (!options.url) options.url = arg;
        else throw new Error(`unexpected argument ${arg}`);
    }
    if (!options.url || (options.wait.length === 0 && !options.until))
        throw new Error('usage: page-check.js URL [--wait ID[,ID...]] [--until EXPRESSION]');
    return options;
}

// One DevTools connection: requests by id over fd 3, answers and events from
// fd 4, each message ended by a NUL byte.
class DevTools {
    constructor(browser) {
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        this.input = browser.stdio[3];
        let buffered = '';
        browser.once('exit', () => {
            for (const waiter of this.pending.values()) waiter.reject(new Error(`${waiter.method}: browser exited`));
            this.pending.clear();
        });
        browser.stdio[4].on('data', (chunk) => {
            buffered += chunk.toString('utf8');
            let end;
            while ((end = buffered.indexOf('\0')) >= 0) {
                this.dispatch(JSON.parse(buffered.slice(0, end)));
                buffered = buffered.slice(end + 1);
            }
        });
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const waiter = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
            else waiter.resolve(message.result);
            return;
        }
        for (const listener of this.listeners) listener(message);
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        this.input.write(JSON.stringify({id, method, params, sessionId}) + '\0');
        return new Promise((resolve, reject) => this.pending.set(id, {resolve, reject, method}));
    }

    on(listener) { this.listeners.push(listener); }
}

function printConsole(message) {
    if (message.method === 'Runtime.consoleAPICalled') {
        const text = message.params.args.map((arg) => arg.value !== undefined ? arg.value : arg.description).join(' ');
        console.log(`console.${message.params.type}: ${text}`);
    } else if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        console.log(`exception: ${details.exception ? details.exception.description : details.text}`);
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitForElements(devtools, sessionId, ids, until, deadline) {
    const expression = `(() => {
        const texts = {};
        for (const id of ${JSON.stringify(ids)}) {
            const element = document.getElementById(id);
            if (!element) return null;
            texts[id] = element.textContent;
        }
        ${until ? `try {
            const value = (${until});
            if (!value) return null;
            texts['--until'] = typeof value === 'boolean' ? 'true' : JSON.stringify(value);
        } catch (error) {
            return null;
        }` : ''}
        return texts;
    })()`;
    while (Date.now() < deadline) {
        const {result} = await devtools.send('Runtime.evaluate', {expression, returnByValue: true}, sessionId);
        if (result.value) return result.value;
        await sleep(100);
    }
    return null;
}

async function main() {
    const options = parseArgs(process.argv.slice(2));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'page-check-'));
    const flags = [
        '--headless', '--remote-debugging-pipe', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
        '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', `--window-size=${options.window}`, `--user-data-dir=${profile}`,
    ];
    // Chromium refuses to run as root inside its own sandbox.
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    const browser = spawn(process.env.CHROMIUM || 'chromium', [...flags, 'about:blank'],
                          {stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe']});
    const devtools = new DevTools(browser);
    devtools.on(printConsole);
    const watchdog = setTimeout(() => {
        console.error('page-check: the browser stopped answering');
        browser.kill('SIGKILL');
        process.exit(1);
    }, (options.timeout * options.loads + 30) * 1000);

    let ok = true;
    try {
        const {targetId} = await devtools.send('Target.createTarget', {url: 'about:blank'});
        const {sessionId} = await devtools.send('Target.attachToTarget', {targetId, flatten: true});
        await devtools.send('Runtime.enable', {}, sessionId);
        await devtools.send('Page.enable', {}, sessionId);
        if (options.phone) {
            await devtools.send('Emulation.setDeviceMetricsOverride', {...options.phone, mobile: true}, sessionId);
            await devtools.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5}, sessionId);
        }
        for (let load = 1; load <= options.loads && ok; ++load) {
            await devtools.send('Page.navigate', {url: options.url}, sessionId);
            const texts = await waitForElements(devtools, sessionId, options.wait, options.until,
                                                Date.now() + options.timeout * 1000);
            if (!texts) {
                const missing = [...options.wait.map((id) => `#${id}`), ...(options.until ? [options.until] : [])];
                console.log(`load ${load}: no ${missing.join(', ')} after ${options.timeout} s`);
                ok = false;
                break;
            }
            for (const id of options.wait) console.log(`load ${load} #${id}:\n${texts[id]}`);
            if (options.until) console.log(`load ${load} ${options.until}:\n${texts['--until']}`);
        }
        if (ok && options.screenshot) {
            const {data} = await devtools.send('Page.captureScreenshot', {format: 'png'}, sessionId);
            fs.writeFileSync(options.screenshot, Buffer.from(data, 'base64'));
        }
        await devtools.send('Browser.close').catch(() => {});
    } finally {
        const exited = new Promise((resolve) => browser.once('exit', resolve));
        if (browser.exitCode === null) {
            const timer = setTimeout(() => browser.kill('SIGKILL'), 5000);
            await exited;
            clearTimeout(timer);
        }
        fs.rmSync(profile, {recursive: true, force: true});
        clearTimeout(watchdog);
    }
    process.exitCode = ok ? 0 : 1;
}

main().catch((error) => {
    console.error(`page-check: ${error.message}`);
    process.exit(1);
});
