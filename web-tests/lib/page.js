// The game's page in a browser tab, looked at without touching it: every read goes
// through DevTools' Runtime.evaluate with no user gesture, because puppeteer's own
// evaluate counts as one and would start the page's sound by itself.
'use strict';

// A phone-sized touch screen. At one device pixel per CSS pixel the game draws a
// 412 x 915 screen (the canvas's pixels), a sixth of what a phone's 1071 x 2378 costs
// SwiftShader.
const kPhone = {width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true};

// A phone as a player holds it: 412 x 915 CSS pixels at 2.6 device pixels each, upright
// or turned, and touch alone (GamePage.openPhone blocks every mouse event).
const kRealPhone = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true};
const kRealPhoneLandscape = {width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true,
                             isLandscape: true};

// Runs in the page before its own scripts: mouse events never reach it, as on a phone,
// where a flow that needs a mouse does not work. (What a tap makes of them afterwards,
// the compatibility clicks, are mouse events too and go the same way.) Events the page's own
// script makes (an anchor's click() that starts a download) come from no mouse and pass.
// Counts what was held back in window.mouseEventsBlocked.
const kBlockMouse = `(() => {
    window.mouseEventsBlocked = 0;
    for (const type of ['mousedown', 'mouseup', 'mousemove', 'click', 'dblclick', 'contextmenu', 'wheel']) {
        window.addEventListener(type, (event) => {
            if (!event.isTrusted) return;
            window.mouseEventsBlocked++;
            event.stopImmediatePropagation();
            event.preventDefault();
        }, {capture: true});
    }
    for (const type of ['pointerdown', 'pointerup', 'pointermove']) {
        window.addEventListener(type, (event) => {
            if (event.pointerType !== 'mouse') return;
            window.mouseEventsBlocked++;
            event.stopImmediatePropagation();
            event.preventDefault();
        }, {capture: true});
    }
})()`;

// A function, as text for the page, that reads the data folder in memory: {name: content}.
const kReadFolder = `() => {
    const files = {};
    for (const name of Module.FS.readdir('/data')) {
        if (name === '.' || name === '..') continue;
        files[name] = Module.FS.readFile('/data/' + name, {encoding: 'utf8'});
    }
    return files;
}`;

class GamePage {
    // Opens a tab of `browser` shown as a phone of `viewport` would show it.
    static async open(browser, viewport = kPhone) {
        const tab = await browser.newPage();
        await tab.setViewport(viewport);
        const game = new GamePage(tab, await tab.createCDPSession());
        tab.on('console', (message) => game.console.push(message.text()));
        tab.on('pageerror', (error) => game.console.push(`page error: ${error.message}`));
        return game;
    }

    // A tab of `browser` as a phone shows the page (kRealPhone, or kRealPhoneLandscape
    // turned), that takes touches alone: mouse events are held back before the page sees
    // them.
    static async openPhone(browser, viewport = kRealPhone) {
        const game = await GamePage.open(browser, viewport);
        await game.tab.evaluateOnNewDocument(kBlockMouse);
        return game;
    }

    constructor(tab, devtools) {
        this.tab = tab;
        this.devtools = devtools;
        this.console = [];
    }

    // The value of a JavaScript expression in the page (promises awaited).
    async peek(expression) {
        const {result, exceptionDetails} = await this.devtools.send('Runtime.evaluate', {
            expression,
            returnByValue: true,
            awaitPromise: true,
            userGesture: false,
        });
        if (exceptionDetails) {
            const what = exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text;
            throw new Error(`${expression}: ${what}`);
        }
        return result.value;
    }

