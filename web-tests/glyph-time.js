// What drawing characters costs the page in headless Chromium, shown as a phone (412 x 915
// CSS pixels at 2.6 device pixels each): the common Latin glyphs the atlas draws at start
// (how many, how long in all), one glyph drawn by the browser's canvas and copied into the
// atlas (median of the Japanese and emoji ones), and the game's frame call on frames that
// draw new glyphs (ten new Japanese characters typed into the save field) against frames
// that draw none. With --throttle N the CPU runs N times slower (DevTools' throttling), as a
// phone's would. Prints one JSON object.
//
//   node web-tests/glyph-time.js [--throttle N] [--site DIR]
'use strict';

const path = require('path');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
    const options = {throttle: 1, site: path.join(__dirname, '..', 'build', 'web')};
    const argv = process.argv.slice(2);
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--throttle') options.throttle = Number(argv[++i]);
        else if (argv[i] === '--site') options.site = argv[++i];
        else throw new Error('usage: glyph-time.js [--throttle N] [--site DIR]');
    }
    const site = await serve(options.site);
    const profile = makeProfile();
    const browser = await launch(profile);
    try {
        const game = await GamePage.openPhone(browser, kRealPhone);
        if (options.throttle > 1) await game.devtools.send('Emulation.setCPUThrottlingRate', {rate: options.throttle});
        await game.load(site.url);
        const common = await game.peek('Module.toppleyard.glyphs.drawn.map((g) => g.ms)');
        await game.run('camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 10\n' +
                       'press placeScene/placeSceneBtn\nwait 1\npress topBar/saveBtn\nframes 2');
        // Ten new characters at a time, each batch typed between two frames.
        const batches = ['一二三四五六七八九十', '春夏秋冬東西南北左右', '😀😁😂🤣😃😄😅😆😉😊'];
        const timed = await game.peek(`new Promise((resolve) => {
            const frame = Module._toppleyard_frame;
            const batches = ${JSON.stringify(batches)};
            const quiet = [], typed = [];
            let n = 0;
            Module._toppleyard_frame = (time) => {
                const next = n++ % 8 === 4 ? batches.shift() : null;
                if (next) Module.toppleyard.run('type "saveDialog/saveInput" ' + next);
                const begin = performance.now();
                const result = frame(time);
                (next ? typed : quiet).push(performance.now() - begin);
                if (batches.length === 0 && n % 8 === 7) {
                    Module._toppleyard_frame = frame;
                    resolve({quiet, typed});
                }
                return result;
            };
        })`);
        const drawn = await game.peek('Module.toppleyard.glyphs.drawn');
        const later = drawn.slice(common.length);
        const ms = (filter) => later.filter(filter).map((g) => g.ms);
        const round = (v) => Math.round(v * 1000) / 1000;
        console.log(JSON.stringify({
            throttle: options.throttle,
            commonGlyphs: common.length,
            commonMs: round(common.reduce((a, b) => a + b, 0)),
            glyphMsMedian: {
                latin: round(median(common)),
                cjk: round(median(ms((g) => g.code >= 0x3000 && g.code < 0xA000))),
                emoji: round(median(ms((g) => g.colour))),
            },
            frameMsMedian: {noNewGlyph: round(median(timed.quiet)), tenNewGlyphs: round(median(timed.typed))},
            typedFrames: timed.typed.map(round),
        }));
    } finally {
        await browser.close();
        removeProfile(profile);
        site.close();
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
