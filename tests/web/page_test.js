#!/usr/bin/env node
// The web page end to end in a real browser, driven with puppeteer-core:
// the unzipped page is opened from file:// and from a static server on
// 127.0.0.1, and for each:
//   - the title is the window's (--title), the canvas 1024 x 768 shown at 1024 x 768
//     CSS pixels, the controls line is under it;
//   - every line of the program's standard output is one console message and
//     is shown on the page, exactly as the Linux program prints it;
//   - its frames match the Linux program's frames made with the same input
//     (tests/web/linux_frames.sh): the first frame; after the pointer moves
//     over the canvas to (330, 250), (360, 260), (400, 270); after one w
//     press once the walk has settled; after f, a pointer move changes
//     nothing. "Match": at most 0.2% of the pixels (the outer 2 pixels left
//     out, where a focused canvas may wear a focus ring) differ by more than
//     8 levels in any channel.
// And a browser without WebGL shows the page's message instead of a blank
// canvas. Prints each frame's pixel differences and the time from the page's
// start to its first frame.
//
//   node page_test.js --page <unzipped folder> --linux-frames <dir>
//                     --expected-stdout <file> --out <dir>
//                     [--browser chromium|firefox] [--executable <path>]
//                     [--only file|http]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');
const { chromiumFlags } = require('./browser_flags');
const { startStaticServer } = require('./static_server');

const canvasWidth = 1024;
const canvasHeight = 768;
// The frames compared, in the order the walk makes them.
const frameNames = ['first', 'turned', 'walked', 'frozen'];
// The pointer path over the canvas, in canvas pixels.
const pointerPath = [[330, 250], [360, 260], [400, 270]];
// Where the pointer goes while the controls are locked.
const lockedPointer = [520, 330];
// A pixel "differs" when a channel is off by more than this many levels; a
// frame matches when at most maxDifferingShare of its pixels differ.
const levelTolerance = 8;
const maxDifferingShare = 0.002;
// Left out of the comparison at each edge (the focus ring).
const border = 2;
// Every wait gives up after this long.
const waitMilliseconds = 30000;
const settlePollMilliseconds = 150;

function parseArguments(argv) {
    const options = { browser: 'chromium', only: null };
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
    return options;
}

let failures = 0;
function pass(text) {
    console.log(`ok: ${text}`);
}
function fail(text) {
    console.log(`FAIL: ${text}`);
    failures += 1;
}
function check(condition, text, detail) {
    if (condition) {
        pass(text);
    } else {
        fail(detail ? `${text}: ${detail}` : text);
    }
}

async function launch(options, extraFlags) {
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovin-browser-'));
    const common = {
        executablePath: options.executable,
        userDataDir,
        defaultViewport: { width: 1400, height: 900, deviceScaleFactor: 1 },
    };
    const browser = options.browser === 'firefox'
        ? await puppeteer.launch({ ...common, browser: 'firefox', headless: !process.env.DISPLAY,
            args: extraFlags })
        : await puppeteer.launch({ ...common, browser: 'chrome', headless: true,
            args: [...chromiumFlags, ...extraFlags] });
    return {
        browser,
        async close() {
            await browser.close();
            fs.rmSync(userDataDir, { recursive: true, force: true });
        },
    };
}

