// Makes the web folder an installable web app that starts offline, once emcc has written
// the page's program into it (toppleyard.js, toppleyard.wasm and, when the page has
// one, toppleyard.data). The build runs it after every link (CMakeLists.txt):
//
//   node app/web/site.js SITE WEB
//
// SITE is the folder a static server serves (build/web), WEB the page's sources
// (app/web). It writes into SITE:
//   NAME.gz              each program file compressed (gzip -9); the page's loader takes
//                        these where the browser can inflate them (DecompressionStream),
//                        so a server that compresses nothing still sends a third
//   icon-192.png, icon-512.png, icon-maskable-512.png   drawn by icons.js
//   manifest.webmanifest, loader.js                      copied
//   index.html           WEB/index.html with the files the loader fetches and their
//                        sizes in place of @DOWNLOADS@ (the progress line's total)
//   sw.js                WEB/sw.js with the site's version and every file it caches
//                        (with its SHA-256) in place of @VERSION@ and @FILES@
// The version is a hash of every file the service worker caches and of the worker's
// own text: any change to any of them names a new cache, which replaces the old whole.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const {drawIcon} = require('./icons.js');

// What emcc writes, in the order the loader fetches it; the data file only when the
// page packs files.
const kProgram = ['toppleyard.js', 'toppleyard.wasm', 'toppleyard.data'];
const kRequired = new Set(['toppleyard.js', 'toppleyard.wasm']);

const kIcons = [
    {name: 'icon-192.png', size: 192, maskable: false},
    {name: 'icon-512.png', size: 512, maskable: false},
    {name: 'icon-maskable-512.png', size: 512, maskable: true},
];

function fail(message) {
    console.error(`site.js: ${message}`);
    process.exit(1);
}

// Writes the file only when its content changes, so that a rebuild that changes nothing
// leaves the folder as it was.
function put(file, bytes) {
    try {
        if (fs.readFileSync(file).equals(bytes)) return;
    } catch (missing) {
        // a new file
    }
    fs.writeFileSync(file, bytes);
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest();

function main(argv) {
    if (argv.length !== 2) fail('usage: node site.js SITE WEB');
    const [site, web] = argv.map((folder) => path.resolve(folder));
    const read = (folder, name) => fs.readFileSync(path.join(folder, name));

    // The program, and each file compressed. gzip's header carries no time or name here,
    // so the same input gives the same bytes.
    const downloads = [];
    for (const name of kProgram) {
        if (!fs.existsSync(path.join(site, name))) {
            if (kRequired.has(name)) fail(`no ${name} in ${site}: link the page first`);
            fs.rmSync(path.join(site, `${name}.gz`), {force: true});
            continue;
        }
        const bytes = read(site, name);
        const packed = zlib.gzipSync(bytes, {level: 9});
        put(path.join(site, `${name}.gz`), packed);
        downloads.push({name, bytes: bytes.length, gzip: packed.length});
    }

    for (const icon of kIcons) put(path.join(site, icon.name), drawIcon(icon.size, {maskable: icon.maskable}));

    const manifest = read(web, 'manifest.webmanifest');
    try {
        JSON.parse(manifest.toString('utf8'));
    } catch (error) {
        fail(`manifest.webmanifest is not JSON: ${error.message}`);
    }
    put(path.join(site, 'manifest.webmanifest'), manifest);
    put(path.join(site, 'loader.js'), read(web, 'loader.js'));

    const page = read(web, 'index.html').toString('utf8');
    if (!page.includes('@DOWNLOADS@')) fail('index.html has no @DOWNLOADS@ for the loader');
    // Inside a <script> element: nothing in it may read as a closing tag.
    const listed = JSON.stringify(downloads).replace(/</g, '\\u003c');
    put(path.join(site, 'index.html'), Buffer.from(page.replace('@DOWNLOADS@', listed), 'utf8'));

    // Every file the page needs to start, each program file in both forms (the worker
    // caches the one its browser's loader takes).
    const cached = ['index.html', 'loader.js', 'manifest.webmanifest', ...kIcons.map((icon) => icon.name)];
    const files = cached.map((name) => ({url: name}));
    for (const {name} of downloads) {
        files.push({url: name, form: 'plain'});
        files.push({url: `${name}.gz`, form: 'gzip'});
    }
    const version = crypto.createHash('sha256');
    for (const file of files) {
        const digest = sha256(read(site, file.url));
        file.integrity = `sha256-${digest.toString('base64')}`;
        version.update(`${file.url}\n`).update(digest);
    }
    const worker = read(web, 'sw.js').toString('utf8');
    if (!worker.includes('@VERSION@') || !worker.includes('@FILES@')) fail('sw.js has no @VERSION@ or @FILES@');
    version.update(worker);
    const name = version.digest('hex').slice(0, 16);
    put(path.join(site, 'sw.js'),
        Buffer.from(worker.replace('@VERSION@', JSON.stringify(name)).replace('@FILES@', JSON.stringify(files)),
                    'utf8'));
    console.log(`site.js: version ${name}, ${files.length} files cached`);
}

main(process.argv.slice(2));
