// The page's first script: it fetches the game (its script, its WebAssembly and its data
// file) with a line that says how much has arrived, starts it, and once the game is
// shown keeps it on the device for next time (the service worker, sw.js).
//
// What to fetch is in index.html's <script id="downloads">, written by site.js: each
// file's name and its size, plain and compressed. Where the browser can inflate gzip
// (DecompressionStream) the loader fetches NAME.gz and inflates it as it arrives;
// elsewhere the plain file. The bytes are counted as they come (fetch's body reader), so
// the line reads "Loading… 0.4 of 1.5 MB" while the bar under it grows. The WebAssembly
// compiles while it streams in; the game's script runs once it and the data file have come,
// with hooks for emcc's runtime: Module.getPreloadedPackage hands over the data file,
// Module.instantiateWasm the compiled module.
//
// window.toppleyardLoad (and Module.toppleyard.load once the game's script has run):
//   received, total   bytes so far and in all, as they come over the network
//   files             {name: {url, received, total}}
//   done              every byte is here
//   error             why the game could not load (null while nothing failed)
//   offline           the service worker: null until asked, then 'registered',
//                     'unavailable' (no service workers here: an insecure page) or why
//                     registering failed
(function () {
    'use strict';

    var notice = document.getElementById('notice');
    var load = (window.toppleyardLoad = {received: 0, total: 0, files: {}, done: false, error: null, offline: null});
    var listed;
    try {
        listed = JSON.parse(document.getElementById('downloads').textContent);
    } catch (error) {
        listed = null;
    }
    var inflates = typeof DecompressionStream === 'function';

    var megabytes = function (bytes) {
        return (bytes / 1e6).toFixed(1);
    };

    // The line and its bar, changed only where they would look different.
    var show = function () {
        if (load.error) return;
        var text = load.done
            ? 'Starting the game…'
            : 'Loading… ' + megabytes(load.received) + ' of ' + megabytes(load.total) + ' MB';
        if (notice.textContent !== text) notice.textContent = text;
        var part = (load.total > 0 ? Math.min(1, load.received / load.total) : 0).toFixed(3);
        if (notice.style.getPropertyValue('--loaded') !== part) notice.style.setProperty('--loaded', part);
        notice.hidden = false;
    };

    var fail = function (why) {
        if (load.error) return;
        load.error = why;
        notice.textContent = 'The game could not load: ' + why + '. Check the connection and reload the page.';
        notice.hidden = false;
        console.error('toppleyard: the game could not load: ' + why);
    };

    var recount = function () {
        var received = 0;
        var total = 0;
        var done = true;
        Object.keys(load.files).forEach(function (name) {
            var file = load.files[name];
            received += file.received;
            total += file.total;
            done = done && file.done;
        });
        load.received = received;
        load.total = total;
        load.done = done;
        show();
    };

    // The stream of the file's bytes, counted as they arrive; inflated when they are
    // gzip's (a server that decodes .gz files itself sends them plain, and then they
    // count against the plain size).
    var fetchFile = function (entry) {
        var packed = inflates && entry.gzip > 0;
        var file = (load.files[entry.name] = {
            url: packed ? entry.name + '.gz' : entry.name,
            received: 0,
            total: packed ? entry.gzip : entry.bytes,
            done: false,
        });
        return fetch(file.url, {credentials: 'same-origin'})
            .catch(function (error) {
                throw new Error(file.url + ' did not arrive (' + (error && error.message ? error.message : error) + ')');
            })
            .then(function (response) {
                if (!response.ok) throw new Error(file.url + ': the server answered ' + response.status);
                var reader = response.body.getReader();
                var counted = new ReadableStream({
                    pull: function (controller) {
                        return reader.read().then(function (step) {
                            if (step.done) {
                                file.done = true;
                                recount();
                                controller.close();
                                return;
                            }
                            file.received += step.value.length;
                            recount();
                            controller.enqueue(step.value);
                        });
                    },
                    cancel: function (reason) {
                        return reader.cancel(reason);
                    },
                });
                if (!packed) return counted;
                return sniffGzip(counted).then(function (sniffed) {
                    if (sniffed.gzip) return sniffed.stream.pipeThrough(new DecompressionStream('gzip'));
                    file.total = entry.bytes;
                    recount();
                    return sniffed.stream;
                });
            });
    };

    // Whether a stream starts with gzip's two magic bytes, and the stream whole again.
    var sniffGzip = function (stream) {
        var reader = stream.getReader();
        var chunks = [];
        var length = 0;
        var readHead = function () {
            if (length >= 2) return Promise.resolve(false);
            return reader.read().then(function (step) {
                if (step.done) return true;
                chunks.push(step.value);
                length += step.value.length;
                return readHead();
            });
        };
        return readHead().then(function (ended) {
            var first = new Uint8Array(Math.min(length, 2));
            var at = 0;
            chunks.forEach(function (chunk) {
                for (var i = 0; i < chunk.length && at < first.length; ++i) first[at++] = chunk[i];
            });
            var whole = new ReadableStream({
                pull: function (controller) {
                    if (chunks.length) {
                        controller.enqueue(chunks.shift());
                        return undefined;
                    }
                    if (ended) {
                        controller.close();
                        return undefined;
                    }
                    return reader.read().then(function (step) {
                        if (step.done) controller.close();
                        else controller.enqueue(step.value);
                    });
                },
                cancel: function (reason) {
                    return reader.cancel(reason);
                },
            });
            return {gzip: first.length === 2 && first[0] === 0x1f && first[1] === 0x8b, stream: whole};
        });
    };

    var bodyOf = function (stream) {
        return new Response(stream);
    };

    var compile = function (stream) {
        if (typeof WebAssembly.compileStreaming === 'function') {
            return WebAssembly.compileStreaming(
                new Response(stream, {headers: {'Content-Type': 'application/wasm'}}),
            );
        }
        return bodyOf(stream)
            .arrayBuffer()
            .then(function (bytes) {
                return WebAssembly.compile(bytes);
            });
    };

    var reasonOf = function (error) {
        return error && error.message ? error.message : String(error);
    };

    // Once the game is shown: keep it on the device, so that it starts offline next time,
    // and let a new version that has come take over for the next start. A page the
    // worker served is registered already; it watches the registration it has (asking
    // to register again would wait behind the browser's own check for a new version).
    var keepOffline = function () {
        var workers = navigator.serviceWorker;
        if (!workers) {
            load.offline = 'unavailable';
            return;
        }
        var registered = workers.controller
            ? workers.getRegistration().then(function (registration) {
                  return registration || workers.register('sw.js');
              })
            : workers.register('sw.js');
        registered
            .then(function (registration) {
                load.offline = 'registered';
                // A version installed while this one runs the page takes over as soon
                // as it is ready: this page has all it needs.
                var watch = function (worker) {
                    if (!worker) return;
                    if (worker.state === 'installed') {
                        worker.postMessage({type: 'activate'});
                        return;
                    }
                    worker.addEventListener('statechange', function () {
                        if (worker.state === 'installed') worker.postMessage({type: 'activate'});
                    });
                };
                watch(registration.waiting);
                watch(registration.installing);
                registration.addEventListener('updatefound', function () {
                    watch(registration.installing);
                });
            })
            .catch(function (error) {
                load.offline = reasonOf(error);
                console.warn('toppleyard: the game will not start offline: ' + load.offline);
            });
    };

    // A page the worker served asks at once whether there is a newer version (while the
    // game is loading, the browser has time for it); offline there is no answer, and the
    // game runs as it is. A new version installs beside this one and takes over once the
    // game is shown (keepOffline).
    var askForUpdate = function () {
        var workers = navigator.serviceWorker;
        if (!workers || !workers.controller) return;
        workers
            .getRegistration()
            .then(function (registration) {
                return registration && registration.update();
            })
            .catch(function () {});
    };

    var start = function () {
        askForUpdate();
        if (!listed || !Array.isArray(listed)) {
            fail('the page lists no files to fetch (index.html was not made by the build)');
            return;
        }
        var byName = {};
        listed.forEach(function (entry) {
            byName[entry.name] = entry;
        });
        if (!byName['toppleyard.js'] || !byName['toppleyard.wasm']) {
            fail('the page lists no game to fetch');
            return;
        }
        var streams = listed.map(fetchFile);
        recount();
        var streamOf = function (name) {
            return streams[listed.indexOf(byName[name])];
        };
        var script = streamOf('toppleyard.js').then(function (stream) {
            return bodyOf(stream).text();
        });
        var module = streamOf('toppleyard.wasm').then(compile);
        var data = byName['toppleyard.data']
            ? streamOf('toppleyard.data').then(function (stream) {
                  return bodyOf(stream).arrayBuffer();
              })
            : Promise.resolve(null);
        module.catch(function (error) {
            fail(reasonOf(error));
        });
        Promise.all([script, data])
            .then(function (parts) {
                if (load.error) return;
                var Module = (window.Module = window.Module || {});
                Module.getPreloadedPackage = function () {
                    return parts[1];
                };
                Module.instantiateWasm = function (imports, receive) {
                    module
                        .then(function (compiled) {
                            return WebAssembly.instantiate(compiled, imports);
                        })
                        .then(
                            function (instance) {
                                receive(instance);
                            },
                            function (error) {
                                fail(reasonOf(error));
                            },
                        );
                    return {};
                };
                var element = document.createElement('script');
                element.textContent = parts[0] + '\n//# sourceURL=' + new URL('toppleyard.js', location.href).href;
                document.body.appendChild(element);
                var game = Module.toppleyard;
                if (!game) {
                    fail('toppleyard.js did not run');
                    return;
                }
                game.load = load;
                game.whenShown(function () {
                    document.body.classList.remove('loading');
                    // The line says what the game shows from now on (core.js); until
                    // that is known, nothing.
                    if (/^(Loading|Starting)/.test(notice.textContent)) notice.hidden = true;
                    keepOffline();
                });
            })
            .catch(function (error) {
                fail(reasonOf(error));
            });
    };

    start();
})();
