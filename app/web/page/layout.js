// The page's script, part: the screen the game has.
// (The parts in app/web/page/ are joined, in the order CMakeLists.txt lists them,
// into the one script the page loads; core.js comes first.)
// The game fills the window, in any shape, and lays its interface out for it
// (app/web/BrowserPlay.h). What covers the edges of the area it is shown in (the canvas,
// or in AR the overlay over the view) goes to the game as insets, in that area's CSS
// pixels, so that no control lies under it: the phone's notch, rounded corners and home
// indicator (env(safe-area-inset-*)), and the page's own elements over the game (the
// line that says what the player is looking at, Start AR, Exit AR). Each element is kept
// clear along the edge where that costs the game the least room. They are measured
// again whenever the window changes size or turns and whenever one of those elements
// comes, goes or changes size.
//
// toppleyard.layout:
//   insets               what was last handed over: {top, right, bottom, left, width,
//                        height}, CSS pixels (null before the first)
//   update()             measures and hands over what changed (the runtime must be up)

toppleyard.layout = {
    // Elements of the page that lie over the game, by id.
    covering: ['notice', 'start-ar', 'exit-ar'],
    probe: null,
    insets: null,
    ready: false,

    // The element the game is shown in: the overlay while it covers an XR session's view.
    area: function () {
        var xr = toppleyard.xr;
        return xr && xr.session && !xr.overlay.hidden ? xr.overlay : toppleyard.canvas;
    },

    // env(safe-area-inset-*) of the window, in CSS pixels.
    safeArea: function () {
        if (!this.probe) {
            var probe = document.createElement('div');
            probe.setAttribute('aria-hidden', 'true');
            probe.style.cssText = 'position: fixed; left: 0; top: 0; width: 0; height: 0; ' +
                'visibility: hidden; pointer-events: none; padding: env(safe-area-inset-top, 0px) ' +
                'env(safe-area-inset-right, 0px) env(safe-area-inset-bottom, 0px) env(safe-area-inset-left, 0px);';
            document.body.appendChild(probe);
            this.probe = probe;
        }
        var style = getComputedStyle(this.probe);
        var px = function (v) {
            var n = parseFloat(v);
            return isFinite(n) && n > 0 ? n : 0;
        };
        return {top: px(style.paddingTop), right: px(style.paddingRight), bottom: px(style.paddingBottom),
                left: px(style.paddingLeft)};
    },

    // The insets of the area: the safe area where it reaches into the area, and each
    // covering element that shows over it, along the edge that loses the least.
    measure: function () {
        var box = this.area().getBoundingClientRect();
        var safe = this.safeArea();
        var insets = {
            top: Math.max(0, safe.top - box.top),
            right: Math.max(0, box.right - (window.innerWidth - safe.right)),
            bottom: Math.max(0, box.bottom - (window.innerHeight - safe.bottom)),
            left: Math.max(0, safe.left - box.left),
            width: box.width,
            height: box.height,
        };
        this.covering.forEach(function (id) {
            var element = document.getElementById(id);
            if (!element || element.hidden || !element.getClientRects().length) return;
            var r = element.getBoundingClientRect();
            if (r.width <= 0 || r.height <= 0 || r.right <= box.left || r.left >= box.right ||
                r.bottom <= box.top || r.top >= box.bottom) return;
            var depth = {top: r.bottom - box.top, bottom: box.bottom - r.top, left: r.right - box.left,
                         right: box.right - r.left};
            var lost = {top: depth.top * box.width, bottom: depth.bottom * box.width,
                        left: depth.left * box.height, right: depth.right * box.height};
            var edge = 'bottom';
            ['top', 'left', 'right'].forEach(function (e) {
                if (lost[e] < lost[edge]) edge = e;
            });
            insets[edge] = Math.max(insets[edge], depth[edge]);
        });
        return insets;
    },

    update: function () {
        if (!this.ready) return;
        var m = this.measure();
        var was = this.insets;
        if (was && ['top', 'right', 'bottom', 'left', 'width', 'height'].every(function (k) {
            return Math.abs(was[k] - m[k]) < 0.5;
        })) return;
        this.insets = m;
        Module._toppleyard_page_insets(m.top, m.right, m.bottom, m.left, m.width, m.height);
    },

    // Measures from now on, whenever anything that moves the edges changes.
    watch: function () {
        var self = this;
        self.ready = true;
        var again = function () {
            self.update();
        };
        window.addEventListener('resize', again);
        window.addEventListener('orientationchange', again);
        if (window.visualViewport) window.visualViewport.addEventListener('resize', again);
        var elements = self.covering.concat(['xr-overlay']).map(function (id) {
            return document.getElementById(id);
        }).filter(Boolean);
        if (window.MutationObserver) {
            var mutations = new MutationObserver(again);
            elements.forEach(function (e) {
                mutations.observe(e, {attributes: true, attributeFilter: ['hidden', 'style', 'class']});
            });
        }
        if (window.ResizeObserver) {
            var sizes = new ResizeObserver(again);
            elements.concat([toppleyard.canvas]).forEach(function (e) {
                sizes.observe(e);
            });
            // The probe's padding is the safe area: it changes size when they change.
            self.safeArea();
            sizes.observe(self.probe, {box: 'border-box'});
        }
        self.update();
    },
};

Module.postRun = (Module.postRun || []).concat(function () {
    toppleyard.layout.watch();
});
