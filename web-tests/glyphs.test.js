// Every character a player types is drawn in the page (build/web, from `make web`), on a
// phone held upright and touched alone: a name of Japanese characters and an emoji in
// the save field is drawn by the browser's own text rendering into the game's glyph
// atlas (app/web/page/glyphs.js), as glyphs with ink of the width such characters have,
// the emoji in its own colours, and not as the row of "?" it used to be.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {launch, makeProfile, removeProfile} = require('./lib/browser.js');
const {GamePage, kRealPhone} = require('./lib/page.js');
const {serve} = require('./lib/server.js');

const kSite = path.join(__dirname, '..', 'build', 'web');
const kName = '名前😀';
const kQuestions = '???';

// Where a picture of the (light) input field has ink: the columns that hold dark pixels
// (the text's colour) or coloured ones (an emoji's), first to last, and how many of each.
async function ink(game, png) {
    return game.peek(`(async () => {
        const bytes = Uint8Array.from(atob(${JSON.stringify(png.toString('base64'))}), (c) => c.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const {data} = context.getImageData(0, 0, image.width, image.height);
        let first = -1, last = -1, dark = 0, coloured = 0;
        for (let y = 0; y < image.height; ++y) {
            for (let x = 0; x < image.width; ++x) {
                const i = (y * image.width + x) * 4;
                const r = data[i], g = data[i + 1], b = data[i + 2];
                const luma = 0.299 * r + 0.587 * g + 0.114 * b;
                const isDark = luma < 120;
                const isColour = Math.max(r, g, b) - Math.min(r, g, b) > 90 && luma > 90;
                if (!isDark && !isColour) continue;
                if (isDark) dark++;
                if (isColour) coloured++;
                if (first < 0 || x < first) first = x;
                if (x > last) last = x;
            }
        }
        return {width: last - first + 1, dark, coloured, pixels: image.width};
    })()`);
}

describe('characters in the page', () => {
    let site;
    before(async () => {
        site = await serve(kSite);
    });
    after(() => site && site.close());

    test('a name of Japanese characters and an emoji is drawn in the save field', async (t) => {
        const profile = makeProfile();
        const browser = await launch(profile);
        t.after(async () => {
            await browser.close();
            removeProfile(profile);
        });
        const game = await GamePage.openPhone(browser, kRealPhone);
        await game.load(site.url, 3);
        await game.run('camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 10\nwait 0.5');
        await game.until('Module.toppleyard.control("placeScene/placeSceneBtn").interactable', 20);
        await game.tap('placeScene/placeSceneBtn');
        await game.until('Module.toppleyard.state().panels.topBar', 20);

        // The field with the text typed into it, as the page shows it after a few frames.
        const shoot = async (text) => {
            await game.until(`Module.toppleyard.control('topBar/saveBtn').interactable`, 20);
            await game.tap('topBar/saveBtn');
            await game.until('Module.toppleyard.state().panels.saveDialog', 10);
            await game.run(`type "saveDialog/saveInput" ${text}\nexpect board.dominoes == 1`);
            const frames = await game.peek('Module.toppleyard.frames');
            await game.until(`Module.toppleyard.frames > ${frames + 4}`, 30);
            // Inside the field's rounded ends and its border: the text alone.
            const box = await game.peek(`Module.toppleyard.control('saveDialog/saveInput')`);
            const inset = box.height * 0.15;
            const clip = {x: box.x + inset, y: box.y + box.height * 0.2, width: box.width - 2 * inset,
                          height: box.height * 0.6};
            const shot = await game.tab.screenshot({clip});
            const seen = await ink(game, shot);
            await game.tap('saveDialog/cancelBtn');
            await game.until('!Module.toppleyard.state().panels.saveDialog', 10);
            return seen;
        };
        const questions = await shoot(kQuestions);
        const name = await shoot(kName);

        await t.test('the browser drew each character with ink, the emoji in colour', async () => {
            const drawn = await game.peek('Module.toppleyard.glyphs.drawn');
            const of = (text) => drawn.find((g) => g.code === text.codePointAt(0) && !g.bold);
            const question = of('?');
            assert.ok(question && question.ink > 0, 'the question mark is among the common glyphs');
            for (const c of ['名', '前', '😀']) {
                const glyph = of(c);
                assert.ok(glyph, `${c} was drawn`);
                assert.ok(glyph.ink > question.ink, `${c} has more ink than "?": ${JSON.stringify(glyph)}`);
                // A CJK character or an emoji is about an em wide; a question mark half that.
                assert.ok(glyph.advance > question.advance * 1.6,
                          `${c} is as wide as such a character: ${JSON.stringify(glyph)} against "?" ${
                              JSON.stringify(question)}`);
            }
            assert.equal(of('😀').colour, true, 'the emoji keeps its colours');
            assert.equal(of('名').colour, false, 'a letter takes the colour of the text');
        });

        await t.test('the field shows them: wider than "???", dark strokes and the emoji\'s colour', async () => {
            assert.ok(questions.dark > 0 && questions.coloured === 0, `"???" as drawn: ${JSON.stringify(questions)}`);
            assert.ok(name.width > questions.width * 1.6, `${JSON.stringify(name)} against ${JSON.stringify(questions)}`);
            assert.ok(name.dark > questions.dark, `${JSON.stringify(name)} against ${JSON.stringify(questions)}`);
            assert.ok(name.coloured > 50, `the emoji in colour: ${JSON.stringify(name)}`);
        });

        await t.test('the page downloads no fonts: it has no data file', async () => {
            const loaded = await game.peek(`performance.getEntriesByType('resource').map((e) => e.name)`);
            assert.deepEqual(loaded.filter((url) => /\.(data|ttf|otf|woff2?)$/.test(url)), []);
        });
    });
});
