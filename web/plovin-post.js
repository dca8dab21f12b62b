// Appended to plovin.js (emcc --post-js); runs before the program's main.
//
// Emscripten's GLUT hands the pointer-motion callbacks the position from
// before each event (its handler reads the saved position, then saves the
// event's), so the view would always be one event behind the pointer, and
// the first event would report (0, 0). On the desktop the callback gets the
// event's own position. This handler does the same and otherwise behaves as
// GLUT's: it calls back only when the position changed, the passive
// callback only for motion over the canvas with no button held. glutInit
// registers GLUT.onMousemove, so it must be replaced before main runs.
GLUT.onMousemove = function(event) {
    var lastX = Browser.mouseX;
    var lastY = Browser.mouseY;
    Browser.calculateMouseEvent(event);
    // Canvas pixels are whole numbers on the desktop too.
    var x = Math.floor(Browser.mouseX);
    var y = Math.floor(Browser.mouseY);
    if (Browser.mouseX == lastX && Browser.mouseY == lastY) {
        return;
    }
    var callback = 0;
    if (GLUT.buttons == 0 && event.target == Module['canvas']) {
        callback = GLUT.passiveMotionFunc;
    } else if (GLUT.buttons != 0) {
        callback = GLUT.motionFunc;
    }
    if (callback) {
        event.preventDefault();
        GLUT.saveModifiers(event);
        wasmTable.get(callback)(x, y);
    }
};
