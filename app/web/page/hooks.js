// The page's script, part: Hooks for scripts and tests: the state dump and the controls.
// (The parts in app/web/page/ are joined, in the order CMakeLists.txt lists them,
// into the one script the page loads; core.js comes first.)
(function () {
    var answer = function (name, argument) {
        var types = argument === undefined ? [] : [typeof argument === 'number' ? 'number' : 'string'];
        var args = argument === undefined ? [] : [argument];
        return JSON.parse(ccall(name, 'string', types, args));
    };

    toppleyard.state = function () {
        return answer('toppleyard_state');
    };

    toppleyard.run = function (script) {
        var result = answer('toppleyard_run', String(script));
        if (!result) throw new Error('the game has not started');
        return result;
    };

    toppleyard.press = function (path) {
        // A path is the rest of the line; a line break would start another command.
        if (/[\r\n]/.test(path)) throw new Error('a control path is one line: ' + JSON.stringify(path));
        var result = toppleyard.run('press ' + path);
        if (!result.ok) throw new Error(result.message);
    };

    // The interface is laid out in units of the game's screen (found.screen: its size in
    // them), which fills the canvas, or in AR the XR view, which the overlay covers. A
    // rectangle {x, y, w, h, screen} of it, where the page shows it: {x, y, width, height,
    // scale} in CSS pixels (scale: CSS pixels per unit).
    toppleyard.onPage = function (found) {
        var xr = toppleyard.xr;
        var box = (xr.session && !xr.overlay.hidden ? xr.overlay : toppleyard.canvas).getBoundingClientRect();
        var width = found.screen[0], height = found.screen[1];
        var scale = Math.min(box.width / width, box.height / height);
        var left = box.left + (box.width - width * scale) / 2;
        var top = box.top + (box.height - height * scale) / 2;
        return {
            x: left + found.x * scale,
            y: top + found.y * scale,
            width: found.w * scale,
            height: found.h * scale,
            scale: scale,
        };
    };

    toppleyard.control = function (path) {
        var found = answer('toppleyard_control', String(path));
        if (!found) return null;
        var box = toppleyard.onPage(found);
        return {
            x: box.x,
            y: box.y,
            width: box.width,
            height: box.height,
            visible: found.visible,
            interactable: found.interactable,
        };
    };

    // Where record `index` of the board shows on the page, in CSS pixels: {x, y}, or null.
    toppleyard.recordPoint = function (index) {
        var found = answer('toppleyard_record_point', Number(index));
        if (!found) return null;
        var box = toppleyard.onPage({x: found.x, y: found.y, w: 0, h: 0, screen: found.screen});
        return {x: box.x, y: box.y};
    };

    // Every control a finger can reach now, where the page shows it (as control() gives
    // them), with the part its scrolling list shows and whether it is in one: [{path, x, y,
    // width, height, shown: {x, y, width, height}, scrolls, interactable}].
    toppleyard.controls = function () {
        var found = answer('toppleyard_controls');
        if (!found) return [];
        var xr = toppleyard.xr;
        var box = (xr.session && !xr.overlay.hidden ? xr.overlay : toppleyard.canvas).getBoundingClientRect();
        var width = found.screen[0], height = found.screen[1];
        var scale = Math.min(box.width / width, box.height / height);
        var left = box.left + (box.width - width * scale) / 2;
        var top = box.top + (box.height - height * scale) / 2;
        var css = function (r) {
            return {x: left + r.x * scale, y: top + r.y * scale, width: r.w * scale, height: r.h * scale};
        };
        return found.controls.map(function (c) {
            var at = css(c);
            at.path = c.path;
            at.shown = css(c.shown);
            at.scrolls = c.scrolls;
            at.interactable = c.interactable;
            return at;
        });
    };
})();
