// What the page test (page_test.js) drives the web page with: a browser
// session (puppeteer-core, the system's Chromium or Firefox), the page's
// frames read from its drawing buffer, pixel comparisons, the walk by
// mouse, by touch and with a captured pointer, and the checks of what is
// visible (layout boxes, hit tests, screenshots).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { chromiumFlags } = require('./browser_flags');

const canvasWidth = 1024;
const canvasHeight = 768;
// The frames compared, in the order the walk makes them, and the walk's
// input, the same as the Linux program's (linux_frames.sh): the pointer
// path over the canvas in canvas pixels, then w, then f and a pointer move.
const frameNames = ['first', 'turned', 'walked', 'frozen'];
const pointerPath = [[330, 250], [360, 260], [400, 270]];
const lockedPointer = [520, 330];
// The Linux program's pointer rests here before the walk, and the program
// measures its first pointer event from this point: a drag (or a captured
// pointer's movement) by the path's distances from it makes the same walk.
const restingPointer = [320, 240];
// A pixel "differs" when a channel is off by more than this many levels; a
// frame matches when at most maxDifferingShare of its pixels differ.
const levelTolerance = 8;
const maxDifferingShare = 0.002;
// Every wait gives up after this long.
const waitMilliseconds = 30000;
const settlePollMilliseconds = 150;
// Swipes and pinches are made of this many moves, this far apart.
const gestureSteps = 10;
const gestureStepMilliseconds = 16;

// Passed and failed checks, printed as they come.
class Checks {
    constructor() {
        this.failures = 0;
    }

    pass(text) {
        console.log(`ok: ${text}`);
    }

    fail(text) {
        console.log(`FAIL: ${text}`);
        this.failures += 1;
    }

    check(condition, text, detail) {
        if (condition) {
            this.pass(text);
        } else {
            this.fail(detail === undefined ? text : `${text}: ${detail}`);
        }
        return condition;
    }
}

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

