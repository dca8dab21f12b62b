#!/usr/bin/env node
// The web page end to end in a real browser (puppeteer-core; the helpers are
// in page_driver.js), held to the Linux program's frames and output
// (linux_frames.sh). Frames are read from the canvas's drawing buffer right
// after they are drawn; a frame "matches" when at most 0.2% of its pixels
// differ by more than 8 levels in any channel.
//
// The walk (the first frame; the pointer moved over the view to (330, 250),
// (360, 260), (400, 270) in canvas pixels, which fails if the view lags one
// event; one w once the walk has settled; f, after which a pointer move
// changes nothing), at three window sizes:
//   desktop  1400 x 1000, from file://: the view at 1024 x 768 CSS pixels,
//            its first frame also held to the Linux one as a screenshot; at
//            device pixel ratio 2 the view is shown pixel by pixel (sharp);
//            full screen: the view letterboxed at 4:3, frames drawn on;
//   laptop   800 x 600, from 127.0.0.1: the view scaled down to fit; then the
//            WebGL context lost and restored (the message, then the frame
//            again), lost for good (the message changes, its reload button
//            starts the page again); then (Chromium) no installability
//            errors, and the page loads and draws again with the server
//            stopped (the service worker's copy);
//   phone    390 x 844 with touch and device pixel ratio 3, from 127.0.0.1:
//            the reports folded away; then the layout 360 CSS pixels wide.
// At each: the title, the program's output lines on the page and as console
// messages, no errors or warnings on the console, the view at 4:3 inside
// the window with its bar of buttons, no horizontal scrolling.
// The walk with the pointer captured: the option ticked, a click on the view
// captures the pointer, and its movements turn the view. (Escape, which lets
// it go, is the browser's own key, which automation does not reach.)
// In Chromium also the walk by touch on the phone: a drag over the view, the
// on-screen w and f tapped by a second finger while the first stays down;
// then touches on the view neither scroll nor zoom the page, where the same
// gestures on the text under it do.
// Failures, each brought about for real, each with its message visible where
// the view would be: plovin.js missing (file://) and refused (sent as
// text/plain with nosniff), no WebAssembly in the page (the program aborts),
// and no WebGL (a browser started with WebGL switched off).
//
//   node page_test.js --page <unzipped folder> --linux-frames <dir>
//                     --expected-stdout <file> --out <dir> --title <title>
//                     [--browser chromium|firefox] [--executable <path>]
//                     [--work <dir>] [--only <case>,...]
//
// --only runs some of the cases: desktop, laptop, phone, touch, captured,
// failures, no-webgl.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { startStaticServer } = require('./static_server');
const {
    frameNames, levelTolerance, maxDifferingShare, Checks, BrowserSession, waitFor, frameCount,
    waitFrames, readFrame, box, mouseWalk, touchWalk, capturedWalk, checkLayout, checkMessage,
    consoleErrors, sleep,
} = require('./page_driver');

