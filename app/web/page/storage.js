// The page's script, part: The data folder on IndexedDB.
// (The parts in app/web/page/ are joined, in the order CMakeLists.txt lists them,
// into the one script the page loads; core.js comes first.)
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