    // Polls until the expression is truthy and returns its value; fails after `seconds`
    // with the expression, its last value and the page's recent console lines.
    async until(expression, seconds = 60) {
        const deadline = Date.now() + seconds * 1000;
        let last;
        for (;;) {
            try {
                last = await this.peek(expression);
                if (last) return last;
            } catch (error) {
                last = error.message;
            }
            if (Date.now() > deadline) {
                throw new Error(`after ${seconds} s still not ${expression} (${JSON.stringify(last)}); ` +
                                `console:\n${this.console.slice(-20).join('\n')}`);
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }

    // Loads the page and waits until the game has drawn `frames` frames.
    async load(url, frames = 3) {
        await this.tab.goto(url);
        await this.until(`Module.toppleyard && Module.toppleyard.frames >= ${frames}`);
    }

    async reload(frames = 3) {
        await this.tab.reload();
        await this.until(`Module.toppleyard && Module.toppleyard.frames >= ${frames}`);
    }

    state() {
        return this.peek('Module.toppleyard.state()');
    }

    // Runs scenario script text in the page; fails with the script's own message.
    async run(script) {
        const result = await this.peek(`Module.toppleyard.run(${JSON.stringify(script)})`);
        if (!result.ok) throw new Error(`line ${result.line} of the script: ${result.message}`);
        return result.output;
    }

    // Waits until every file written so far is in IndexedDB.
    async stored() {
        const error = await this.peek('Module.toppleyard.storage.whenStored()');
        if (error) throw new Error(`the data folder was not stored: ${error}`);
    }

    // The data folder as the page has it in memory: {name: content}.
    files() {
        return this.peek(`(${kReadFolder})()`);
    }

    // Runs scenario script text and, in the same turn of the page's script (before a store
    // of what it wrote can begin), reads the data folder and the state dump:
    // {files, state}. Fails with the script's own message.
    async runThenLook(script) {
        const seen = await this.peek(`(() => {
            const result = Module.toppleyard.run(${JSON.stringify(script)});
            return {result, files: (${kReadFolder})(), state: Module.toppleyard.state()};
        })()`);
        if (!seen.result.ok) throw new Error(`line ${seen.result.line} of the script: ${seen.result.message}`);
        return {files: seen.files, state: seen.state};
    }

    // What IndexedDB holds for the data folder: {path: content} of its files ({} when
    // there is no database yet; none is made).
    storedFiles() {
        return this.peek(`new Promise((resolve, reject) => {
            const request = indexedDB.open('/data');
            request.onerror = () => reject(request.error);
            request.onupgradeneeded = () => request.transaction.abort();
            request.onsuccess = () => {
                const db = request.result;
                if (!db.objectStoreNames.contains('FILE_DATA')) {
                    db.close();
                    return resolve({});
                }
                const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
                const files = {};
                const cursor = store.openCursor();
                cursor.onerror = () => reject(cursor.error);
                cursor.onsuccess = () => {
                    const at = cursor.result;
                    if (!at) {
                        db.close();
                        return resolve(files);
                    }
                    if (at.value.contents) files[at.key] = new TextDecoder().decode(at.value.contents);
                    at.continue();
                };
            };
        }).catch((error) => error && error.name === 'AbortError' ? {} : Promise.reject(error))`);
    }

    // A finger's tap at the middle of a control, where the page shows it. A control that a
    // scrolling list shows only in part is first dragged into view, as a player would.
    async tap(path) {
        const box = await this.reveal(path);
        if (!box.interactable) throw new Error(`${path} cannot be tapped now`);
        await this.tab.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        return box;
    }

    // Drags the list that holds the control until all of it shows; the control where it
    // is then. A control in no scrolling list is left as it is.
    async reveal(path) {
        const parts = path.split('/');
        // control() takes a path of names on the way down; controls() gives the whole path.
        const isIt = (c) => c.path === path ||
            (c.path.startsWith(`${parts[0]}/`) && c.path.endsWith(`/${parts[parts.length - 1]}`));
        for (let drags = 0; ; ++drags) {
            const box = await this.peek(`Module.toppleyard.control(${JSON.stringify(path)})`);
            if (!box) throw new Error(`no control ${path}`);
            const reachable = await this.peek('Module.toppleyard.controls()');
            const listed = reachable.find(isIt);
            if (listed && (!listed.scrolls || listed.shown.height >= listed.height - 0.5)) return box;
            // Out of sight altogether: the nearest control of its panel that a list shows
            // at least half of takes the finger.
            const near = listed && listed.shown.height >= 8 ? listed :
                reachable.filter((c) => c.scrolls && c.path.startsWith(`${parts[0]}/`) &&
                                        c.shown.height >= c.height / 2)
                    .sort((a, b) => Math.abs(a.y - box.y) - Math.abs(b.y - box.y))[0];
            if (!box.visible || !near) return box;
            if (drags === 8) throw new Error(`${path} does not scroll into view`);
            // Up when its foot is cut off or it lies below, down otherwise; by what is
            // missing (and a margin), or two rows' height at most when out of sight.
            const anchor = near.shown;
            const missing = listed ? listed.height - listed.shown.height + 8
                                   : Math.min(Math.abs(box.y - anchor.y), 2 * anchor.height);
            const down = listed ? listed.shown.y > listed.y + 0.5 : box.y < anchor.y;
            const by = down ? missing : -missing;
            const x = anchor.x + anchor.width / 2;
            const y = anchor.y + anchor.height / 2;
            const touch = await this.tab.touchscreen.touchStart(x, y);
            for (let step = 1; step <= 8; ++step) await touch.move(x, y + (by * step) / 8);
            await touch.end();
            const frames = await this.peek('Module.toppleyard.frames');
            await this.until(`Module.toppleyard.frames > ${frames + 2}`);
        }
    }

    // A mouse click at the middle of a control.
    async click(path) {
        const box = await this.peek(`Module.toppleyard.control(${JSON.stringify(path)})`);
        if (!box) throw new Error(`no control ${path}`);
        await this.tab.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        return box;
    }

    close() {
        return this.tab.close();
    }
}

module.exports = {GamePage, kPhone, kRealPhone, kRealPhoneLandscape};
