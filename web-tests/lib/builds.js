// The two builds of the command line the tests run side by side: the desktop's
// (TOPPLEYARD_DESKTOP, or build/debug or build/release) and the node build of the web's.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const kRepo = path.join(__dirname, '..', '..');
const kNode = path.join(kRepo, 'build', 'web', 'toppleyard-node.js');

function desktopProgram() {
    if (process.env.TOPPLEYARD_DESKTOP) return process.env.TOPPLEYARD_DESKTOP;
    for (const preset of ['debug', 'release']) {
        const candidate = path.join(kRepo, 'build', preset, 'toppleyard');
        if (fs.existsSync(candidate)) return candidate;
    }
    throw new Error('no desktop build: make build-release or build-debug first');
}

// Each build as the program and the arguments that come before the command's own.
const kBuilds = {
    desktop: [desktopProgram()],
    wasm: [process.execPath, '--no-experimental-fetch', kNode],
};

module.exports = {kBuilds, kNode, kRepo};
