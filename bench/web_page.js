#!/usr/bin/env node
// Times the web page in headless Chromium (SwiftShader), as bench/web_page.sh
// runs it:
//   - page start to first frame: the page opened from file:// `loads` times,
//     each in a fresh tab; the time from the start of the page's loading
//     (navigation start) to the end of its first frame, as the page records
//     it (window.plovinFrames.firstAt);
//   - the frame period against an empty WebGL canvas of the same size
//     (1024 x 768, cleared every animation frame): both are measured in
//     turns in one browser, `rounds` times for `seconds` each, and the ratio
//     of the medians is printed.
//
//   node web_page.js <page folder> [loads] [rounds] [seconds]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const puppeteer = require('puppeteer-core');
const { chromiumFlags } = require('../tests/web/browser_flags');

// An empty WebGL canvas of the program's size, cleared on every animation
// frame, counting its frames the way the page does.
const emptyCanvasPage = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>empty</title>
<style>body{margin:16px}canvas{width:1024px;height:768px;display:block}</style></head>
<body><canvas id="canvas" width="1024" height="768"></canvas><script>
const gl = document.getElementById('canvas').getContext('webgl', { depth: true, alpha: false });
window.plovinFrames = { count: 0, firstAt: null };
function frame() {
  gl.clearColor(0.95, 0.95, 0.95, 0);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  window.plovinFrames.count += 1;
  if (window.plovinFrames.firstAt === null) window.plovinFrames.firstAt = performance.now();
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>
`;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function waitFirstFrame(page) {
    const deadline = Date.now() + 60000;
    for (;;) {
        const firstAt = await page.evaluate(() => window.plovinFrames && window.plovinFrames.firstAt);
        if (firstAt !== null && firstAt !== undefined) {
            return firstAt;
        }
        if (Date.now() > deadline) {
            throw new Error('no first frame within 60 s');
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

// Mean frame period in milliseconds over `seconds`, after a second of warm-up.
async function framePeriod(page, seconds) {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return page.evaluate((milliseconds) => new Promise((resolve) => {
        const startCount = window.plovinFrames.count;
        const startTime = performance.now();
        setTimeout(() => {
            const frames = window.plovinFrames.count - startCount;
            resolve((performance.now() - startTime) / frames);
        }, milliseconds);
    }), seconds * 1000);
}

async function main() {
    const [folder, loadsText = '5', roundsText = '3', secondsText = '3'] = process.argv.slice(2);
    if (!folder) {
        console.error('usage: node web_page.js <page folder> [loads] [rounds] [seconds]');
        process.exit(2);
    }
    const loads = Number(loadsText);
    const rounds = Number(roundsText);
    const seconds = Number(secondsText);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'plovin-web-bench-'));
    const emptyFile = path.join(work, 'empty.html');
    fs.writeFileSync(emptyFile, emptyCanvasPage);
    const pageUrl = pathToFileURL(path.join(path.resolve(folder), 'index.html')).href;
    const emptyUrl = pathToFileURL(emptyFile).href;
    const browser = await puppeteer.launch({
        executablePath: process.env.PLOVIN_CHROMIUM || '/usr/bin/chromium',
        browser: 'chrome',
        headless: true,
        userDataDir: path.join(work, 'profile'),
        args: chromiumFlags,
        defaultViewport: { width: 1400, height: 900, deviceScaleFactor: 1 },
    });
    try {
        const firstFrames = [];
        for (let i = 0; i < loads; ++i) {
            const page = await browser.newPage();
            await page.goto(pageUrl, { waitUntil: 'load' });
            firstFrames.push(await waitFirstFrame(page));
            await page.close();
        }
        console.log(`page start to first frame (file://, ${loads} loads): median ` +
            `${median(firstFrames).toFixed(0)} ms (${firstFrames.map((t) => t.toFixed(0)).join(', ')})`);

        const periods = { page: [], empty: [] };
        for (let round = 0; round < rounds; ++round) {
            for (const [name, url] of [['empty', emptyUrl], ['page', pageUrl]]) {
                const page = await browser.newPage();
                await page.goto(url, { waitUntil: 'load' });
                await waitFirstFrame(page);
                periods[name].push(await framePeriod(page, seconds));
                await page.close();
            }
        }
        const pageMedian = median(periods.page);
        const emptyMedian = median(periods.empty);
        console.log(`frame period, median of ${rounds} x ${seconds} s: the page ` +
            `${pageMedian.toFixed(2)} ms, an empty 1024 x 768 WebGL canvas ${emptyMedian.toFixed(2)} ms; ` +
            `ratio ${(pageMedian / emptyMedian).toFixed(2)}`);
    } finally {
        await browser.close();
        fs.rmSync(work, { recursive: true, force: true });
    }
}

main().catch((error) => {
    console.error(error.stack || String(error));
    process.exit(1);
});