async function waitFor(description, test, milliseconds = waitMilliseconds) {
    const deadline = Date.now() + milliseconds;
    for (;;) {
        const value = await test();
        if (value) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for ${description}`);
        }
        await sleep(50);
    }
}

// One browser, shared by the cases that need no flags of their own, with a
// blank tab in which PNGs are decoded and compared.
class BrowserSession {
    static async launch(browserName, executable, { flags = [], prefs = {} } = {}) {
        const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovin-browser-'));
        const common = {
            executablePath: executable,
            userDataDir,
            defaultViewport: { width: 1400, height: 1000, deviceScaleFactor: 1 },
        };
        const browser = browserName === 'firefox'
            ? await puppeteer.launch({ ...common, browser: 'firefox', headless: !process.env.DISPLAY,
                args: flags, extraPrefsFirefox: prefs })
            : await puppeteer.launch({ ...common, browser: 'chrome', headless: true,
                args: [...chromiumFlags, ...flags] });
        const session = new BrowserSession(browserName, browser, userDataDir);
        session.comparePage = await browser.newPage();
        return session;
    }

    constructor(browserName, browser, userDataDir) {
        this.name = browserName;
        this.browser = browser;
        this.userDataDir = userDataDir;
        this.comparePage = null;
    }

    get isChromium() {
        return this.name === 'chromium';
    }

    async close() {
        await this.browser.close();
        fs.rmSync(this.userDataDir, { recursive: true, force: true });
    }

    // A new tab at the given window size, with its console kept, opened at
    // url. beforeLoad(page) runs first (a script for every new document).
    // The tab is brought to the front: a tab behind others draws no frames.
    async open(url, viewport, beforeLoad) {
        const page = await this.browser.newPage();
        await page.bringToFront();
        const messages = [];
        page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
        page.on('pageerror', (error) => messages.push({ type: 'error', text: String(error) }));
        await page.setViewport(this.isChromium ? viewport
            : { width: viewport.width, height: viewport.height,
                deviceScaleFactor: viewport.deviceScaleFactor });
        if (beforeLoad) {
            await beforeLoad(page);
        }
        await page.goto(url, { waitUntil: 'load' });
        return { page, messages };
    }

    // Pixel differences of two PNGs, counted by the browser itself (it
    // decodes PNG; Node alone does not). `step` samples the first image at
    // every step-th pixel (a screenshot at device pixel ratio 2 against a
    // frame); `border` pixels at each edge are left out; `blocks` also
    // counts the step x step blocks of the first image whose pixels differ
    // from their block's first by more than the tolerance.
    async compare(first, second, { step = 1, border = 0 } = {}) {
        return this.comparePage.evaluate(async (a, b, options) => {
            async function pixels(base64) {
                const image = new Image();
                image.src = 'data:image/png;base64,' + base64;
                await image.decode();
                const canvas = document.createElement('canvas');
                canvas.width = image.width;
                canvas.height = image.height;
                const context = canvas.getContext('2d');
                context.drawImage(image, 0, 0);
                return { width: image.width, height: image.height,
                    data: context.getImageData(0, 0, image.width, image.height).data };
            }
            const web = await pixels(a);
            const reference = await pixels(b);
            if (web.width !== reference.width * options.step ||
                web.height !== reference.height * options.step) {
                return { sizes: `${web.width}x${web.height} against ${reference.width}x${reference.height}` +
                    (options.step > 1 ? ` at ${options.step} to 1` : '') };
            }
            const largestDifference = (i, j, source) => {
                let largest = 0;
                for (let c = 0; c < 3; ++c) {
                    largest = Math.max(largest, Math.abs(web.data[i + c] - source.data[j + c]));
                }
                return largest;
            };
            let compared = 0;
            let beyond = 0;
            let any = 0;
            let largest = 0;
            let unevenBlocks = 0;
            const edge = options.border;
            for (let y = edge; y < reference.height - edge; ++y) {
                for (let x = edge; x < reference.width - edge; ++x) {
                    const i = ((y * options.step) * web.width + x * options.step) * 4;
                    const difference = largestDifference(i, (y * reference.width + x) * 4, reference);
                    compared += 1;
                    any += difference > 0 ? 1 : 0;
                    beyond += difference > options.tolerance ? 1 : 0;
                    largest = Math.max(largest, difference);
                    let uneven = false;
                    for (let dy = 0; dy < options.step && !uneven; ++dy) {
                        for (let dx = 0; dx < options.step && !uneven; ++dx) {
                            const k = ((y * options.step + dy) * web.width + x * options.step + dx) * 4;
                            uneven = largestDifference(k, i, web) > options.tolerance;
                        }
                    }
                    unevenBlocks += uneven ? 1 : 0;
                }
            }
            return { compared, beyond, any, largest, unevenBlocks };
        }, first.toString('base64'), second.toString('base64'),
        { step, border, tolerance: levelTolerance });
    }
}

function frameCount(page) {
    return page.evaluate(() => (window.plovinFrames ? window.plovinFrames.count : 0));
}

async function waitFrames(page, frames) {
    const start = await frameCount(page);
    await waitFor(`${frames} frames`, async () => (await frameCount(page)) >= start + frames);
}

// The next frame as the program drew it, read from the canvas's drawing
// buffer (1024 x 768, whatever size the page shows it at) right after the
// frame, as a PNG.
async function readFrame(page) {
    const dataUrl = await page.evaluate((milliseconds) => new Promise((resolve) => {
        const timer = setTimeout(() => resolve(null), milliseconds);
        window.plovinFrames.onNextFrame((canvas) => {
            clearTimeout(timer);
            const copy = document.createElement('canvas');
            copy.width = canvas.width;
            copy.height = canvas.height;
            copy.getContext('2d').drawImage(canvas, 0, 0);
            resolve(copy.toDataURL('image/png'));
        });
    }), waitMilliseconds);
    if (!dataUrl) {
        throw new Error('no frame was drawn');
    }
    return Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64');
}

// A frame once two read in a row, with frames drawn between them, are equal.
async function settledFrame(page) {
    let previous = await readFrame(page);
    const deadline = Date.now() + waitMilliseconds;
    for (;;) {
        await sleep(settlePollMilliseconds);
        const current = await readFrame(page);
        if (current.equals(previous)) {
            return current;
        }
        if (Date.now() > deadline) {
            throw new Error('timed out waiting for the view to settle');
        }
        previous = current;
    }
}

async function changedFrame(page, reference) {
    return waitFor('the view to change', async () => {
        const current = await readFrame(page);
        return current.equals(reference) ? null : current;
    });
}

async function box(page, selector) {
    return page.evaluate((which) => {
        const element = document.querySelector(which);
        if (!element) {
            return null;
        }
        const rect = element.getBoundingClientRect();
        return { x: rect.left, y: rect.top, width: rect.width, height: rect.height,
            right: rect.right, bottom: rect.bottom };
    }, selector);
}

// Where to put the mouse for a canvas pixel: its centre in CSS pixels.
// Firefox places the mouse on whole CSS pixels only; for it a whole pixel
// that lies on the canvas pixel is taken, or, where the view is shown smaller
// than its frame and there is none, the nearest (exact is then false).
function mousePoint(view, [x, y], wholePixels) {
    const along = (start, size, frameSize, value) => {
        const scale = size / frameSize;
        const centre = start + (value + 0.5) * scale;
        if (!wholePixels) {
            return { at: centre, exact: true };
        }
        const under = (at) => Math.floor((at - start) * frameSize / size) === value;
        const whole = [Math.round(centre), Math.ceil(start + value * scale)].find(under);
        return whole === undefined ? { at: Math.round(centre), exact: false } : { at: whole, exact: true };
    };
    const px = along(view.x, view.width, canvasWidth, x);
    const py = along(view.y, view.height, canvasHeight, y);
    return { x: px.at, y: py.at, exact: px.exact && py.exact };
}

// The walk by mouse and keyboard. The keys go to the view once it has been
// clicked (where the pointer already is, so the click moves nothing).
async function mouseWalk(session, page, checks, label) {
    const view = await box(page, '#canvas');
    const whole = !session.isChromium;
    const frames = { first: await readFrame(page) };
    const points = pointerPath.map((point) => mousePoint(view, point, whole));
    const last = points[points.length - 1];
    if (!checks.check(last.exact, `${label}: the last pointer position reaches canvas pixel ` +
        `(${pointerPath[pointerPath.length - 1]}) at this size`)) {
        return null;
    }
    for (const point of points) {
        await page.mouse.move(point.x, point.y);
        await waitFrames(page, 2);
    }
    frames.turned = await settledFrame(page);
    await page.mouse.click(last.x, last.y);
    await page.keyboard.press('w');
    await changedFrame(page, frames.turned);
    frames.walked = await settledFrame(page);
    await page.keyboard.press('f');
    const locked = mousePoint(view, lockedPointer, whole);
    await page.mouse.move(locked.x, locked.y);
    await waitFrames(page, 10);
    frames.frozen = await readFrame(page);
    return frames;
}

// Touches through the DevTools protocol, whose points keep their fractions
// of a CSS pixel.
class Touchscreen {
    constructor(cdp) {
        this.cdp = cdp;
        this.fingers = new Map();
    }

    points() {
        return [...this.fingers.entries()].map(([id, [x, y]]) => ({ id, x, y, radiusX: 1, radiusY: 1 }));
    }

    async down(id, x, y) {
        this.fingers.set(id, [x, y]);
        await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
    }

    async move(id, x, y) {
        this.fingers.set(id, [x, y]);
        await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
    }

    async up(id) {
        this.fingers.delete(id);
        await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: this.points() });
    }

    async tap(id, element) {
        await this.down(id, element.x + element.width / 2, element.y + element.height / 2);
        await this.up(id);
    }

    // One finger from (x, y) up or down by dy, in steps.
    async swipe(x, y, dy) {
        await this.down(0, x, y);
        for (let step = 1; step <= gestureSteps; ++step) {
            await this.move(0, x, y + dy * step / gestureSteps);
            await sleep(gestureStepMilliseconds);
        }
        await this.up(0);
    }

    // Two fingers around (x, y) moving apart by `spread` each.
    async pinch(x, y, spread) {
        const gap = 20;
        await this.down(0, x - gap, y);
        await this.down(1, x + gap, y);
        for (let step = 1; step <= gestureSteps; ++step) {
            await this.move(0, x - gap - spread * step / gestureSteps, y);
            await this.move(1, x + gap + spread * step / gestureSteps, y);
            await sleep(gestureStepMilliseconds);
        }
        await this.up(1);
        await this.up(0);
    }
}

// The walk by touch: one finger drags over the view by the pointer path's
// distances from the resting point (to the centres of the canvas pixels),
// and stays down while a second finger taps the on-screen w, then f.
async function touchWalk(page) {
    const view = await box(page, '#canvas');
    const scaleX = view.width / canvasWidth;
    const scaleY = view.height / canvasHeight;
    const start = { x: view.x + view.width / 2, y: view.y + view.height / 2 };
    const at = ([x, y]) => [start.x + (x - restingPointer[0] + 0.5) * scaleX,
        start.y + (y - restingPointer[1] + 0.5) * scaleY];
    const touch = new Touchscreen(await page.createCDPSession());
    const frames = { first: await readFrame(page) };
    await touch.down(0, start.x, start.y);
    for (const point of pointerPath) {
        await touch.move(0, ...at(point));
        await waitFrames(page, 2);
    }
    frames.turned = await settledFrame(page);
    await touch.tap(1, await box(page, '#plovin-keys [data-key="w"]'));
    await changedFrame(page, frames.turned);
    frames.walked = await settledFrame(page);
    await touch.tap(2, await box(page, '#plovin-keys [data-key="f"]'));
    await touch.move(0, ...at(lockedPointer));
    await waitFrames(page, 10);
    frames.frozen = await readFrame(page);
    await touch.up(0);
    return { frames, touch };
}

// The walk with the pointer captured (pointer lock): the view is clicked at
// the resting point, and the mouse then moves by the pointer path's
// distances from it. Needs the view shown at its frame's size. Firefox puts
// a captured pointer back at the window's centre after each move, so there
// each move is made from the centre.
async function capturedWalk(session, page, checks, label) {
    const view = await box(page, '#canvas');
    const frames = { first: await readFrame(page) };
    await page.click('#plovin-capture');
    const rest = mousePoint(view, restingPointer, !session.isChromium);
    await page.mouse.click(rest.x, rest.y);
    await waitFor('the pointer to be captured',
        () => page.evaluate(() => document.pointerLockElement === document.getElementById('canvas')));
    checks.pass(`${label}: a click on the view captures the pointer`);
    const centre = await page.evaluate(() => [window.innerWidth / 2, window.innerHeight / 2]);
    let previous = restingPointer;
    const by = (point) => {
        const [x, y] = session.isChromium ? [rest.x, rest.y] : centre;
        const [fromX, fromY] = session.isChromium ? restingPointer : previous;
        previous = point;
        return [x + point[0] - fromX, y + point[1] - fromY];
    };
    for (const point of pointerPath) {
        await page.mouse.move(...by(point));
        await waitFrames(page, 2);
    }
    frames.turned = await settledFrame(page);
    await page.keyboard.press('w');
    await changedFrame(page, frames.turned);
    frames.walked = await settledFrame(page);
    await page.keyboard.press('f');
    await page.mouse.move(...by(lockedPointer));
    await waitFrames(page, 10);
    frames.frozen = await readFrame(page);
    return frames;
}

// The view (canvas) and the page's layout at the current window size: the
// drawing buffer 1024 x 768; the view at 4:3, inside the window, on top
// where it is shown; 1024 x 768 CSS pixels where there is room, else the
// largest that fits with its bar of buttons; no horizontal scrolling (the
// document no wider than the window, a scroll to the right that does not
// move, and a screenshot of the whole page as wide as the window).
async function checkLayout(session, page, checks, label, { fullSize }) {
    const layout = await page.evaluate(() => {
        const rect = (element) => {
            const r = element.getBoundingClientRect();
            return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
                height: r.height };
        };
        window.scrollTo(0, 0);
        const canvas = document.getElementById('canvas');
        const view = rect(canvas);
        const hit = document.elementFromPoint(view.left + view.width / 2, view.top + view.height / 2);
        window.scrollTo(200, 0);
        const scrolledX = window.scrollX;
        window.scrollTo(0, 0);
        return {
            buffer: [canvas.width, canvas.height], view,
            bar: rect(document.getElementById('plovin-bar')),
            fullscreenButton: rect(document.getElementById('plovin-fullscreen')),
            window: [window.innerWidth, window.innerHeight],
            documentWidth: document.documentElement.scrollWidth,
            clientWidth: document.documentElement.clientWidth,
            scrolledX, viewOnTop: hit === canvas, pixelRatio: window.devicePixelRatio,
        };
    });
    const { view, bar } = layout;
    const [width, height] = layout.window;
    const shown = `view ${view.width.toFixed(1)} x ${view.height.toFixed(1)} at ` +
        `(${view.left.toFixed(1)}, ${view.top.toFixed(1)}) in ${width} x ${height}`;
    checks.check(layout.buffer[0] === canvasWidth && layout.buffer[1] === canvasHeight,
        `${label}: the drawing buffer is 1024 x 768`, JSON.stringify(layout.buffer));
    checks.check(Math.abs(view.width * 3 - view.height * 4) < 2, `${label}: the view is 4:3 (${shown})`);
    checks.check(view.left >= 0 && view.top >= 0 && view.right <= width + 0.01 &&
        view.bottom <= height + 0.01 && layout.viewOnTop, `${label}: the view is inside the window, on top`,
    shown);
    const fits = layout.fullscreenButton.bottom <= height && bar.bottom <= height + 0.01;
    checks.check(fits, `${label}: the bar of buttons under the view is inside the window too`,
        JSON.stringify(bar));
    if (fullSize) {
        checks.check(view.width === canvasWidth && view.height === canvasHeight,
            `${label}: with room for it the view is shown at 1024 x 768 CSS pixels`, shown);
    } else {
        // Larger would not fit: the view meets the window's side margin, or
        // its bar the bottom margin.
        const byWidth = width - view.right <= 16.5;
        const byHeight = height - bar.bottom <= 32;
        checks.check(view.width < canvasWidth && (byWidth || byHeight),
            `${label}: the view is scaled down to the largest that fits`, shown);
    }
    checks.check(layout.documentWidth <= layout.clientWidth && layout.scrolledX === 0,
        `${label}: no horizontal scrolling`,
        `document ${layout.documentWidth} wide in ${layout.clientWidth}, scrolled to ${layout.scrolledX}`);
    const fullPage = await page.screenshot({ type: 'png', fullPage: true });
    const shotWidth = fullPage.readUInt32BE(16);
    checks.check(Math.abs(shotWidth - width * layout.pixelRatio) <= 1,
        `${label}: a screenshot of the whole page is as wide as the window`,
        `${shotWidth} device pixels, the window ${width * layout.pixelRatio}`);
    return { x: view.left, y: view.top, width: view.width, height: view.height };
}

// The page's message, shown where the view would be: in the view's box,
// inside the window, its text on top (a hit test at its middle), saying
// what the message expected says.
async function checkMessage(page, checks, label, expected, { reload }) {
    const state = await page.evaluate(() => {
        const rect = (element) => {
            const r = element.getBoundingClientRect();
            return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
                height: r.height };
        };
        window.scrollTo(0, 0);
        const box = document.getElementById('plovin-message');
        const text = document.getElementById('plovin-message-text');
        const button = document.getElementById('plovin-reload');
        const textBox = rect(text);
        const hit = document.elementFromPoint(textBox.left + textBox.width / 2,
            textBox.top + textBox.height / 2);
        const buttonBox = rect(button);
        const buttonHit = document.elementFromPoint(buttonBox.left + buttonBox.width / 2,
            buttonBox.top + buttonBox.height / 2);
        return {
            text: text.textContent, box: rect(box), view: rect(document.getElementById('plovin-view')),
            textBox, textOnTop: !!hit && box.contains(hit), window: [innerWidth, innerHeight],
            reloadShown: buttonBox.width > 0 && buttonHit === button,
        };
    });
    const [width, height] = state.window;
    const near = (a, b) => Math.abs(a - b) < 0.5;
    checks.check(state.text.includes(expected), `${label}: the page says "${expected}"`,
        JSON.stringify(state.text));
    checks.check(state.box.width > 0 && near(state.box.left, state.view.left) &&
        near(state.box.top, state.view.top) && near(state.box.width, state.view.width) &&
        near(state.box.height, state.view.height) && state.textOnTop &&
        state.textBox.top >= 0 && state.textBox.bottom <= height && state.textBox.left >= 0 &&
        state.textBox.right <= width,
    `${label}: the message is visible where the view would be`, JSON.stringify(state));
    checks.check(state.reloadShown === reload,
        `${label}: ${reload ? 'a reload button is offered' : 'no reload button (it would not help)'}`);
}

function consoleErrors(messages) {
    return messages.filter((message) => message.type === 'error' || message.type === 'warn' ||
        message.type === 'warning');
}

module.exports = {
    canvasWidth, canvasHeight, frameNames, levelTolerance, maxDifferingShare,
    Checks, BrowserSession, sleep, waitFor, frameCount, waitFrames, readFrame, settledFrame, box,
    mouseWalk, touchWalk, capturedWalk, checkLayout, checkMessage, consoleErrors,
};
