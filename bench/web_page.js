#!/usr/bin/env node
// Times the web page in headless Chromium (SwiftShader), as bench/web_page.sh
// runs it:
//   - page start to first frame: the page opened `loads` times from file://
//     and as many from a static server on 127.0.0.1, each a first visit (a
//     fresh browser context: nothing cached, no service worker); the time
//     from the start of the page's loading (navigation start) to the end of
//     its first frame, as the page records it (window.plovinFrames.firstAt);
//   - the frame's own time: the main loop's work for each frame, as the page
//     times it around the frame (plovinFrames.recordWork), over `seconds`
//     after a second of warm-up, with the shipped models and with the page of
//     a large model; the median of each, and the display's frame period for
//     comparison. The last line, "frame-work-ms <shipped> <large>", is read by
//     bench/web_page.sh.
//
//   node web_page.js <page folder> <large model's page folder> [loads] [seconds]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');
const { chromiumFlags } = require('../tests/web/browser_flags');
const { startStaticServer } = require('../tests/web/static_server');

const viewport = { width: 1400, height: 1000, deviceScaleFactor: 1 };
const warmUpMilliseconds = 1000;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function waitFirstFrame(page) {
    const deadline = Date.now() + 120000;
    for (;;) {
        const firstAt = await page.evaluate(() => window.plovinFrames && window.plovinFrames.firstAt);
        if (firstAt !== null && firstAt !== undefined) {
            return firstAt;
        }
        if (Date.now() > deadline) {
            throw new Error('no first frame within 120 s');
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

// A first visit: a new browser context, a new tab in front.
async function firstVisit(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.bringToFront();
    await page.goto(url, { waitUntil: 'load' });
    return { page, context };
}

async function firstFrames(browser, url, loads) {
    const times = [];
    for (let i = 0; i < loads; ++i) {
        const { page, context } = await firstVisit(browser, url);
        times.push(await waitFirstFrame(page));
        await page.close();
        await context.close();
    }
    return times;
}

// The frames' own times and the display's period over `seconds`.
async function frameWork(browser, url, seconds) {
    const { page, context } = await firstVisit(browser, url);
    await waitFirstFrame(page);
    await new Promise((resolve) => setTimeout(resolve, warmUpMilliseconds));
    const result = await page.evaluate((milliseconds) => new Promise((resolve) => {
        const frames = window.plovinFrames;
        frames.work = [];
        frames.recordWork = true;
        const startCount = frames.count;
        const startTime = performance.now();
        setTimeout(() => {
            frames.recordWork = false;
            resolve({ work: frames.work,
                period: (performance.now() - startTime) / (frames.count - startCount) });
        }, milliseconds);
    }), seconds * 1000);
    await page.close();
    await context.close();
    return { work: median(result.work), frames: result.work.length, period: result.period };
}

function list(times) {
    return times.map((time) => time.toFixed(0)).join(', ');
}

async function main() {
    const [folder, largeFolder, loadsText = '7', secondsText = '5'] = process.argv.slice(2);
    if (!folder || !largeFolder) {
        console.error('usage: node web_page.js <page folder> <large model\'s page folder> [loads] [seconds]');
        process.exit(2);
    }
    const loads = Number(loadsText);
    const seconds = Number(secondsText);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plovin-web-bench-'));
    const server = await startStaticServer(folder);
    const browser = await puppeteer.launch({
        executablePath: process.env.PLOVIN_CHROMIUM || '/usr/bin/chromium',
        browser: 'chrome',
        headless: true,
        userDataDir: profile,
        args: chromiumFlags,
        defaultViewport: viewport,
    });
    try {
        const fileUrl = pathToFileURL(path.join(path.resolve(folder), 'index.html')).href;
        const httpUrl = `http://127.0.0.1:${server.port}/index.html`;
        // One load first, so that the browser's own start-up is not counted.
        await firstFrames(browser, fileUrl, 1);
        const fromFile = await firstFrames(browser, fileUrl, loads);
        const fromServer = await firstFrames(browser, httpUrl, loads);
        console.log(`page start to first frame, ${loads} first visits each: file:// median ` +
            `${median(fromFile).toFixed(0)} ms (${list(fromFile)}); http://127.0.0.1 median ` +
            `${median(fromServer).toFixed(0)} ms (${list(fromServer)})`);

        const shipped = await frameWork(browser, fileUrl, seconds);
        const largeUrl = pathToFileURL(path.join(path.resolve(largeFolder), 'index.html')).href;
        const large = await frameWork(browser, largeUrl, seconds);
        for (const [name, result] of [['shipped models', shipped], ['200,000-face model', large]]) {
            console.log(`the frame's own time in the page, ${name}: median ${result.work.toFixed(2)} ms ` +
                `of ${result.frames} frames (the display's frame period ${result.period.toFixed(2)} ms)`);
        }
        console.log(`frame-work-ms ${shipped.work.toFixed(3)} ${large.work.toFixed(3)}`);
    } finally {
        await browser.close();
        await server.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

main().catch((error) => {
    console.error(error.stack || String(error));
    process.exit(1);
});
