// DAXO Activity's KWin script: tells DAXO Activity which window is active
// whenever that changes, and when its caption or full-screen state does.
// KWin lets applications learn this on Wayland only through a script.
// DAXO Activity loads it over KWin's scripting interface with its own bus
// name in place of DAXO_SERVICE and a secret of its run in place of
// DAXO_SECRET, which every report carries: DAXO takes reports only from the
// script it loaded. It unloads the script when it quits.
// Works with the scripting API of Plasma 5.27 (clients) and 6 (windows).
var service = "DAXO_SERVICE";
var secret = "DAXO_SECRET";
var path = "/app/daxo/Activity/KWin";
var iface = "app.daxo.Activity.KWin";
var watched = null;

function report() {
    var w = watched;
    var window = w ? {
        resourceClass: String(w.resourceClass || ""),
        resourceName: String(w.resourceName || ""),
        desktopFileName: String(w.desktopFileName || ""),
        caption: String(w.caption || ""),
        pid: Number(w.pid || 0),
        fullScreen: Boolean(w.fullScreen)
    } : null;
    callDBus(service, path, iface, "Report", secret, JSON.stringify(window));
}

function watch(w) {
    if (watched) {
        watched.captionChanged.disconnect(report);
        watched.fullScreenChanged.disconnect(report);
    }
    watched = w || null;
    if (watched) {
        watched.captionChanged.connect(report);
        watched.fullScreenChanged.connect(report);
    }
    report();
}

(workspace.windowActivated || workspace.clientActivated).connect(watch);
watch(workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient);
