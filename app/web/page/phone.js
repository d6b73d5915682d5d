// The page's script, part: the phone's life. A real text input over the game's text
// field, so that the phone's keyboard and input methods type into it; Back closes what
// is open in the game before it leaves the page; a hidden page stops its sound and its
// game clock.
// (The parts in app/web/page/ are joined, in the order CMakeLists.txt lists them,
// into the one script the page loads; core.js comes first.)
//
// Module.toppleyard.text:
//   input            the <input> shown over the game's focused field
//   sync()           puts the input over the field that takes text now, focused, with
//                    the field's text; or takes it away when none does
// Module.toppleyard.life:
//   hidden           whether the page counts as hidden (frames and sound stopped)
//   guarded          whether a history entry of ours stands for what is open, for
//                    Back to take away
(function () {
    var call = function (name, types, args) {
        return JSON.parse(ccall(name, 'string', types || [], args || []));
    };

    // ---- the text input ----
    //
    // While a field of the game takes text, a DOM input lies exactly over it and looks
    // like it: the phone's keyboard opens for it, an input method composes in it, and
    // every change goes to the field through the field's own check (what the check
    // refuses leaves the input too: it shows what the field holds). Half-composed text
    // stays in the input until the composition ends. Enter is the field's Enter (the
    // save dialog's Save). The keyboard's events stop at the input, so the game's own
    // key handling (SDL's, on the window) never types them a second time.
    var input = document.createElement('input');
    input.id = 'text-input';
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('aria-label', 'Text');
    var look = input.style;
    look.position = 'fixed';
    look.zIndex = '20';
    look.boxSizing = 'border-box';
    look.margin = '0';
    look.outline = 'none';
    look.borderStyle = 'solid';
    look.borderColor = '#ff8c29';
    look.background = '#f5f5fa';
    look.color = '#1a1a1f';
    look.fontFamily = "'DejaVu Sans', system-ui, sans-serif";
    look.touchAction = 'manipulation';
    look.display = 'none';
    document.body.appendChild(input);

    var text = (toppleyard.text = {
        input: input,
        focus: 0, // the game's focus the input stands for; 0: none
        composing: false,
        touching: false, // a finger is on the screen

        shown: function () {
            return input.style.display !== 'none';
        },

        // Lays the input over the field's rectangle (pixels of the game's screen).
        place: function (field) {
            var box = toppleyard.onPage(field);
            // In AR only the overlay's own elements show over the camera.
            var xr = toppleyard.xr;
            var parent = xr && xr.session && !xr.overlay.hidden ? xr.overlay : document.body;
            if (input.parentNode !== parent) parent.appendChild(input);
            look.left = box.x + 'px';
            look.top = box.y + 'px';
            look.width = box.width + 'px';
            look.height = box.height + 'px';
            look.borderWidth = Math.max(2, 5 * box.scale) + 'px';
            look.borderRadius = Math.min(box.height / 2, 30 * box.scale) + 'px';
            look.padding = '0 ' + 28 * box.scale + 'px';
            // 16 CSS pixels at least: a phone zooms into a field with smaller text.
            look.fontSize = Math.max(16, Math.min(46 * box.scale, box.height / 2)) + 'px';
        },

        sync: function () {
            // While a finger is down the field may take the focus already (at the
            // press); the input takes it when the touch ends, in the touch's handler.
            if (text.touching || !Module._toppleyard_text_field) return;
            var field = call('toppleyard_text_field');
            if (!field) return text.hide();
            text.place(field);
            if (field.focus === text.focus && text.shown()) {
                // The game changed the text itself (a script typed, code set it).
                if (!text.composing && field.text !== input.value) text.showText(field.text);
                return;
            }
            // A new focus: the field's text, the caret at its end.
            text.focus = field.focus;
            text.composing = false;
            input.value = field.text;
            input.placeholder = field.placeholder || '';
            look.display = 'block';
            input.focus({preventScroll: true});
            input.setSelectionRange(input.value.length, input.value.length);
        },

        hide: function () {
            if (!text.shown()) return;
            text.focus = 0;
            text.composing = false;
            look.display = 'none';
            if (document.activeElement === input) input.blur();
        },

        // Hands what the input holds to the field; the input then shows what the
        // field took.
        hand: function () {
            if (!text.shown()) return;
            var held = call('toppleyard_text_edit', ['string'], [input.value]);
            if (held === null) return text.hide();
            if (held !== input.value) text.showText(held);
        },

        // Shows the field's text in the input, the caret kept before the characters
        // that were after it.
        showText: function (value) {
            var end = input.selectionEnd === null ? input.value.length : input.selectionEnd;
            var after = input.value.length - end;
            input.value = value;
            var at = Math.max(0, value.length - after);
            input.setSelectionRange(at, at);
        },
    });

    input.addEventListener('compositionstart', function () {
        text.composing = true;
    });
    input.addEventListener('compositionend', function () {
        text.composing = false;
        text.hand();
    });
    input.addEventListener('input', function (event) {
        if (event.isComposing || text.composing) return;
        text.hand();
    });
    input.addEventListener('keydown', function (event) {
        event.stopPropagation();
        // An input method takes Enter to end its composition (key code 229 while it works).
        if (event.key !== 'Enter' || event.isComposing || text.composing || event.keyCode === 229) return;
        event.preventDefault();
        text.hand();
        Module._toppleyard_text_submit();
    });
    ['keyup', 'keypress'].forEach(function (type) {
        input.addEventListener(type, function (event) {
            event.stopPropagation();
        });
    });
    // A finger on the input is the input's (in AR the overlay under it would hand it
    // to the game as a press on the field).
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
        input.addEventListener(type, function (event) {
            event.stopPropagation();
        });
    });
    input.addEventListener('blur', function () {
        // The window losing the focus (another window, another app) takes it from the
        // input for a while: the browser gives it back on return.
        if (!text.shown() || !document.hasFocus()) return;
        // The player left the input (another element took the focus): the field too.
        Module._toppleyard_text_leave();
        text.hide();
    });

    // A touch that focuses a field: the input takes the focus within the touch's own
    // handler (the end of the touch: its start is no gesture to the browser), where
    // the browser lets a page open the keyboard. The game's touch handler (SDL's, on
    // the canvas) has queued the touch by the time this one runs on the document; the
    // game takes it at once.
    document.addEventListener('touchstart', function () {
        text.touching = true;
    }, {passive: true, capture: true});
    var touchEnded = function (event) {
        text.touching = event.touches.length > 0;
        if (text.touching || !Module._toppleyard_input) return;
        Module._toppleyard_input(performance.now());
        text.sync();
    };
    document.addEventListener('touchend', touchEnded, {passive: true});
    document.addEventListener('touchcancel', touchEnded, {passive: true});

    // The keyboard takes part of the screen: the visual viewport shrinks or moves, the
    // page may lay out again, and the field with it.
    var follow = function () {
        if (text.shown()) text.sync();
    };
    if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', follow);
        window.visualViewport.addEventListener('scroll', follow);
    }
    window.addEventListener('resize', follow);

    // ---- Back, and the page's life ----
    //
    // While something is open in the game (a question, a dialog, the settings, a
    // tool; stage/CloseWhatIsOpen.h), one history entry of ours stands on top: Back
    // takes it away (popstate), the game closes the topmost thing, and while something
    // is still open the entry goes on again. When the game closes the last thing
    // itself, the entry is taken back, so Back with nothing open leaves the page.
    var life = (toppleyard.life = {
        hidden: false,
        soundWasRunning: false,
        // An entry of ours left by the page before a reload stands for nothing open yet:
        // taken back at the first frame.
        guarded: !!(history.state && history.state.toppleyard === 'open'),
        leaving: false, // our own history.back() is under way

        syncHistory: function () {
            if (life.leaving || !Module._toppleyard_open) return;
            var open = Module._toppleyard_open() !== 0;
            if (open && !life.guarded) {
                history.pushState({toppleyard: 'open'}, '');
                life.guarded = true;
            } else if (!open && life.guarded) {
                life.guarded = false;
                life.leaving = true;
                history.back();
            }
        },

        // Hidden (another app, the screen off, another tab): no frames, no game time,
        // no sound, until the page shows again.
        hide: function () {
            if (life.hidden) return;
            life.hidden = true;
            if (Module._toppleyard_pause) Module._toppleyard_pause(1);
            var context = Module.SDL2 && Module.SDL2.audioContext;
            life.soundWasRunning = !!context && context.state === 'running';
            if (life.soundWasRunning) context.suspend().catch(function () {});
        },

        show: function () {
            if (!life.hidden) return;
            life.hidden = false;
            if (Module._toppleyard_pause) Module._toppleyard_pause(0);
            var context = Module.SDL2 && Module.SDL2.audioContext;
            if (context && life.soundWasRunning) context.resume().catch(function () {});
        },
    });

    window.addEventListener('popstate', function () {
        if (life.leaving) {
            life.leaving = false;
            life.syncHistory();
            return;
        }
        if (!life.guarded) return;
        life.guarded = false;
        if (Module._toppleyard_back) call('toppleyard_back');
        text.sync();
        life.syncHistory();
    });

    document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') life.hide();
        else life.show();
    });
    window.addEventListener('pagehide', function () {
        life.hide();
    });
    window.addEventListener('pageshow', function () {
        if (document.visibilityState !== 'hidden') life.show();
    });

    toppleyard.afterFrame.push(function () {
        text.sync();
        life.syncHistory();
    });
})();