const windows = {
    desktop: { width: 1400, height: 1000, deviceScaleFactor: 1 },
    laptop: { width: 800, height: 600, deviceScaleFactor: 1 },
    phone: { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
};
// A phone turned on its side: the page is taller than the window there.
const phoneOnItsSide = { ...windows.phone, width: 844, height: 390 };
// The narrowest window the page is made for.
const narrowPhone = { ...windows.phone, width: 360, height: 740 };
// How long the page waits for a lost context before it says it is gone.
const restoreWaitMilliseconds = 5000;

const checks = new Checks();

function parseArguments(argv) {
    const options = { browser: 'chromium' };
    for (let i = 0; i < argv.length; i += 2) {
        const name = argv[i].replace(/^--/, '');
        const value = argv[i + 1];
        if (value === undefined) {
            throw new Error(`no value for ${argv[i]}`);
        }
        options[name.replace(/-([a-z])/g, (_, c) => c.toUpperCase())] = value;
    }
    for (const required of ['page', 'linuxFrames', 'expectedStdout', 'out', 'title']) {
        if (!options[required]) {
            throw new Error(`missing --${required.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase())}`);
        }
    }
    if (!options.executable) {
        options.executable = options.browser === 'firefox' ? '/usr/bin/firefox-esr' : '/usr/bin/chromium';
    }
    options.work = options.work || fs.mkdtempSync(path.join(os.tmpdir(), 'plovin-page-test-'));
    return options;
}

class PageTest {
    constructor(options) {
        this.options = options;
        this.expectedLines = fs.readFileSync(options.expectedStdout, 'utf8').replace(/\n$/, '').split('\n');
        this.linux = Object.fromEntries(frameNames.map((name) =>
            [name, fs.readFileSync(path.join(options.linuxFrames, `${name}.png`))]));
        this.fileUrl = pathToFileURL(path.join(path.resolve(options.page), 'index.html')).href;
        this.report = { browser: options.browser, firstFrame: {}, frames: [] };
        this.session = null;
    }

    // The frames against the Linux program's, each saved in the out dir.
    async holdToLinux(label, frames, names = frameNames) {
        for (const name of names) {
            fs.writeFileSync(path.join(this.options.out, `${this.options.browser}-${label}-${name}.png`),
                frames[name]);
            const result = await this.session.compare(frames[name], this.linux[name]);
            if (result.sizes) {
                checks.fail(`${label}: frame ${name} is ${result.sizes}`);
                continue;
            }
            const share = result.beyond / result.compared;
            this.report.frames.push({ page: label, frame: name, ...result });
            checks.check(share <= maxDifferingShare,
                `${label}: frame ${name} matches the Linux frame: ${result.beyond} of ` +
                `${result.compared} pixels (${(share * 100).toFixed(3)}%) differ by more than ` +
                `${levelTolerance} levels, ${result.any} at all, largest difference ${result.largest}`);
        }
    }

    // Opens the page and checks what every start shows: a first frame, the
    // title, the output lines, a quiet console.
    async start(label, url, viewport, beforeLoad) {
        const opened = await this.session.open(url, viewport, beforeLoad);
        const { page, messages } = opened;
        await waitFor('the first frames', async () => (await frameCount(page)) >= 2);
        const firstFrameMs = await page.evaluate(() => window.plovinFrames.firstAt);
        this.report.firstFrame[label] = firstFrameMs;
        console.log(`${label}: first frame ${firstFrameMs.toFixed(0)} ms after the page started`);
        const title = await page.title();
        checks.check(title === this.options.title, `${label}: title "${this.options.title}"`, title);
        const shown = await page.evaluate(() => document.getElementById('plovin-output').textContent);
        checks.check(shown === this.expectedLines.map((line) => line + '\n').join(''),
            `${label}: the page shows the Linux program's ${this.expectedLines.length} output lines`,
            JSON.stringify(shown));
        const logged = messages.filter((message) => message.type === 'log').map((message) => message.text);
        checks.check(JSON.stringify(logged) === JSON.stringify(this.expectedLines),
            `${label}: one console message per output line, as the Linux program prints them`,
            JSON.stringify(logged));
        return opened;
    }

    checkQuietConsole(label, messages) {
        const problems = consoleErrors(messages);
        checks.check(problems.length === 0, `${label}: no errors or warnings on the console`,
            JSON.stringify(problems));
    }

    async desktop() {
        const label = 'desktop';
        const { page, messages } = await this.start(label, this.fileUrl, windows.desktop);
        const view = await checkLayout(this.session, page, checks, label, { fullSize: true });
        // What is visible: the first frame on the screen, pixel for pixel.
        const screenshot = await page.screenshot({ type: 'png',
            clip: { x: view.x, y: view.y, width: view.width, height: view.height } });
        const shown = await this.session.compare(screenshot, this.linux.first);
        checks.check(!shown.sizes && shown.beyond / shown.compared <= maxDifferingShare,
            `${label}: the first frame on the screen matches the Linux frame`, JSON.stringify(shown));
        const frames = await mouseWalk(this.session, page, checks, label);
        if (frames) {
            checks.check(frames.frozen.equals(frames.walked),
                `${label}: with the controls locked (f) a pointer move changes nothing`);
            await this.holdToLinux(label, frames);
            await this.sharpAtPixelRatioTwo(page, label, frames.frozen);
            await this.fullScreen(page, label, frames.frozen);
        }
        this.checkQuietConsole(label, messages);
        await page.close();
    }

    // At device pixel ratio 2 each frame pixel is a block of 2 x 2 device
    // pixels of its own colour: a screenshot, sampled at every other pixel,
    // is the frame, and its blocks are even.
    async sharpAtPixelRatioTwo(page, label, frame) {
        await page.setViewport({ ...windows.desktop, deviceScaleFactor: 2 });
        await waitFrames(page, 3);
        const view = await box(page, '#canvas');
        const screenshot = await page.screenshot({ type: 'png',
            clip: { x: view.x, y: view.y, width: view.width, height: view.height } });
        fs.writeFileSync(path.join(this.options.out, `${this.options.browser}-${label}-ratio-2.png`),
            screenshot);
        const result = await this.session.compare(screenshot, frame, { step: 2 });
        checks.check(!result.sizes && result.beyond === 0 && result.unevenBlocks === 0,
            `${label}: at device pixel ratio 2 the view is shown sharp, each frame pixel as 2 x 2 ` +
            'device pixels', JSON.stringify(result));
        await page.setViewport(windows.desktop);
        await waitFrames(page, 2);
    }

    // The full screen button: the view as large as the screen allows at 4:3,
    // centred on black, still drawing the same frame; the same button (now
    // over the view) leaves full screen.
    async fullScreen(page, label, frame) {
        await page.click('#plovin-fullscreen');
        await waitFor('full screen', () => page.evaluate(() =>
            document.fullscreenElement === document.getElementById('plovin-app')));
        await waitFrames(page, 3);
        const state = await page.evaluate(() => {
            const r = document.getElementById('canvas').getBoundingClientRect();
            return { left: r.left, top: r.top, width: r.width, height: r.height,
                window: [innerWidth, innerHeight], focused: document.activeElement.id };
        });
        const [width, height] = state.window;
        const near = (a, b) => Math.abs(a - b) <= 1;
        const letterboxed = near(state.width * 3, state.height * 4) &&
            (near(state.width, width) || near(state.height, height)) &&
            near(state.left * 2 + state.width, width) && near(state.top * 2 + state.height, height);
        checks.check(letterboxed && state.width > 1024,
            `${label}: full screen shows the view scaled up at 4:3, centred`, JSON.stringify(state));
        checks.check(state.focused === 'canvas', `${label}: in full screen the keys go to the view`,
            state.focused);
        const drawn = await readFrame(page);
        checks.check(drawn.equals(frame), `${label}: in full screen the same frame is drawn on`);
        await page.click('#plovin-fullscreen');
        await waitFor('the end of full screen', () => page.evaluate(() => !document.fullscreenElement));
        const after = await box(page, '#canvas');
        checks.check(after.width === 1024, `${label}: leaving full screen brings the page back`,
            JSON.stringify(after));
    }

    async laptop(server) {
        const label = 'laptop';
        const url = `http://127.0.0.1:${server.port}/index.html`;
        const { page, messages } = await this.start(label, url, windows.laptop);
        await checkLayout(this.session, page, checks, label, { fullSize: false });
        const frames = await mouseWalk(this.session, page, checks, label);
        if (frames) {
            await this.holdToLinux(label, frames);
        }
        this.checkQuietConsole(label, messages);
        if (frames) {
            await this.contextLost(page, label, frames.frozen);
        }
        await this.offline(page, label, server);
        await page.close();
    }

    // WEBGL_lose_context: the message while the context is away, and once
    // it is back the frame drawn again. Then lost for good: after a while
    // the page says so, and its reload button starts the page again.
    async contextLost(page, label, frame) {
        const lose = () => page.evaluate(() => {
            window.plovinLoseContext = document.getElementById('canvas').getContext('webgl')
                .getExtension('WEBGL_lose_context');
            window.plovinLoseContext.loseContext();
        });
        const messageShown = () => page.evaluate(() => !document.getElementById('plovin-message').hidden);
        await lose();
        await waitFor('the message of the lost context', messageShown);
        await checkMessage(page, checks, `${label}, context lost`, 'taken away by the browser',
            { reload: true });
        await page.evaluate(() => window.plovinLoseContext.restoreContext());
        await waitFor('the view to come back', async () => !(await messageShown()));
        await waitFrames(page, 2);
        const drawn = await readFrame(page);
        checks.check(drawn.equals(frame), `${label}: once the context is restored the same frame is ` +
            'drawn again');
        await this.holdToLinux(`${label}-restored`, { frozen: drawn }, ['frozen']);

        await lose();
        await waitFor('the message of a context that does not come back', () => page.evaluate(() =>
            document.getElementById('plovin-message-text').textContent.includes('has not given')),
        restoreWaitMilliseconds + 10000);
        await checkMessage(page, checks, `${label}, context not restored`, 'Reload the page',
            { reload: true });
        await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#plovin-reload')]);
        await waitFor('the first frames after the reload', async () => (await frameCount(page)) >= 2);
        await this.holdToLinux(`${label}-reloaded`, { first: await readFrame(page) }, ['first']);
    }

    // Served over HTTP the page is an installable app (Chromium reports no
    // installability errors) whose service worker keeps its files: with the
    // server stopped, the page loads and draws again.
    async offline(page, label, server) {
        await waitFor('the service worker', () => page.evaluate(() =>
            navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)));
        if (this.session.isChromium) {
            const cdp = await page.createCDPSession();
            const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
            checks.check(installabilityErrors.length === 0,
                `${label}: Chromium reports no installability errors for the served page`,
                JSON.stringify(installabilityErrors));
            const manifest = await cdp.send('Page.getAppManifest');
            checks.check(manifest.errors.length === 0 && manifest.data.includes('"icons"'),
                `${label}: the app manifest is read without errors`, JSON.stringify(manifest.errors));
            await cdp.detach();
        }
        await server.close();
        await page.reload({ waitUntil: 'load' });
        await waitFor('the first frames with the server stopped', async () => (await frameCount(page)) >= 2);
        const shown = await page.evaluate(() => ({
            lines: document.getElementById('plovin-output').textContent.split('\n').length - 1,
            message: !document.getElementById('plovin-message').hidden,
        }));
        checks.check(shown.lines === this.expectedLines.length && !shown.message,
            `${label}: with the server stopped the page loads and runs from the service worker's copy`,
            JSON.stringify(shown));
        await this.holdToLinux(`${label}-offline`, { first: await readFrame(page) }, ['first']);
    }

    async phone(server) {
        const label = 'phone';
        const url = `http://127.0.0.1:${server.port}/index.html`;
        const { page, messages } = await this.start(label, url, windows.phone);
        await checkLayout(this.session, page, checks, label, { fullSize: false });
        const folded = await page.evaluate(() => !document.getElementById('plovin-reports').open);
        checks.check(folded, `${label}: the reports are folded away`);
        if (this.session.isChromium) {
            const frames = await mouseWalk(this.session, page, checks, label);
            if (frames) {
                await this.holdToLinux(label, frames);
            }
        } else {
            // Firefox puts the mouse on whole CSS pixels only, each 2.7 canvas
            // pixels wide here: the walk's positions cannot be reached.
            console.log(`skipped: ${label}: the walk (Firefox places the mouse on whole CSS pixels only)`);
            await this.holdToLinux(label, { first: await readFrame(page) }, ['first']);
        }
        await page.setViewport(this.session.isChromium ? narrowPhone
            : { width: narrowPhone.width, height: narrowPhone.height,
                deviceScaleFactor: narrowPhone.deviceScaleFactor });
        await waitFrames(page, 2);
        await checkLayout(this.session, page, checks, `${label}, 360 CSS pixels wide`, { fullSize: false });
        this.checkQuietConsole(label, messages);
        await page.close();
    }

    // The walk by touch, then touches on the view neither scroll nor zoom
    // the page, where the same gestures elsewhere do.
    async touch() {
        const label = 'touch';
        const { page, messages } = await this.start(label, this.fileUrl, windows.phone);
        await checkLayout(this.session, page, checks, label, { fullSize: false });
        const keys = await page.evaluate(() => [...document.querySelectorAll('#plovin-keys button')]
            .map((button) => {
                const r = button.getBoundingClientRect();
                const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                return { key: button.dataset.key, width: r.width, height: r.height,
                    inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
                    onTop: hit === button };
            }));
        checks.check(keys.length === 3 && keys.every((key) => key.width >= 48 && key.height >= 48 &&
            key.inside && key.onTop), `${label}: the on-screen w, s and f are shown, at least 48 CSS ` +
            'pixels square, inside the window', JSON.stringify(keys));
        const { frames, touch } = await touchWalk(page);
        checks.check(frames.frozen.equals(frames.walked),
            `${label}: with the controls locked (f) a drag changes nothing`);
        await this.holdToLinux(label, frames);
        this.checkQuietConsole(label, messages);

        await page.setViewport(phoneOnItsSide);
        await waitFrames(page, 2);
        const view = await box(page, '#canvas');
        const text = await box(page, '#plovin-controls');
        const settle = () => sleep(300);
        const shown = () => page.evaluate(() => ({ y: window.scrollY, scale: window.visualViewport.scale }));
        const middle = (b) => [b.x + b.width / 2, b.y + b.height / 2];
        await touch.swipe(...middle(view), -150);
        await settle();
        const afterSwipe = await shown();
        await touch.pinch(...middle(view), 60);
        await settle();
        const afterPinch = await shown();
        await touch.swipe(text.x + text.width / 2, Math.min(text.y + 10, phoneOnItsSide.height - 5), -150);
        await settle();
        const afterTextSwipe = await shown();
        const textNow = await box(page, '#plovin-controls');
        await touch.pinch(textNow.x + textNow.width / 2, Math.min(textNow.y + 10, phoneOnItsSide.height - 5), 60);
        await settle();
        const afterTextPinch = await shown();
        checks.check(afterSwipe.y === 0 && afterSwipe.scale === 1 && afterPinch.y === 0 &&
            afterPinch.scale === 1 && afterTextSwipe.y > 0 && afterTextPinch.scale > 1,
        `${label}: a swipe and a pinch on the view neither scroll nor zoom the page (on the text ` +
            'under it they do)', JSON.stringify({ afterSwipe, afterPinch, afterTextSwipe, afterTextPinch }));
        await page.close();
    }

    async captured(server) {
        const label = 'captured';
        const url = `http://127.0.0.1:${server.port}/index.html`;
        const { page, messages } = await this.start(label, url, windows.desktop);
        const frames = await capturedWalk(this.session, page, checks, label);
        await this.holdToLinux(label, frames);
        this.checkQuietConsole(label, messages);
        await page.close();
    }

    // A failure at the start: the page shows its message where the view
    // would be, and puts it on the console.
    async failure(label, url, expected, { reload, viewport = windows.desktop, beforeLoad } = {}) {
        const { page, messages } = await this.session.open(url, viewport, beforeLoad);
        await waitFor(`the message (${label})`, () => page.evaluate(() =>
            !document.getElementById('plovin-message').hidden));
        await checkMessage(page, checks, label, expected, { reload });
        await sleep(100);
        checks.check(messages.some((message) => message.type === 'error' &&
            message.text.startsWith('Plovin: ') && message.text.includes(expected)),
        `${label}: the message is on the console too`, JSON.stringify(messages));
        await page.close();
    }

    async failures() {
        // The page's folder without its program.
        const withoutScript = path.join(this.options.work, 'without-plovin-js');
        fs.rmSync(withoutScript, { recursive: true, force: true });
        fs.mkdirSync(withoutScript, { recursive: true });
        fs.copyFileSync(path.join(this.options.page, 'index.html'), path.join(withoutScript, 'index.html'));
        await this.failure('plovin.js missing', pathToFileURL(path.join(withoutScript, 'index.html')).href,
            'plovin.js, did not load', { reload: true });

        const refusing = await startStaticServer(this.options.page, {
            types: { '.js': 'text/plain; charset=utf-8' },
            headers: { 'X-Content-Type-Options': 'nosniff' },
        });
        try {
            await this.failure('plovin.js refused (text/plain, nosniff)',
                `http://127.0.0.1:${refusing.port}/index.html`, 'plovin.js, did not load', { reload: true });
        } finally {
            await refusing.close();
        }

        await this.failure('no WebAssembly', this.fileUrl, 'does not run WebAssembly', {
            reload: true, viewport: windows.laptop,
            beforeLoad: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
        });
    }

    // A browser started with WebGL switched off.
    async withoutWebGl() {
        const session = await BrowserSession.launch(this.options.browser, this.options.executable,
            this.session.isChromium ? { flags: ['--disable-webgl', '--disable-3d-apis'] }
                : { prefs: { 'webgl.disabled': true } });
        const previous = this.session;
        this.session = session;
        try {
            await this.failure('no WebGL', this.fileUrl, 'WebGL switched off', { reload: false,
                viewport: windows.phone });
        } finally {
            this.session = previous;
            await session.close();
        }
    }

    async run() {
        fs.mkdirSync(this.options.out, { recursive: true });
        const only = this.options.only ? this.options.only.split(',') : null;
        // Runs a case if it is wanted, and says how long it took.
        const run = async (name, test) => {
            if (only && !only.includes(name)) {
                return;
            }
            const started = Date.now();
            console.log(`--- ${name}`);
            await test();
            console.log(`(${name}: ${((Date.now() - started) / 1000).toFixed(1)} s)`);
        };
        this.session = await BrowserSession.launch(this.options.browser, this.options.executable);
        const servers = [];
        const serve = async () => {
            const server = await startStaticServer(this.options.page);
            servers.push(server);
            return server;
        };
        try {
            await run('desktop', () => this.desktop());
            await run('laptop', async () => this.laptop(await serve()));
            await run('phone', async () => this.phone(await serve()));
            await run('touch', async () => {
                if (this.session.isChromium) {
                    await this.touch();
                } else {
                    console.log('skipped: the walk by touch (Firefox takes no touches here)');
                }
            });
            await run('captured', async () => this.captured(await serve()));
            await run('failures', () => this.failures());
        } finally {
            await Promise.all(servers.map((server) => server.close()));
            await this.session.close();
        }
        await run('no-webgl', () => this.withoutWebGl());
        fs.writeFileSync(path.join(this.options.out, `report-${this.options.browser}.json`),
            JSON.stringify(this.report, null, 2) + '\n');
    }
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    const started = Date.now();
    await new PageTest(options).run();
    console.log(`${options.browser}: ${((Date.now() - started) / 1000).toFixed(0)} s`);
    if (checks.failures > 0) {
        console.log(`${checks.failures} check(s) failed`);
        process.exit(1);
    }
    console.log('all checks passed');
}

main().catch((error) => {
    console.log(`FAIL: ${error.stack || error}`);
    process.exit(1);
});
