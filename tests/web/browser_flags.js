// The flags every headless Chromium run of the page starts with, shared by
// the page test and the page benchmark so both measure the same browser.
// SwiftShader gives WebGL without a GPU; the rest keep the browser from
// fetching anything or asking first-run questions.
'use strict';

const chromiumFlags = [
    '--headless',
    '--no-sandbox',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
];

module.exports = { chromiumFlags };
