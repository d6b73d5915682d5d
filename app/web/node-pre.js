// The command line under node (emcc --pre-js): the program sees the host's environment,
// as it does on the desktop (TOPPLEYARD_DATA_DIR, XDG_DATA_HOME, HOME), instead of
// emscripten's stand-in values. ENV is emscripten's table of what getenv returns.
Module.preRun = (Module.preRun || []).concat(function () {
    Object.assign(ENV, process.env);
});
