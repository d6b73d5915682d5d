// The page's first start on a slow link: headless Chromium as a phone (412 x 915 at 2.6
// device pixels), a cold profile, the network held to KBITS kbit/s down (DevTools'
// Network.emulateNetworkConditions, 40 ms latency), the site served from DIR. Prints one
// JSON object: the link, the bytes that came over it for the page's files (encoded, as
// sent), the time from the page's start to its first frame, and how many progress
// lines the page showed before it.
//
//   node web-tests/load-time.js [--site DIR] [--kbits N]   (default build/web, 1500)
'use strict';

const path = require('path');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

// Every text the line under the game shows, with how many frames the game had drawn then.
const kWatchNotice = `(() => {
    window.noticeSeen = [];
    document.addEventListener('DOMContentLoaded', () => {
        const notice = document.getElementById('notice');
        const note = () => window.noticeSeen.push({
            text: notice.hidden ? '' : notice.textContent,
            frames: window.Module && Module.toppleyard ? Module.toppleyard.frames : 0,
        });
        note();
        new MutationObserver(note).observe(notice, {childList: true, characterData: true, subtree: true,
                                                    attributes: true});
    });
})()`;

async function main() {
    const options = {site: path.join(__dirname, '..', 'build', 'web'), kbits: 1500};
    const argv = process.argv.slice(2);
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--site') options.site = argv[++i];
        else if (argv[i] === '--kbits') options.kbits = Number(argv[++i]);
        else throw new Error('usage: load-time.js [--site DIR] [--kbits N]');
    }
    const site = await serve(options.site);
    const profile = makeProfile();
    const browser = await launch(profile);
    try {
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.tab.evaluateOnNewDocument(kWatchNotice);
        await game.devtools.send('Network.enable');
        await game.devtools.send('Network.emulateNetworkConditions', {
            offline: false,
            latency: 40,
            downloadThroughput: (options.kbits * 1000) / 8,
            uploadThroughput: (options.kbits * 1000) / 8,
        });
        const received = new Map();
        game.devtools.on('Network.responseReceived', ({requestId, response}) => {
            received.set(requestId, {url: response.url, bytes: 0});
        });
        // What came over the link: the sum of the chunks, or the total at the end when
        // the browser gives one (it does not for bodies read as streams).
        game.devtools.on('Network.dataReceived', ({requestId, encodedDataLength}) => {
            if (received.has(requestId)) received.get(requestId).bytes += encodedDataLength;
        });
        game.devtools.on('Network.loadingFinished', ({requestId, encodedDataLength}) => {
            const file = received.get(requestId);
            if (file) file.bytes = Math.max(file.bytes, encodedDataLength);
        });
        await game.load(site.url, 1);
        const firstFrameMs = await game.peek('Module.toppleyard.firstFrameMs');
        const seen = await game.peek('window.noticeSeen');
        const files = {};
        for (const {url, bytes} of received.values()) {
            const name = new URL(url).pathname.slice(1) || 'index.html';
            files[name] = bytes;
        }
        console.log(JSON.stringify({
            kbits: options.kbits,
            bytes: Object.values(files).reduce((a, b) => a + b, 0),
            files,
            firstFrameMs: Math.round(firstFrameMs),
            progressLines: seen.filter((entry) => entry.frames === 0 && /\d/.test(entry.text)).length,
            linesBeforeFirstFrame: [...new Set(seen.filter((entry) => entry.frames === 0).map((e) => e.text))]
                .slice(0, 3),
        }));
    } finally {
        await browser.close();
        removeProfile(profile);
        await site.close();
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
