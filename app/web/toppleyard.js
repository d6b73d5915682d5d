// The page's side of the game (emcc --pre-js; the page is app/web/index.html): the
// canvas, the frame loop, and the line under the game that says what the player is
// looking at. The game itself (app/web/BrowserPlay.h) starts in main(); after that
// the loop here calls Module._toppleyard_frame once per animation frame.
//
// Module.toppleyard is where the page's other parts hook in:
//   startFrames(source)  runs the frames by source.requestAnimationFrame from now on:
//                        the window's, or an XR session's while in AR (and the
//                        window's again when the session ends)
//   beforeFrame          a function(time, frame) called before each game frame with
//                        what the source's animation frame passed (an XRFrame in AR)
//   showNotice(text)     the line under the game; hideNotice() takes it away
//   arSupported          what the browser said about 'immersive-ar' (null until then)
//   frames, firstFrameMs how many frames have run; when the first did (ms since the
//                        page's navigation began)
//   storage              the data folder on IndexedDB: loaded before main() runs,
//                        stored again after every completed file write; whenStored()
//                        is a promise that settles once everything written is stored
//   state()              the game's state dump (harness/StateDump.h) as an object
//   press(path)          presses a control as a finger would (`press PATH` of a
//                        scenario script); throws an Error saying why when refused
//   run(script)          runs scenario script text at once, its frames without
//                        drawing; {ok, output} or {ok: false, line, message, output}
//   control(path)        where a control is on the page: {x, y, width, height} in
//                        the page's CSS pixels, visible, interactable; null if none

var toppleyard = (Module.toppleyard = {
    canvas: document.getElementById('canvas'),
    notice: document.getElementById('notice'),
    frameSource: null,
    chains: 0,
    beforeFrame: null,
    arSupported: null,
    frames: 0,
    firstFrameMs: null,
    lastError: '',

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
            if (self.frames++ === 0) self.firstFrameMs = performance.now();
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

// Until an AR session is offered, the game shows the simulated room; say why.
(function () {
    var simulated = function (why) {
        toppleyard.showNotice(why + ': showing a simulated room');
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
            if (supported) toppleyard.showNotice('Showing a simulated room');
            else simulated('AR is not available in this browser');
        });
})();

// ---- Storage: the data folder on IndexedDB ----
// The game's data folder (kBrowserDataFolder in BrowserPlay.h) is emscripten's IDBFS:
// files in memory, copied to and from IndexedDB by FS.syncfs. It is loaded before
// main() runs, so the game finds its autosave and preferences at start, and stored
// after every completed file write. The game writes a file whole to a temporary name
// and renames it within one call, so a store, which copies whole files in one
// IndexedDB transaction, holds the old or the new content of every file, never a torn
// one. Stores run one at a time; a write during a store asks for one more after it.
(function () {
    var folder = '/data';
    var storage = (toppleyard.storage = {
        loaded: false, // the folder has been read from IndexedDB (or that failed)
        stores: 0, // completed stores
        lastError: null,
        running: false,
        again: false,
        scheduled: false,
        lastStamp: 0,
        waiters: [],

        whenStored: function () {
            var self = this;
            if (!self.running && !self.again && !self.scheduled) return Promise.resolve(self.lastError);
            return new Promise(function (resolve) {
                self.waiters.push(resolve);
            });
        },

        // A file under the folder now holds its new content in whole.
        written: function (path) {
            if (path !== folder && path.indexOf(folder + '/') !== 0) return;
            // IDBFS stores a file when its time differs from the stored copy's; two writes
            // within one millisecond would share a time. Each write gets a later one.
            var stamp = Math.max(Date.now(), this.lastStamp + 1);
            this.lastStamp = stamp;
            FS.utime(path, stamp, stamp);
            this.request();
        },

        // One store after the current script turn, so that the writes of one frame go
        // together.
        request: function () {
            var self = this;
            if (self.scheduled) return;
            self.scheduled = true;
            Promise.resolve().then(function () {
                self.scheduled = false;
                self.store();
            });
        },

        store: function () {
            var self = this;
            if (self.running) {
                self.again = true;
                return;
            }
            self.running = true;
            FS.syncfs(false, function (error) {
                self.running = false;
                if (error) {
                    self.lastError = String(error);
                    console.error('storage: cannot store the data folder: ' + self.lastError);
                } else {
                    self.stores++;
                }
                if (self.again) {
                    self.again = false;
                    self.store();
                    return;
                }
                if (self.scheduled) return;
                var waiters = self.waiters;
                self.waiters = [];
                waiters.forEach(function (resolve) {
                    resolve(self.lastError);
                });
            });
        },
    });

    Module.onFileWritten = function (path) {
        storage.written(path);
    };

    Module.preRun = (Module.preRun || []).concat(function () {
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
        addRunDependency('toppleyard-storage');
        FS.syncfs(true, function (error) {
            if (error) {
                // The game still runs; what it writes lasts until the page goes.
                storage.lastError = String(error);
                console.error('storage: cannot load the data folder: ' + storage.lastError);
            }
            FS.readdir(folder).forEach(function (name) {
                if (name === '.' || name === '..') return;
                storage.lastStamp = Math.max(storage.lastStamp, FS.stat(folder + '/' + name).mtime.getTime());
            });
            storage.loaded = true;
            removeRunDependency('toppleyard-storage');
        });
    });
})();

// ---- Sound: Web Audio, started by the first tap ----
// SDL opens its AudioContext (Module.SDL2.audioContext) suspended: the browser lets
// sound start only from a user's gesture. Emscripten resumes it on keydown, mousedown
// and touchstart, but a touchstart is no gesture to Chrome, so on a phone that never
// works. A pointerup or touchend is; the first one after the context exists resumes it,
// and the listeners go once it runs.
(function () {
    var events = ['pointerup', 'touchend'];
    var unlock = function () {
        var context = Module.SDL2 && Module.SDL2.audioContext;
        if (!context) return; // no sound yet: the next tap tries again
        var done = function () {
            if (context.state !== 'running') return;
            events.forEach(function (name) {
                document.removeEventListener(name, unlock, true);
            });
        };
        if (context.state === 'running') done();
        else context.resume().then(done, function () {});
    };
    events.forEach(function (name) {
        document.addEventListener(name, unlock, {capture: true, passive: true});
    });
})();

// ---- Hooks for scripts and tests: the state dump and the controls ----
(function () {
    var answer = function (name, argument) {
        var types = argument === undefined ? [] : ['string'];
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

    // The interface is laid out on a 1080 x 1920 screen that the game letterboxes into
    // the canvas.
    toppleyard.control = function (path) {
        var found = answer('toppleyard_control', String(path));
        if (!found) return null;
        var box = toppleyard.canvas.getBoundingClientRect();
        var scale = Math.min(box.width / 1080, box.height / 1920);
        var left = box.left + (box.width - 1080 * scale) / 2;
        var top = box.top + (box.height - 1920 * scale) / 2;
        return {
            x: left + found.x * scale,
            y: top + found.y * scale,
            width: found.w * scale,
            height: found.h * scale,
            visible: found.visible,
            interactable: found.interactable,
        };
    };
})();
