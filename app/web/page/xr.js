// The page's script, part: AR: the browser's WebXR session.
// (The parts in app/web/page/ are joined, in the order CMakeLists.txt lists them,
// into the one script the page loads; core.js comes first.)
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
    framebufferScale: 1,  // the layer's framebufferScaleFactor
    framebuffer: 0,  // the layer's framebuffer's name in emscripten's GL tables (0: the canvas's)
    detectsPlanes: false,
    hitSource: null,
    lightProbe: null,
    planeIds: new Map(),  // XRPlane -> the number the game knows it by
    nextPlaneId: 1,
    scratch: 0,  // a float array on the heap for polygons and light coefficients
    scratchFloats: 0,
    fingerDown: false,
    ending: false,  // Exit AR was pressed; the session is ending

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
        // A tap may come as its pointerup and then its click: one start.
        if (self.session || self.button.disabled) return;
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

    // The layer drawn at the device's own resolution (the session's native framebuffer
    // scale: at scale 1 a phone's browser gives about a CSS pixel a pixel, and text and
    // edges come out soft), but no larger along its long side than the game draws
    // (Module._toppleyard_max_screen_side()): a phone GPU's cost of a frame grows with the
    // pixels it fills. The scale it took is kept in framebufferScale.
    makeLayer: function (session, gl) {
        // Without a depth buffer or multisampling: the game draws its own image and copies it in.
        var init = function (scale) {
            return {antialias: false, depth: false, stencil: false, alpha: true, framebufferScaleFactor: scale};
        };
        var native = XRWebGLLayer.getNativeFramebufferScaleFactor ? XRWebGLLayer.getNativeFramebufferScaleFactor(session) : 1;
        if (!(native > 0)) native = 1;
        // The layer at scale 1, the browser's own size for it, tells where the limit falls.
        var plain = new XRWebGLLayer(session, gl, init(1));
        var longSide = Math.max(plain.framebufferWidth, plain.framebufferHeight);
        var scale = longSide > 0 ? Math.min(native, Module._toppleyard_max_screen_side() / longSide) : 1;
        this.framebufferScale = scale;
        return scale === 1 ? plain : new XRWebGLLayer(session, gl, init(scale));
    },

    begin: function (session, gl) {
        var self = this;
        var features = session.enabledFeatures;
        var has = function (name) {
            return !features || features.indexOf(name) >= 0;
        };
        self.layer = self.makeLayer(session, gl);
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
            // Every result: the nearest is often a chair or a table in front of the floor.
            frame.getHitTestResults(self.hitSource).forEach(function (hit) {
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
        this.ending = false;
        toppleyard.beforeFrame = null;
        this.overlay.hidden = true;
        this.button.hidden = !toppleyard.arSupported;
        this.button.disabled = false;
    },
};

(function (xr) {
    // A button's action on its click, or on a phone on the touch that ends on it: the
    // click a browser makes of a touch comes later (or not at all), so the touch's end
    // acts and holds it back, and a tap acts once. The end of a touch is a user
    // gesture, as starting a session asks.
    var onTap = function (button, action) {
        button.addEventListener('click', action);
        button.addEventListener('touchend', function (event) {
            if (event.cancelable) event.preventDefault();
            var touch = event.changedTouches[0];
            var r = button.getBoundingClientRect();
            if (!touch || touch.clientX < r.left || touch.clientX > r.right || touch.clientY < r.top ||
                touch.clientY > r.bottom || button.disabled)
                return;
            action();
        });
    };
    onTap(xr.button, function () {
        xr.start();
    });
    onTap(xr.exitButton, function () {
        if (xr.session && !xr.ending) {
            xr.ending = true;
            xr.session.end().catch(function () {});
        }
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
