// The emulated phone's display as a phone's browser has it, for tests only: runs after
// emulated-phone.js (iwer installed). iwer's XRWebGLLayer draws into the page's canvas at
// one pixel per CSS pixel whatever the page asks for, and says its native framebuffer
// scale is 1. A phone's browser gives the layer a framebuffer of the size it recommends
// (about the view's CSS pixels) times the framebufferScaleFactor the page asked for, and
// its native scale is the display's device pixels per CSS pixel. So here:
// getNativeFramebufferScaleFactor is window.devicePixelRatio, framebufferWidth and
// framebufferHeight are the window's CSS size times the layer's scale, and the canvas the
// layer draws into (iwer's view) takes that size before each of the page's XR frames.
(function () {
    'use strict';
    var Layer = window.XRWebGLLayer;
    var scaleOf = new WeakMap();

    var size = function (layer) {
        var scale = scaleOf.get(layer) || 1;
        return {width: Math.round(window.innerWidth * scale), height: Math.round(window.innerHeight * scale)};
    };

    var PhoneLayer = function (session, context, init) {
        var layer = Reflect.construct(Layer, [session, context, init], PhoneLayer);
        var asked = init && init.framebufferScaleFactor;
        scaleOf.set(layer, asked > 0 ? asked : 1);
        return layer;
    };
    PhoneLayer.prototype = Object.create(Layer.prototype, {
        constructor: {value: PhoneLayer},
        framebufferWidth: {get: function () {
            return size(this).width;
        }},
        framebufferHeight: {get: function () {
            return size(this).height;
        }},
        getViewport: {value: function (view) {
            var canvas = this.context.canvas, want = size(this);
            if (canvas.width !== want.width) canvas.width = want.width;
            if (canvas.height !== want.height) canvas.height = want.height;
            return Layer.prototype.getViewport.call(this, view);
        }},
    });
    Object.setPrototypeOf(PhoneLayer, Layer);
    PhoneLayer.getNativeFramebufferScaleFactor = function (session) {
        return Layer.getNativeFramebufferScaleFactor(session) > 0 ? window.devicePixelRatio : 0;
    };
    window.XRWebGLLayer = PhoneLayer;
})();
