// Frame time of the page in headless Chromium on a track: the page is shown as a
// phone of 412 x 915 CSS pixels at 2.625 device pixels each (the game's screen is the
// canvas's 1081 x 2401 device pixels), the track is put in its data folder as TRACK_NAME.scene, the scenario
// script (which opens it and aims the phone) runs, and then the browser's own frames
// are timed. Prints one JSON object: the game screen, the frames timed, the mean and
// median time between animation frames, and the mean and median time spent inside the
// game's frame call (the rest is the browser drawing, on SwiftShader here).
//
//   node web-tests/frame-time.js TRACK.scene SCRIPT.txt [--frames N] [--site DIR]
'use strict';

const fs = require('fs');
const path = require('path');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

function parseArgs(argv) {
    const options = {frames: 120, site: path.join(__dirname, '..', 'build', 'web'), files: []};
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--frames') options.frames = Number(argv[++i]);
        else if (argv[i] === '--site') options.site = argv[++i];
        else options.files.push(argv[i]);
    }
    if (options.files.length !== 2) throw new Error('usage: frame-time.js TRACK.scene SCRIPT.txt [--frames N]');
    return options;
}

const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
    const options = parseArgs(process.argv.slice(2));
    const [track, script] = options.files;
    const site = await serve(options.site);
    const profile = makeProfile();
    const browser = await launch(profile);
    try {
        const game = await GamePage.open(browser, {width: 412, height: 915, deviceScaleFactor: 2.625,
                                                   isMobile: true, hasTouch: true});
        await game.load(site.url);
        await game.peek(`Module.FS.writeFile('/data/${path.basename(track)}',
                                             ${JSON.stringify(fs.readFileSync(track, 'utf8'))})`);
        await game.run(fs.readFileSync(script, 'utf8'));
        const timed = await game.peek(`new Promise((resolve) => {
            const frame = Module._toppleyard_frame;
            const calls = [], starts = [];
            Module._toppleyard_frame = (time) => {
                const begin = performance.now();
                const result = frame(time);
                calls.push(performance.now() - begin);
                starts.push(time);
                if (starts.length === ${options.frames} + 1) {
                    Module._toppleyard_frame = frame;
                    resolve({calls: calls.slice(1), starts});
                }
                return result;
            };
        })`);
        const gaps = timed.starts.slice(1).map((t, i) => t - timed.starts[i]);
        const state = await game.state();
        console.log(JSON.stringify({
            screen: await game.peek('Module.canvas.width + "x" + Module.canvas.height'),
            dominoes: state.board.objects,
            frames: gaps.length,
            frameMsMean: +mean(gaps).toFixed(1),
            frameMsMedian: +median(gaps).toFixed(1),
            gameCallMsMean: +mean(timed.calls).toFixed(1),
            gameCallMsMedian: +median(timed.calls).toFixed(1),
        }));
    } finally {
        await browser.close();
        removeProfile(profile);
        await site.close();
    }
}

main().catch((error) => {
    console.error(`frame-time: ${error.message}`);
    process.exit(1);
});
