// The page's script, part: what leaves the game and what comes into it from outside.
// (The parts in app/web/page/ are joined, in the order CMakeLists.txt lists them, into the
// one script the page loads; core.js comes first.)
//
// toppleyard.share is the game's host for sharing (platform/HostShareWeb.cpp):
//   file(name, type, bytes)  a track file or a plan to the share sheet where the browser
//                            can share it (navigator.canShare), else a download
//   link(url, title)         a track's link to the share sheet, else the clipboard
//   address()                the page's address without its fragment
//   pickFile()               the file picker for a track file
// Each tells the game later what came of it (toppleyard_shared, toppleyard_open_file).
//
// Share sheets and pickers open only within a user's gesture. A tap on the canvas reaches
// the game's buttons at the next frame, too late; so when a finger (or a button) comes up,
// the window's events go to the game at once (toppleyard_input), in the same event turn.
//
// A link to the page with '#track=...' opens that track once the game has started, and
// the fragment is cleared, so that a reload does not open it again.
(function () {
    var report = function (what, outcome, detail) {
        ccall('toppleyard_shared', null, ['string', 'string', 'string'], [what, outcome, String(detail || '')]);
    };

    var download = function (what, file) {
        var url = URL.createObjectURL(file);
        var anchor = document.createElement('a');
        anchor.href = url;
        anchor.download = file.name;
        anchor.hidden = true;
        document.body.appendChild(anchor);
        anchor.click();
        anchor.remove();
        // The download has read the blob by the time anyone could ask again.
        setTimeout(function () {
            URL.revokeObjectURL(url);
        }, 60000);
        report(what, 'downloaded', file.name);
    };

    var canShare = function (data) {
        return !!(navigator.share && navigator.canShare && navigator.canShare(data));
    };

    // A share that fails other than by the player's cancelling it falls back on `instead`.
    var shareThen = function (what, data, name, instead) {
        navigator.share(data).then(
            function () {
                report(what, 'shared', name);
            },
            function (error) {
                if (error && error.name === 'AbortError') {
                    report(what, 'cancelled', name);
                } else {
                    instead();
                }
            }
        );
    };

    var picker = null;
    var openPicked = function (file) {
        var limit = Module._toppleyard_track_limit();
        var hand = function (bytes) {
            var length = bytes ? bytes.length : 0;
            var at = length ? Module._malloc(length) : 0;
            if (length) HEAPU8.set(bytes, at);
            try {
                ccall('toppleyard_open_file', null, ['string', 'number', 'number', 'number'], [file.name, at, length, file.size]);
            } finally {
                if (at) Module._free(at);
            }
        };
        if (file.size > limit) return hand(null);
        file.arrayBuffer().then(
            function (buffer) {
                hand(new Uint8Array(buffer));
            },
            function (error) {
                report('file', 'failed', 'the file could not be read (' + (error && error.message) + ')');
            }
        );
    };

    toppleyard.share = {
        file: function (name, type, bytes) {
            var what = /\.pdf$/i.test(name) ? 'plan' : 'file';
            var candidates = [new File([bytes], name, {type: type})];
            // Share sheets take few kinds of file (a track's JSON is not among them): the
            // same text as a text file goes where the track file may not.
            if (what === 'file') candidates.push(new File([bytes], name + '.txt', {type: 'text/plain'}));
            for (var i = 0; i < candidates.length; ++i) {
                if (canShare({files: [candidates[i]]})) {
                    var file = candidates[i];
                    return shareThen(what, {files: [file], title: name}, file.name, function () {
                        download(what, candidates[0]);
                    });
                }
            }
            download(what, candidates[0]);
        },

        link: function (url, title) {
            var copy = function () {
                var clipboard = navigator.clipboard;
                if (!clipboard || !clipboard.writeText) return report('link', 'failed', 'this browser can neither share nor copy a link');
                clipboard.writeText(url).then(
                    function () {
                        report('link', 'copied', '');
                    },
                    function (error) {
                        report('link', 'failed', 'the link could not be copied (' + (error && error.message) + ')');
                    }
                );
            };
            var data = {url: url, title: title};
            if (canShare(data)) return shareThen('link', data, title, copy);
            copy();
        },

        address: function () {
            return location.href.split('#')[0];
        },

        pickFile: function () {
            if (!picker) {
                picker = document.createElement('input');
                picker.type = 'file';
                picker.accept = '.scene,.txt,application/json,text/plain';
                picker.hidden = true;
                picker.addEventListener('change', function () {
                    var file = picker.files && picker.files[0];
                    if (file) openPicked(file);
                    picker.value = '';
                });
                document.body.appendChild(picker);
            }
            if (picker.showPicker) {
                try {
                    return picker.showPicker();
                } catch (error) {
                    // An older browser, or one that wants a click: the click below.
                }
            }
            picker.click();
        },
    };

    // A finger, a mouse button or a key coming up: the game's button presses run now.
    var pump = function () {
        if (Module._toppleyard_input) Module._toppleyard_input(performance.now());
    };
    ['touchend', 'mouseup', 'keyup'].forEach(function (type) {
        window.addEventListener(type, pump);
    });

    var openLink = function (fragment) {
        if (!/(^#?|&)track=/.test(fragment)) return false;
        // Cleared first: a reload shows the board the link made, not the link again.
        history.replaceState(null, '', location.href.split('#')[0]);
        ccall('toppleyard_open_link', null, ['string'], [fragment]);
        return true;
    };
    var linked = location.hash;
    Module.postRun = (Module.postRun || []).concat(function () {
        if (!/(^#?|&)track=/.test(linked)) return;
        // After the game's first frame, which restores the autosave.
        var wait = function () {
            if (toppleyard.frames >= 1) return openLink(linked);
            requestAnimationFrame(wait);
        };
        requestAnimationFrame(wait);
    });
    window.addEventListener('hashchange', function () {
        if (toppleyard.frames >= 1) openLink(location.hash);
    });
})();
