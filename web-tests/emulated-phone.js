// A phone with AR for the page in a desktop browser, for tests only: the WebXR
// emulator (iwer) with a phone's profile (one view, 'immersive-ar' seen through the
// camera, hit test, plane detection and a DOM overlay), in a synthetic living room
// (@iwer/sem) whose capture the test's server hands out at /xr/room.json. Runs before
// the page's own scripts, after iwer's and @iwer/sem's bundles (the globals IWER and
// IWER_SEM).
//
// window.emulatedPhoneFeatures, when set before, lists the session features the phone
// offers instead of all of them (a phone whose Chrome has no plane detection offers
// ['viewer', 'local', 'local-floor', 'hit-test']).
//
// window.emulatedPhone:
//   device           the emulated XRDevice
//   room             a promise, resolved once the room is loaded
//   hold(x, y, z, pitchDegrees)  the phone at a point of the room, facing -z,
//                    tilted down by pitchDegrees
(function () {
    'use strict';
    var profile = {
        name: 'Emulated AR phone',
        controllerConfig: undefined,
        supportedSessionModes: ['inline', 'immersive-ar'],
        supportedFeatures: window.emulatedPhoneFeatures ||
            ['viewer', 'local', 'local-floor', 'hit-test', 'plane-detection', 'anchors'],
        supportedFrameRates: [60],
        isSystemKeyboardSupported: false,
        internalNominalFrameRate: 60,
        environmentBlendModes: {'immersive-ar': 'alpha-blend'},
        interactionMode: 'screen-space',
        userAgent: navigator.userAgent,
    };
    // A phone camera's view, about 60 degrees from top to bottom.
    var device = new IWER.XRDevice(profile, {stereoEnabled: false, fovy: (60 * Math.PI) / 180});
    // Over the browser's own WebXR, which has no AR device behind it.
    device.installRuntime({forceInstall: true});
    device.installSEM(IWER_SEM.SyntheticEnvironmentModule);
    // iwer has no DOM overlay. The phone shows the overlay the page asks for as Chrome
    // does, over the view (iwer's view is a container at z-index 999) where it takes the
    // fingers, and says so with XRSession.domOverlayState.
    var requestSession = navigator.xr.requestSession.bind(navigator.xr);
    navigator.xr.requestSession = function (mode, options) {
        return requestSession(mode, options).then(function (session) {
            var root = options && options.domOverlay && options.domOverlay.root;
            if (root) {
                root.style.zIndex = '1000';
                Object.defineProperty(session, 'domOverlayState', {value: {type: 'screen'}});
            }
            return session;
        });
    };

    var hold = function (x, y, z, pitchDegrees) {
        var half = (-pitchDegrees * Math.PI) / 360;
        device.position.set(x, y, z);
        device.quaternion.set(Math.sin(half), 0, 0, Math.cos(half));
    };
    hold(0, 1.4, 0.5, 0);

    window.emulatedPhone = {
        device: device,
        hold: hold,
        room: fetch('/xr/room.json')
            .then(function (response) {
                if (!response.ok) throw new Error('no room capture: ' + response.status);
                return response.json();
            })
            .then(function (capture) {
                device.sem.loadEnvironment(capture);
            }),
    };
})();
