// The page's script, part: the characters of the interface, drawn by the browser. The
// game's glyph atlas (platform/text/GlyphSourceBrowser.cpp) asks for one character at a
// time; it is drawn in white with the browser's own text rendering on a canvas of this
// part's, so the phone's fonts and their fallbacks (CJK, colour emoji, every script the
// phone has) show what a player types, and no font has to be downloaded.
//
// Module.toppleyard.glyphs:
//   ascent(lineHeight)   where the baseline lies below a line's top
//   em(lineHeight)       the font size (its em) that fills such a line
//   draw(code, bold, variation, lineHeight, pixels, maxWidth, maxHeight, header)
//                        draws one character (followed by the variation selector, if not
//                        0) into the heap: RGBA rows at `pixels`, and at `header` six
//                        floats: width, height, left, top, advance, colour (1: an emoji's
//                        own colours). Sizes are pixels of a line lineHeight tall.
//   drawn                what has been drawn, for tests and measurements: {code, bold,
//                        width, height, advance, ink (pixels with any coverage), colour,
//                        ms (how long drawing it and copying it took)}
(function () {
    // The size at which the font's ascent and descent together fill a line, as the
    // desktop's fonts are sized.
    var kMeasure = 100;
    var canvas = null;
    var context = null;
    var sizes = {};

    var fontOf = function (bold, px) {
        return (bold ? 'bold ' : '') + px + 'px sans-serif';
    };

    var ready = function (width, height) {
        if (!canvas) {
            canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(width, height)
                                                            : document.createElement('canvas');
            canvas.width = width;
            canvas.height = height;
            context = canvas.getContext('2d', {willReadFrequently: true});
        } else if (canvas.width < width || canvas.height < height) {
            canvas.width = Math.max(canvas.width, width);
            canvas.height = Math.max(canvas.height, height);
        }
        return context;
    };

    // The em and the ascent for a line of lineHeight pixels, in the style.
    var sizeOf = function (bold, lineHeight) {
        var key = (bold ? 'b' : 'r') + lineHeight;
        if (sizes[key]) return sizes[key];
        var c = ready(8, 8);
        c.font = fontOf(bold, kMeasure);
        var m = c.measureText('Hg');
        var ascent = m.fontBoundingBoxAscent;
        var descent = m.fontBoundingBoxDescent;
        if (!(ascent > 0) || !(descent >= 0)) {
            // Without the font's box: its letters' ink, and a usual line gap.
            ascent = m.actualBoundingBoxAscent * 1.15;
            descent = m.actualBoundingBoxDescent * 1.6 + kMeasure * 0.05;
        }
        var em = (kMeasure * lineHeight) / (ascent + descent);
        sizes[key] = {em: em, ascent: (ascent * em) / kMeasure};
        return sizes[key];
    };

    toppleyard.glyphs = {
        drawn: [],

        ascent: function (lineHeight) {
            return sizeOf(false, lineHeight).ascent;
        },

        em: function (lineHeight) {
            return sizeOf(false, lineHeight).em;
        },

        draw: function (code, bold, variation, lineHeight, pixels, maxWidth, maxHeight, header) {
            var start = performance.now();
            var size = sizeOf(bold, lineHeight);
            var text = String.fromCodePoint(code) + (variation ? String.fromCodePoint(variation) : '');
            var c = ready(maxWidth, maxHeight);
            c.font = fontOf(bold, size.em);
            c.textBaseline = 'alphabetic';
            c.textAlign = 'left';
            var m = c.measureText(text);
            // The ink's box, a pixel more each way for the edges' antialiasing.
            var left = Math.floor(-m.actualBoundingBoxLeft) - 1;
            var right = Math.ceil(m.actualBoundingBoxRight) + 1;
            var top = Math.ceil(m.actualBoundingBoxAscent) + 1;
            var bottom = Math.ceil(m.actualBoundingBoxDescent) + 1;
            var width = Math.min(maxWidth, Math.max(0, right - left));
            var height = Math.min(maxHeight, Math.max(0, top + bottom));
            if (/^\s$/.test(text) || m.actualBoundingBoxRight - -m.actualBoundingBoxLeft <= 0) {
                width = 0;
                height = 0;
            }
            var ink = 0;
            var colour = false;
            if (width > 0 && height > 0) {
                c.clearRect(0, 0, width, height);
                c.fillStyle = '#fff';
                c.fillText(text, -left, top);
                var data = c.getImageData(0, 0, width, height).data;
                for (var i = 0; i < data.length; i += 4) {
                    if (data[i + 3] === 0) continue;
                    ink++;
                    // Text drawn white stays white at every coverage; anything else is the
                    // font's own colour.
                    if (data[i + 3] > 32 && Math.min(data[i], data[i + 1], data[i + 2]) < 200) colour = true;
                }
                HEAPU8.set(data, pixels);
            }
            HEAPF32.set([width, height, left, top, m.width, colour ? 1 : 0], header >> 2);
            this.drawn.push({code: code, bold: bold, width: width, height: height, advance: m.width,
                             ink: ink, colour: colour, ms: performance.now() - start});
            return true;
        },
    };
})();
