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
// The game's data folder (kBrowserDataFolder in BrowserPlay.h) lives in memory (MEMFS)
// and is kept in IndexedDB, in the database and the form IDBFS uses (database '/data',
// store FILE_DATA, one record per file under its path: timestamp, mode, contents), so
// that what earlier versions stored loads. It is read before main() runs, so the game
// finds its autosave and preferences at start, and stored after every completed file
// write. IDBFS's own syncfs is not used: in emscripten 3.1.6 a store that fails (a full
// quota) never calls back, a failed open calls back as a success, and an open that
// another tab blocks never ends.
//
// A store copies in one readwrite transaction every file whose time differs from the
// copy IndexedDB holds, and removes the copies of files that are gone, as the folder is
// when the store begins. The game writes a file whole to a temporary name and renames it
// within one call, so a store holds the old or the new content of every file, never a
// torn one. Every write gets a serial, its ticket (Module.onFileWritten, called by
// platform/HostStorageWeb.cpp); a store that began after write N makes every write up
// to N stored when it completes, or failed when it fails, until a later one succeeds
// (ticketState). Stores run one at a time, and the writes of one script turn go
// together; a write during a store asks for one more after it. When the page is hidden
// or closed, what no store holds yet is stored at once, beside a store that runs.
(function () {
    var folder = '/data';
    var kVersion = 21; // IDBFS's
    var kFiles = 'FILE_DATA';
    var kOpenSeconds = 10; // an open that neither succeeds nor fails by then has failed

    var problem = function (name, message) {
        var error = new Error(message);
        error.name = name;
        return error;
    };

    // Why IndexedDB failed, in words a player understands.
    var reasonOf = function (error) {
        switch (error && error.name) {
            case 'QuotaExceededError':
                return "the browser's storage for this page is full";
            case 'blocked':
                return "another tab of this page is holding the browser's storage; close it and reload";
            case 'VersionError':
                return "the browser's storage was written by a newer version of the game";
            case 'SecurityError':
            case 'unavailable':
                return 'this browser window gives the page no storage (a private window?)';
            case 'InvalidStateError':
            case 'closed':
                return "the browser's storage was closed";
            case 'timeout':
                return "the browser's storage did not answer";
        }
        var text = error && error.message ? error.message : String(error);
        return "the browser's storage failed" + (text ? ' (' + text + ')' : '');
    };

    var storage = (toppleyard.storage = {
        folder: folder,
        db: null,
        loaded: false, // the folder has been read from IndexedDB, or that failed
        loadError: null, // why the folder could not be loaded (nothing is stored then)
        closedError: null, // why the database went away after it was opened
        serial: 0, // the last write's ticket
        startedSerial: 0, // the last write a store has begun with
        storedSerial: 0, // every write up to this one is stored
        failedSerial: 0, // the writes after storedSerial up to this one failed
        lastError: null, // why the last store failed; null once a later one succeeded
        stores: 0, // stores completed
        running: 0, // stores under way
        again: false, // a write came during a store: one more after it
        scheduled: false, // a store is due after this script turn
        kept: new Map(), // path -> time of the copy IndexedDB holds
        lastStamp: 0,
        waiters: [],
        persisted: null, // what navigator.storage.persist() answered

        // Where write `serial` stands: 0 on its way, 1 stored, 2 failed, 3 never to be
        // stored (the folder could not be loaded at start, which the player was told).
        ticketState: function (serial) {
            if (this.loadError !== null) return 3;
            if (serial <= this.storedSerial) return 1;
            if (serial <= this.failedSerial) return 2;
            return 0;
        },

        // Why writes are failed or never stored, in the player's words.
        failureReason: function () {
            return this.loadError !== null ? this.loadError : this.lastError || '';
        },

        // Settles once no store is under way or due, with the last store's failure (null
        // when it succeeded), or why nothing is stored.
        whenStored: function () {
            var self = this;
            if (!self.running && !self.again && !self.scheduled) return Promise.resolve(self.failureReason() || null);
            return new Promise(function (resolve) {
                self.waiters.push(resolve);
            });
        },

        // A file under the folder now holds its new content in whole; its ticket.
        written: function (path) {
            if (path !== folder && path.indexOf(folder + '/') !== 0) return 0;
            // A store picks up a file whose time differs from its stored copy's; two
            // writes within one millisecond would share a time. Each write gets a later one.
            var stamp = Math.max(Date.now(), this.lastStamp + 1);
            this.lastStamp = stamp;
            FS.utime(path, stamp, stamp);
            this.request();
            return ++this.serial;
        },

        // One store after the current script turn, so that the writes of one frame go
        // together.
        request: function () {
            var self = this;
            if (self.scheduled || self.loadError !== null) return;
            self.scheduled = true;
            Promise.resolve().then(function () {
                self.scheduled = false;
                self.store(false);
            });
        },

        // Stores at once what no store holds or has begun with: the page is going away.
        flush: function () {
            if (this.loadError !== null) return;
            if (this.serial > this.startedSerial || (!this.running && this.serial > this.storedSerial)) {
                this.store(true);
            }
        },

        // What differs between the folder and IndexedDB's copy of it: the files (and
        // folders) to put, with their content as it is now, and the paths to remove.
        changes: function () {
            var self = this;
            var put = [];
            var seen = new Set();
            var walk = function (dir) {
                FS.readdir(dir).forEach(function (name) {
                    if (name === '.' || name === '..') return;
                    var path = dir + '/' + name;
                    var stat = FS.stat(path);
                    var time = stat.mtime.getTime();
                    seen.add(path);
                    if (self.kept.get(path) !== time) {
                        var entry = {timestamp: stat.mtime, mode: stat.mode};
                        if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
                        put.push({path: path, time: time, entry: entry});
                    }
                    if (FS.isDir(stat.mode)) walk(path);
                });
            };
            walk(folder);
            var remove = [];
            self.kept.forEach(function (time, path) {
                if (!seen.has(path)) remove.push(path);
            });
            return {put: put, remove: remove};
        },

        // One store of the folder as it is now; `now` starts it beside one that runs.
        store: function (now) {
            var self = this;
            if (self.loadError !== null) return;
            if (self.running && !now) {
                self.again = true;
                return;
            }
            var upTo = self.serial;
            self.startedSerial = Math.max(self.startedSerial, upTo);
            if (!self.db) return self.ended(upTo, null, self.closedError || problem('closed', 'no database'));
            var changes;
            try {
                changes = self.changes();
            } catch (error) {
                return self.ended(upTo, null, error);
            }
            if (!changes.put.length && !changes.remove.length) return self.ended(upTo, changes, null);
            self.running++;
            var settled = false;
            var end = function (error) {
                if (settled) return;
                settled = true;
                self.running--;
                self.ended(upTo, changes, error);
            };
            var transaction = null;
            try {
                // Strict: complete once the copy is on the disk, not only handed to it.
                transaction = self.db.transaction([kFiles], 'readwrite', {durability: 'strict'});
                var files = transaction.objectStore(kFiles);
                // A failed request aborts the transaction (its error event goes unhandled).
                transaction.oncomplete = function () {
                    end(null);
                };
                transaction.onabort = function () {
                    end(transaction.error || problem('AbortError', 'the store was cut short'));
                };
                changes.put.forEach(function (change) {
                    files.put(change.entry, change.path);
                });
                changes.remove.forEach(function (path) {
                    files.delete(path);
                });
                if (transaction.commit) transaction.commit();
            } catch (error) {
                if (transaction) {
                    try {
                        transaction.abort();
                    } catch (ignored) {
                        // already finished
                    }
                }
                end(error);
            }
        },

        // A store that began with write `upTo` has ended: with `error`, or holding `changes`.
        ended: function (upTo, changes, error) {
            var self = this;
            if (error) {
                self.failedSerial = Math.max(self.failedSerial, upTo);
                self.lastError = reasonOf(error);
                console.error('storage: cannot store the data folder: ' + self.lastError +
                              (error.name ? ' [' + error.name + ']' : ''));
            } else {
                changes.put.forEach(function (change) {
                    self.kept.set(change.path, change.time);
                });
                changes.remove.forEach(function (path) {
                    self.kept.delete(path);
                });
                self.storedSerial = Math.max(self.storedSerial, upTo);
                self.lastError = null;
                self.stores++;
            }
            if (self.again && !self.running) {
                self.again = false;
                self.store(false);
                return;
            }
            if (self.running || self.again || self.scheduled) return;
            var waiters = self.waiters;
            self.waiters = [];
            waiters.forEach(function (resolve) {
                resolve(self.failureReason() || null);
            });
        },

        // Opens the database (made as IDBFS makes it when it is new): done(error, db).
        open: function (done) {
            var self = this;
            var finished = false;
            var timer = 0;
            var finish = function (error, db) {
                if (finished) {
                    if (db) db.close(); // an open that came too late
                    return;
                }
                finished = true;
                clearTimeout(timer);
                done(error, db);
            };
            timer = setTimeout(function () {
                finish(problem('timeout', 'no answer in ' + kOpenSeconds + ' s'));
            }, kOpenSeconds * 1000);
            var request;
            try {
                if (typeof indexedDB === 'undefined' || !indexedDB) throw problem('unavailable', 'no IndexedDB');
                request = indexedDB.open(folder, kVersion);
            } catch (error) {
                return finish(error);
            }
            request.onupgradeneeded = function () {
                var db = request.result;
                var files = db.objectStoreNames.contains(kFiles)
                    ? request.transaction.objectStore(kFiles)
                    : db.createObjectStore(kFiles);
                if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
            };
            request.onsuccess = function () {
                var db = request.result;
                // Another tab asking for a newer version, or the browser clearing the
                // site's data: later stores fail with the reason.
                db.onversionchange = function () {
                    db.close();
                    self.lost(problem('closed', 'another tab opened it in a newer version'));
                };
                db.onclose = function () {
                    self.lost(problem('closed', 'the browser closed it'));
                };
                finish(null, db);
            };
            request.onerror = function (event) {
                event.preventDefault();
                finish(request.error || problem('UnknownError', 'the open failed'));
            };
            request.onblocked = function () {
                finish(problem('blocked', 'an older connection blocks the open'));
            };
        },

        lost: function (error) {
            if (!this.db) return;
            this.db = null;
            this.closedError = error;
        },

        // Reads every record of the database into the folder: done(error).
        load: function (db, done) {
            var self = this;
            var records = [];
            var finished = false;
            var finish = function (error) {
                if (finished) return;
                finished = true;
                done(error);
            };
            try {
                var transaction = db.transaction([kFiles], 'readonly');
                var cursor = transaction.objectStore(kFiles).openCursor();
                cursor.onsuccess = function () {
                    var at = cursor.result;
                    if (!at) return;
                    records.push({path: at.key, entry: at.value});
                    at.continue();
                };
                transaction.onabort = function () {
                    finish(transaction.error || problem('AbortError', 'the read was cut short'));
                };
                transaction.oncomplete = function () {
                    // In key order, a folder comes before what it holds.
                    records.forEach(function (record) {
                        self.place(record.path, record.entry);
                    });
                    finish(null);
                };
            } catch (error) {
                finish(error);
            }
        },

        // One record read into the folder; one that is not a file or folder under it stays out.
        place: function (path, entry) {
            if (typeof path !== 'string' || path.indexOf(folder + '/') !== 0 || path.indexOf('/../') >= 0) return;
            if (!entry || !(entry.timestamp instanceof Date)) return;
            try {
                if (FS.isDir(entry.mode)) {
                    FS.mkdirTree(path, entry.mode);
                } else if (FS.isFile(entry.mode) && entry.contents) {
                    FS.writeFile(path, new Uint8Array(entry.contents), {canOwn: true});
                    FS.chmod(path, entry.mode);
                } else {
                    return;
                }
                var time = entry.timestamp.getTime();
                FS.utime(path, time, time);
                this.kept.set(path, time);
                this.lastStamp = Math.max(this.lastStamp, time);
            } catch (error) {
                console.error('storage: ' + path + ' could not be read back: ' + error);
            }
        },
    });

    Module.onFileWritten = function (path) {
        return storage.written(path);
    };

    Module.preRun = (Module.preRun || []).concat(function () {
        FS.mkdir(folder);
        FS.mount(MEMFS, {}, folder);
        addRunDependency('toppleyard-storage');
        var loaded = function (error) {
            if (error) {
                // The game still runs, and tells the player (BrowserPlay.cpp); what it
                // writes lasts until the page goes.
                storage.loadError = reasonOf(error);
                console.error('storage: cannot load the data folder: ' + storage.loadError +
                              (error.name ? ' [' + error.name + ']' : ''));
                if (storage.db) storage.db.close();
                storage.db = null;
            }
            storage.loaded = true;
            removeRunDependency('toppleyard-storage');
        };
        storage.open(function (error, db) {
            if (error) return loaded(error);
            storage.db = db;
            storage.load(db, loaded);
        });
    });

    Module.postRun = (Module.postRun || []).concat(function () {
        // The game's start removed the temporary files left over from writes that never
        // finished; the stored copy follows.
        storage.request();
        // Without it the browser may clear the site's storage when space runs short.
        if (navigator.storage && navigator.storage.persist) {
            navigator.storage.persist().then(
                function (granted) {
                    storage.persisted = granted;
                    console.log('storage: persistent storage ' + (granted ? 'granted' : 'not granted'));
                },
                function (error) {
                    storage.persisted = false;
                    console.log('storage: persistent storage not available: ' + error);
                });
        } else {
            storage.persisted = false;
            console.log('storage: persistent storage not available in this browser');
        }
    });

    window.addEventListener('pagehide', function () {
        storage.flush();
    });
    document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') storage.flush();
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
