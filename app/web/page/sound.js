// The page's script, part: Web Audio, started by the first tap.
// (The parts in app/web/page/ are joined, in the order CMakeLists.txt lists them,
// into the one script the page loads; core.js comes first.)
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
