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
//   control(path)        where a control is on the page (in AR, on the overlay over
//                        the view): {x, y, width, height} in the page's CSS pixels,
//                        visible, interactable; null if none
//   xr                   the WebXR session while in AR (xr.session; null outside AR)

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
            if (supported) {
                toppleyard.showNotice('Showing a simulated room: press Start AR to play on your floor');
                toppleyard.xr.offer();
            } else {
                simulated('AR is not available in this browser');
            }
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
    // the canvas, or in AR into the XR view, which the overlay covers.
    toppleyard.control = function (path) {
        var found = answer('toppleyard_control', String(path));
        if (!found) return null;
        var xr = toppleyard.xr;
        var box = (xr.session && !xr.overlay.hidden ? xr.overlay : toppleyard.canvas).getBoundingClientRect();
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

// ---- AR: the browser's WebXR session ----
// Where 'immersive-ar' is offered, a "Start AR" button starts a session (a tap is the
// user gesture the browser asks for). While it runs, the session paces the frames;
// before each one the frame's view, planes, centre hits and light estimate go to the
// game (app/web/BrowserPlay.h, toppleyard_xr_*), which draws into the session's layer.
// Fingers on the page's overlay (the DOM overlay, when the browser gives it) are the
// game's pointer; without an overlay the session's 'select' is a tap at the centre.
// When the session ends, the game goes back to the simulated room in the canvas.

toppleyard.xr = {
    button: document.getElementById('start-ar'),
    overlay: document.getElementById('xr-overlay'),
    exitButton: document.getElementById('exit-ar'),
    session: null,
    space: null,
    layer: null,
    framebuffer: 0,  // the layer's framebuffer's name in emscripten's GL tables (0: the canvas's)
    detectsPlanes: false,
    hitSource: null,
    lightProbe: null,
    planeIds: new Map(),  // XRPlane -> the number the game knows it by
    nextPlaneId: 1,
    scratch: 0,  // a float array on the heap for polygons and light coefficients
    scratchFloats: 0,
    fingerDown: false,

    // Shows the button; called once the browser has said it offers 'immersive-ar'.
    offer: function () {
        this.button.hidden = false;
    },

    // The heap array, at least `floats` long.
    heapFloats: function (floats) {
        if (floats > this.scratchFloats) {
            if (this.scratch) Module._free(this.scratch);
            this.scratchFloats = Math.max(floats, 2 * this.scratchFloats, 64);
            this.scratch = Module._malloc(4 * this.scratchFloats);
        }
        return this.scratch;
    },

    start: function () {
        var self = this;
        if (self.session) return;
        self.button.disabled = true;
        // The overlay must be showing for the browser to take it.
        self.overlay.hidden = false;
        var gl = toppleyard.canvas.getContext('webgl2');
        navigator.xr
            .requestSession('immersive-ar', {
                optionalFeatures: ['local-floor', 'plane-detection', 'hit-test', 'light-estimation', 'dom-overlay'],
                domOverlay: {root: self.overlay},
            })
            .then(function (session) {
                self.session = session;
                return gl.makeXRCompatible().then(function () {
                    return self.begin(session, gl);
                });
            })
            .catch(function (error) {
                if (self.session) self.session.end().catch(function () {});
                self.reset();
                toppleyard.showNotice('AR could not start (' + (error && error.message ? error.message : error) + '): showing a simulated room');
            });
    },

    begin: function (session, gl) {
        var self = this;
        var features = session.enabledFeatures;
        var has = function (name) {
            return !features || features.indexOf(name) >= 0;
        };
        // Without a depth buffer or multisampling: the game draws its own image and copies it in.
        self.layer = new XRWebGLLayer(session, gl, {antialias: false, depth: false, stencil: false, alpha: true});
        session.updateRenderState({baseLayer: self.layer});
        self.framebuffer = 0;
        if (self.layer.framebuffer) {
            self.framebuffer = GL.getNewId(GL.framebuffers);
            self.layer.framebuffer.name = self.framebuffer;
            GL.framebuffers[self.framebuffer] = self.layer.framebuffer;
        }
        self.detectsPlanes = has('plane-detection');
        session.addEventListener('end', function () {
            self.end();
        });
        if (!session.domOverlayState) {
            // No overlay over the camera: the page's own is not shown, taps come as 'select'.
            self.overlay.hidden = true;
            session.addEventListener('select', function () {
                self.centreTap();
            });
        }
        var space = session.requestReferenceSpace('local-floor').catch(function () {
            return session.requestReferenceSpace('local');
        });
        var hits = has('hit-test') && session.requestHitTestSource
            ? session.requestReferenceSpace('viewer').then(function (viewer) {
                  return session.requestHitTestSource({space: viewer});
              }).catch(function () {
                  return null;
              })
            : Promise.resolve(null);
        var light = has('light-estimation') && session.requestLightProbe
            ? session.requestLightProbe().catch(function () {
                  return null;
              })
            : Promise.resolve(null);
        return Promise.all([space, hits, light]).then(function (got) {
            self.space = got[0];
            self.hitSource = got[1];
            self.lightProbe = got[2];
            if (!Module._toppleyard_xr_begin()) throw new Error('the game could not start in AR');
            toppleyard.hideNotice();
            self.button.hidden = true;
            toppleyard.beforeFrame = function (time, frame) {
                self.readFrame(frame);
            };
            toppleyard.startFrames(session);
        });
    },

    // Hands one XR frame to the game.
    readFrame: function (frame) {
        var self = this;
        var pose = frame.getViewerPose(self.space);
        var view = pose && pose.views[0];
        var t = view ? view.transform : null;
        var vp = view ? self.layer.getViewport(view) : {x: 0, y: 0, width: self.layer.framebufferWidth, height: self.layer.framebufferHeight};
        Module._toppleyard_xr_view(t ? 1 : 0,
            t ? t.position.x : 0, t ? t.position.y : 0, t ? t.position.z : 0,
            t ? t.orientation.x : 0, t ? t.orientation.y : 0, t ? t.orientation.z : 0, t ? t.orientation.w : 1,
            view ? view.projectionMatrix[5] : 1, self.framebuffer, vp.x, vp.y, vp.width, vp.height,
            self.detectsPlanes ? 1 : 0);
        if (self.detectsPlanes && frame.detectedPlanes) self.readPlanes(frame);
        if (self.hitSource) {
            frame.getHitTestResults(self.hitSource).slice(0, 4).forEach(function (hit) {
                var p = hit.getPose(self.space);
                if (!p) return;
                var o = p.transform.orientation, at = p.transform.position;
                Module._toppleyard_xr_hit(at.x, at.y, at.z, o.x, o.y, o.z, o.w);
            });
        }
        if (self.lightProbe && frame.getLightEstimate) {
            var estimate = frame.getLightEstimate(self.lightProbe);
            if (estimate) {
                var primary = estimate.primaryLightIntensity;
                var sh = estimate.sphericalHarmonicsCoefficients;
                var at = 0;
                if (sh && sh.length >= 27) {
                    at = self.heapFloats(27);
                    HEAPF32.set(sh.subarray(0, 27), at >> 2);
                }
                Module._toppleyard_xr_light(primary ? 1 : 0, primary ? primary.x : 0, primary ? primary.y : 0,
                    primary ? primary.z : 0, at);
            }
        }
        Module._toppleyard_xr_submit();
    },

    readPlanes: function (frame) {
        var self = this;
        var ids = new Map();
        frame.detectedPlanes.forEach(function (plane) {
            var id = self.planeIds.get(plane) || self.nextPlaneId++;
            ids.set(plane, id);
            var pose = frame.getPose(plane.planeSpace, self.space);
            if (!pose) return;
            var corners = plane.polygon.length;
            var at = self.heapFloats(2 * corners);
            for (var i = 0; i < corners; ++i) {
                HEAPF32[(at >> 2) + 2 * i] = plane.polygon[i].x;
                HEAPF32[(at >> 2) + 2 * i + 1] = plane.polygon[i].z;
            }
            var o = pose.transform.orientation, p = pose.transform.position;
            Module._toppleyard_xr_plane(id, plane.orientation === 'horizontal' ? 1 : 0, p.x, p.y, p.z,
                o.x, o.y, o.z, o.w, at, corners);
        });
        // Planes no longer tracked are forgotten with this frame.
        self.planeIds = ids;
    },

    // A tap at the centre of the view, from the session's 'select'.
    centreTap: function () {
        var now = performance.now() / 1000;
        Module._toppleyard_xr_pointer(0, 0.5, 0.5, now);
        Module._toppleyard_xr_pointer(2, 0.5, 0.5, now);
    },

    // A finger on the overlay: phase 0 down, 1 move, 2 up.
    finger: function (phase, event) {
        if (!this.session || event.target === this.exitButton) return;
        if (phase === 0) this.fingerDown = true;
        else if (!this.fingerDown) return;
        if (phase === 2) this.fingerDown = false;
        var r = this.overlay.getBoundingClientRect();
        Module._toppleyard_xr_pointer(phase, (event.clientX - r.left) / Math.max(1, r.width),
            (event.clientY - r.top) / Math.max(1, r.height), event.timeStamp / 1000);
        event.preventDefault();
    },

    end: function () {
        if (!this.session) return;
        Module._toppleyard_xr_end();
        this.reset();
        toppleyard.startFrames(window);
        toppleyard.showNotice('AR has ended: showing a simulated room');
    },

    // Back to the page without a session.
    reset: function () {
        if (this.framebuffer) GL.framebuffers[this.framebuffer] = null;
        this.framebuffer = 0;
        this.session = this.space = this.layer = this.hitSource = this.lightProbe = null;
        this.planeIds = new Map();
        this.fingerDown = false;
        toppleyard.beforeFrame = null;
        this.overlay.hidden = true;
        this.button.hidden = !toppleyard.arSupported;
        this.button.disabled = false;
    },
};

(function (xr) {
    xr.button.addEventListener('click', function () {
        xr.start();
    });
    xr.exitButton.addEventListener('click', function () {
        if (xr.session) xr.session.end();
    });
    xr.overlay.addEventListener('pointerdown', function (event) {
        xr.finger(0, event);
    });
    xr.overlay.addEventListener('pointermove', function (event) {
        xr.finger(1, event);
    });
    xr.overlay.addEventListener('pointerup', function (event) {
        xr.finger(2, event);
    });
    xr.overlay.addEventListener('pointercancel', function (event) {
        xr.finger(2, event);
    });
})(toppleyard.xr);