async function waitFor(description, test) {
    const deadline = Date.now() + waitMilliseconds;
    for (;;) {
        const value = await test();
        if (value) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for ${description}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

function frameCount(page) {
    return page.evaluate(() => (window.plovinFrames ? window.plovinFrames.count : 0));
}

async function waitFrames(page, frames) {
    const start = await frameCount(page);
    await waitFor(`${frames} frames`, async () => (await frameCount(page)) >= start + frames);
}

async function shot(page, box) {
    return page.screenshot({
        type: 'png',
        clip: { x: box.x, y: box.y, width: canvasWidth, height: canvasHeight },
    });
}

// A screenshot once two in a row, with frames drawn between them, are equal.
async function settledShot(page, box) {
    let previous = await shot(page, box);
    const deadline = Date.now() + waitMilliseconds;
    for (;;) {
        await new Promise((resolve) => setTimeout(resolve, settlePollMilliseconds));
        await waitFrames(page, 2);
        const current = await shot(page, box);
        if (current.equals(previous)) {
            return current;
        }
        if (Date.now() > deadline) {
            throw new Error('timed out waiting for the view to settle');
        }
        previous = current;
    }
}

async function changedShot(page, box, reference) {
    return waitFor('the view to change', async () => {
        const current = await shot(page, box);
        return current.equals(reference) ? null : current;
    });
}

// Pixel differences of two PNGs of the same size, outside the border,
// counted by the browser itself (it decodes PNG; Node alone does not).
async function compareFrames(page, webPng, linuxPng) {
    return page.evaluate(async (a, b, tolerance, edge) => {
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
        const linux = await pixels(b);
        if (web.width !== linux.width || web.height !== linux.height) {
            return { sizes: `${web.width}x${web.height} against ${linux.width}x${linux.height}` };
        }
        let compared = 0;
        let beyond = 0;
        let any = 0;
        let largest = 0;
        for (let y = edge; y < web.height - edge; ++y) {
            for (let x = edge; x < web.width - edge; ++x) {
                const i = (y * web.width + x) * 4;
                let pixelLargest = 0;
                for (let c = 0; c < 3; ++c) {
                    pixelLargest = Math.max(pixelLargest, Math.abs(web.data[i + c] - linux.data[i + c]));
                }
                compared += 1;
                any += pixelLargest > 0 ? 1 : 0;
                beyond += pixelLargest > tolerance ? 1 : 0;
                largest = Math.max(largest, pixelLargest);
            }
        }
        return { compared, beyond, any, largest };
    }, webPng.toString('base64'), linuxPng.toString('base64'), levelTolerance, border);
}

async function checkPage(page, expectedLines, messages, label, title) {
    check((await page.title()) === title, `${label}: title "${title}"`, await page.title());
    const canvas = await page.evaluate(() => {
        const element = document.getElementById('canvas');
        const rect = element.getBoundingClientRect();
        return { width: element.width, height: element.height, cssWidth: rect.width,
            cssHeight: rect.height, x: rect.left, y: rect.top, bottom: rect.bottom };
    });
    check(canvas.width === canvasWidth && canvas.height === canvasHeight &&
          canvas.cssWidth === canvasWidth && canvas.cssHeight === canvasHeight,
    `${label}: canvas 1024 x 768 shown at 1024 x 768 CSS pixels`, JSON.stringify(canvas));
    const controls = await page.evaluate(() => {
        const element = document.getElementById('plovin-controls');
        return element ? { text: element.textContent, top: element.getBoundingClientRect().top } : null;
    });
    check(controls !== null && controls.top >= canvas.bottom &&
          ['Click the view', 'w walks forward', 's walks back', 'pointer', 'f locks']
              .every((part) => controls.text.includes(part)),
    `${label}: the controls line under the canvas`, JSON.stringify(controls));
    const shown = await page.evaluate(() => document.getElementById('plovin-output').textContent);
    check(shown === expectedLines.map((line) => line + '\n').join(''),
        `${label}: the page shows the Linux program's ${expectedLines.length} output lines`,
        JSON.stringify(shown));
    const logged = messages.filter((message) => message.type === 'log').map((message) => message.text);
    check(JSON.stringify(logged) === JSON.stringify(expectedLines),
        `${label}: one console message per output line, as the Linux program prints them`,
        JSON.stringify(logged));
    const problems = messages.filter((message) => message.type === 'error' || message.type === 'warn');
    check(problems.length === 0, `${label}: no errors or warnings on the console`,
        JSON.stringify(problems));
    return { x: canvas.x, y: canvas.y };
}

// The walk, with the same input as the Linux program's (linux_frames.sh).
async function walk(page, box) {
    const frames = {};
    frames.first = await shot(page, box);
    for (const [x, y] of pointerPath) {
        await page.mouse.move(box.x + x, box.y + y);
        await waitFrames(page, 2);
    }
    frames.turned = await settledShot(page, box);
    await page.keyboard.press('w');
    await changedShot(page, box, frames.turned);
    frames.walked = await settledShot(page, box);
    await page.keyboard.press('f');
    await page.mouse.move(box.x + lockedPointer[0], box.y + lockedPointer[1]);
    await waitFrames(page, 10);
    frames.frozen = await shot(page, box);
    return frames;
}

async function runPage(options, url, label, expectedLines, report) {
    const session = await launch(options, []);
    try {
        const page = await session.browser.newPage();
        const messages = [];
        page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
        page.on('pageerror', (error) => messages.push({ type: 'error', text: String(error) }));
        await page.goto(url, { waitUntil: 'load' });
        await waitFor('the first frame', async () => (await frameCount(page)) >= 2);
        const firstFrameMs = await page.evaluate(() => window.plovinFrames.firstAt);
        report.firstFrame[label] = firstFrameMs;
        console.log(`${label}: first frame ${firstFrameMs.toFixed(0)} ms after the page started`);
        const box = await checkPage(page, expectedLines, messages, label, options.title);
        const frames = await walk(page, box);
        check(frames.frozen.equals(frames.walked),
            `${label}: with the controls locked (f) a pointer move changes nothing`);
        const compare = await session.browser.newPage();
        for (const name of frameNames) {
            fs.writeFileSync(path.join(options.out, `${options.browser}-${label}-${name}.png`), frames[name]);
            const linux = fs.readFileSync(path.join(options.linuxFrames, `${name}.png`));
            const result = await compareFrames(compare, frames[name], linux);
            if (result.sizes) {
                fail(`${label}: frame ${name} is ${result.sizes}`);
                continue;
            }
            const share = result.beyond / result.compared;
            report.frames.push({ page: label, frame: name, ...result });
            check(share <= maxDifferingShare,
                `${label}: frame ${name} matches the Linux frame: ${result.beyond} of ` +
                `${result.compared} pixels (${(share * 100).toFixed(3)}%) differ by more than ` +
                `${levelTolerance} levels, ${result.any} at all, largest difference ${result.largest}`);
        }
    } finally {
        await session.close();
    }
}

async function checkWithoutWebGl(options, url) {
    const session = await launch(options, ['--disable-webgl', '--disable-3d-apis']);
    try {
        const page = await session.browser.newPage();
        await page.goto(url, { waitUntil: 'load' });
        const state = await page.evaluate(() => ({
            message: document.getElementById('plovin-no-webgl').hidden ? null
                : document.getElementById('plovin-no-webgl').textContent,
            viewHidden: document.getElementById('plovin-page').hidden,
        }));
        check(state.message !== null && state.message.includes('WebGL') && state.viewHidden,
            'without WebGL the page says so in plain words', JSON.stringify(state));
    } finally {
        await session.close();
    }
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    fs.mkdirSync(options.out, { recursive: true });
    const expectedLines = fs.readFileSync(options.expectedStdout, 'utf8').replace(/\n$/, '').split('\n');
    const report = { browser: options.browser, firstFrame: {}, frames: [] };
    const fileUrl = pathToFileURL(path.join(path.resolve(options.page), 'index.html')).href;
    if (options.only !== 'http') {
        await runPage(options, fileUrl, 'file', expectedLines, report);
    }
    if (options.only !== 'file') {
        const server = await startStaticServer(path.resolve(options.page));
        try {
            await runPage(options, `http://127.0.0.1:${server.port}/index.html`, 'http', expectedLines,
                report);
        } finally {
            await server.close();
        }
    }
    if (options.browser === 'chromium') {
        await checkWithoutWebGl(options, fileUrl);
    }
    fs.writeFileSync(path.join(options.out, `report-${options.browser}.json`),
        JSON.stringify(report, null, 2) + '\n');
    if (failures > 0) {
        console.log(`${failures} check(s) failed`);
        process.exit(1);
    }
    console.log('all checks passed');
}

main().catch((error) => {
    console.log(`FAIL: ${error.stack || error}`);
    process.exit(1);
});
