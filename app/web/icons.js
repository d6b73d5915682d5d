// The web app's icons, drawn here: a row of six dominoes in the game's palette toppling
// to the right on the page's dark floor, as PNG files (8-bit RGBA). Used by site.js.
//
//   drawIcon(size, {maskable})  a PNG Buffer of size x size pixels. Plain: a rounded
//                               square on a clear ground. Maskable: the ground fills the
//                               square and the dominoes keep inside the middle 80 %
//                               circle, which every launcher's mask leaves whole.
'use strict';

const zlib = require('zlib');

// The page's background and the line under the game (app/web/index.html).
const kGround = [0x10, 0x12, 0x16];
const kFloor = [0x26, 0x2a, 0x33];
// The first colours of the game's palette (scene/Scene.cpp): red, orange, yellow, green,
// sky, violet.
const kDominoes = [
    [0.9, 0.22, 0.21],
    [0.96, 0.42, 0.16],
    [0.99, 0.85, 0.21],
    [0.26, 0.7, 0.35],
    [0.16, 0.6, 0.88],
    [0.67, 0.28, 0.74],
].map((rgb) => rgb.map((c) => Math.round(c * 255)));

// The row, in a unit square (x right, y down): each domino a box kWidth x kHeight on
// the floor at kFloorY, its right foot at kFeet[i], tipped to the right about that foot;
// the last has just been struck and each one before it rests on the next.
const kFloorY = 0.68;
const kWidth = 0.06;
const kHeight = 0.34;
const kSpacing = 0.115;
const kFeet = [0, 1, 2, 3, 4, 5].map((i) => 0.21 + kSpacing * i);

// The corner of a domino tipped by `angle` (radians) at (u, v) of its own frame: u from
// the right foot leftwards (negative), v up from the floor.
function corner(i, angle, u, v) {
    return [kFeet[i] + u * Math.cos(angle) + v * Math.sin(angle), kFloorY + u * Math.sin(angle) - v * Math.cos(angle)];
}

// Is (x, y) inside domino i tipped by `angle`?
function inside(i, angle, x, y) {
    const dx = x - kFeet[i];
    const dy = kFloorY - y;
    const u = dx * Math.cos(angle) - dy * Math.sin(angle);
    const v = dx * Math.sin(angle) + dy * Math.cos(angle);
    return u <= 0 && u >= -kWidth && v >= 0 && v <= kHeight;
}

// Each tilt from the next: the largest at which the top right corner stays clear of the
// next domino.
const kTilts = (() => {
    const tilts = new Array(kFeet.length).fill(0);
    tilts[tilts.length - 1] = (7 * Math.PI) / 180;
    for (let i = tilts.length - 2; i >= 0; --i) {
        let angle = 0;
        while (angle < Math.PI / 2 && !inside(i + 1, tilts[i + 1], ...corner(i, angle + 0.002, 0, kHeight))) {
            angle += 0.002;
        }
        tilts[i] = angle;
    }
    return tilts;
})();

function dominoTest(i) {
    return (x, y) => inside(i, kTilts[i], x, y);
}

const kTests = kDominoes.map((_, i) => dominoTest(i));

// The colour at (x, y) of the unit square, or null outside the icon's shape.
function shade(x, y, maskable) {
    if (!maskable) {
        // A rounded square, corners of radius 0.2.
        const r = 0.2;
        const cx = Math.min(Math.max(x, r), 1 - r);
        const cy = Math.min(Math.max(y, r), 1 - r);
        if ((x - cx) ** 2 + (y - cy) ** 2 > r * r) return null;
    }
    // The maskable icon's content keeps to the middle 80 %.
    const scale = maskable ? 0.8 : 0.94;
    const u = 0.5 + (x - 0.5) / scale;
    const v = 0.5 + (y - 0.5) / scale;
    // Where two meet, the one further along the row is in front.
    for (let i = kTests.length - 1; i >= 0; --i) {
        if (kTests[i](u, v)) return kDominoes[i];
    }
    if (v >= kFloorY) return kFloor;
    return kGround;
}

// Each pixel is the mean of 4 x 4 samples, so the edges are smooth.
function pixels(size, maskable) {
    const kSamples = 4;
    const out = Buffer.alloc(size * size * 4);
    for (let py = 0; py < size; ++py) {
        for (let px = 0; px < size; ++px) {
            let r = 0;
            let g = 0;
            let b = 0;
            let a = 0;
            for (let sy = 0; sy < kSamples; ++sy) {
                for (let sx = 0; sx < kSamples; ++sx) {
                    const colour = shade((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size,
                                         maskable);
                    if (!colour) continue;
                    r += colour[0];
                    g += colour[1];
                    b += colour[2];
                    ++a;
                }
            }
            const at = (py * size + px) * 4;
            if (a > 0) {
                out[at] = Math.round(r / a);
                out[at + 1] = Math.round(g / a);
                out[at + 2] = Math.round(b / a);
            }
            out[at + 3] = Math.round((a * 255) / (kSamples * kSamples));
        }
    }
    return out;
}

const kCrcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) c = kCrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

function encodePng(size, rgba) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    // Each row starts with its filter type: 0, none.
    const rows = Buffer.alloc(size * (size * 4 + 1));
    for (let y = 0; y < size; ++y) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(rows, {level: 9})),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

function drawIcon(size, {maskable = false} = {}) {
    return encodePng(size, pixels(size, maskable));
}

module.exports = {drawIcon};
