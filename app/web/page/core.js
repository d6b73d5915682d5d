// The page's side of the game (emcc --pre-js; the page is app/web/index.html), first of
// the parts in app/web/page/, which CMakeLists.txt joins in its order into the one script
// the page loads: the canvas, the frame loop, and the line under the game that says what
// the player is looking at. The game itself (app/web/BrowserPlay.h) starts in main();
// after that the loop here calls Module._toppleyard_frame once per animation frame.
//
// Module.toppleyard is where the page's other parts hook in:
//   startFrames(source)  runs the frames by source.requestAnimationFrame from now on:
//                        the window's, or an XR session's while in AR (and the
//                        window's again when the session ends)
//   beforeFrame          a function(time, frame) called before each game frame with
//                        what the source's animation frame passed (an XRFrame in AR)
//   afterFrame           functions() called after each game frame, in order (parts
//                        push theirs)
//   showNotice(text)     the line under the game; hideNotice() takes it away
//   whenShown(callback)  calls back once the game has drawn its first frame (at once
//                        when it has): what is said about the room waits for it
//   arSupported          what the browser said about 'immersive-ar' (null until then)
//   frames, firstFrameMs how many frames have run; when the first did (ms since the
//                        page's navigation began)
//   storage              the data folder on IndexedDB: loaded before main() runs,
//                        stored again after every completed file write; whenStored()
//                        is a promise that settles once no store is under way, with
//                        the last one's failure or why nothing is stored (null when
//                        the last store succeeded)
//   state()              the game's state dump (harness/StateDump.h) as an object
//   press(path)          presses a control as a finger would (`press PATH` of a
//                        scenario script); throws an Error saying why when refused
//   run(script)          runs scenario script text at once, its frames without
//                        drawing; {ok, output} or {ok: false, line, message, output}
//   control(path)        where a control is on the page (in AR, on the overlay over
//                        the view): {x, y, width, height} in the page's CSS pixels,
//                        visible, interactable; null if none
//   controls()           every control a finger can reach now, as control() gives
//                        them, with its path (page/hooks.js)
//   recordPoint(i)       where record i of the board shows on the page, {x, y} in CSS
//                        pixels, where a finger touches that domino; null if none
//   layout               what covers the game's edges, handed to it (page/layout.js)
//   xr                   the WebXR session while in AR (xr.session; null outside AR)

var toppleyard = (Module.toppleyard = {
    canvas: document.getElementById('canvas'),
    notice: document.getElementById('notice'),
    frameSource: null,
    chains: 0,
    beforeFrame: null,
    afterFrame: [],
    arSupported: null,
    frames: 0,
    firstFrameMs: null,
    lastError: '',
    shown: [],

    startFrames: function (source) {
        var self = this;
        // A new chain of frames; the one running so far stops at its next frame.
        var chain = ++self.chains;
        self.frameSource = source;
        var tick = function (time, frame) {
            if (chain !== self.chains) return;
            if (self.beforeFrame) self.beforeFrame(time, frame);
            if (!Module._toppleyard_frame(time)) {
                self.showNotice('The game could not start' + (self.lastError ? ': ' + self.lastError : '.'));
                return;
            }
            if (self.frames++ === 0) {
                self.firstFrameMs = performance.now();
                self.shown.splice(0).forEach(function (callback) {
                    callback();
                });
            }
            for (var i = 0; i < self.afterFrame.length; ++i) self.afterFrame[i]();
            source.requestAnimationFrame(tick);
        };
        source.requestAnimationFrame(tick);
    },

    showNotice: function (text) {
        this.notice.textContent = text;
        this.notice.hidden = false;
    },

    hideNotice: function () {
        this.notice.hidden = true;
    },

    whenShown: function (callback) {
        if (this.frames > 0) callback();
        else this.shown.push(callback);
    },
});

Module.canvas = toppleyard.canvas;
Module.print = function (text) {
    console.log(text);
};
Module.printErr = function (text) {
    toppleyard.lastError = text;
    console.error(text);
};
Module.onAbort = function (what) {
    toppleyard.showNotice('The game stopped: ' + what);
};
Module.postRun = (Module.postRun || []).concat(function () {
    toppleyard.startFrames(window);
});

// The right button drags the view; the browser's menu would get in the way.
toppleyard.canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
});

// Until an AR session is offered, the game shows the simulated room; once it is shown,
// say why.
(function () {
    var simulated = function (why) {
        toppleyard.whenShown(function () {
            toppleyard.showNotice(why + ': showing a simulated room');
        });
    };
    if (!window.isSecureContext) {
        toppleyard.arSupported = false;
        simulated('AR needs a secure (https) page');
        return;
    }
    var xr = navigator.xr;
    var asked = xr && xr.isSessionSupported ? xr.isSessionSupported('immersive-ar') : Promise.resolve(false);
    asked
        .catch(function () {
            return false;
        })
        .then(function (supported) {
            toppleyard.arSupported = supported;
            if (supported) {
                toppleyard.whenShown(function () {
                    toppleyard.showNotice('Showing a simulated room: press Start AR to play on your floor');
                    toppleyard.xr.offer();
                });
            } else {
                simulated('AR is not available in this browser');
            }
        });
})();
