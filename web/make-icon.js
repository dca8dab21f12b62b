#!/usr/bin/env node
// Writes a smaller copy of a PNG icon for the web app's manifest, so that
// the page's icons are made from the program's own icon at build time:
//
//   node make-icon.js <in.png> <size> <out.png>
//
// Reads 8-bit RGB or RGBA PNGs without interlacing (as the program's icon
// is written); scales to size x size by averaging the area each new pixel
// covers; writes an RGB or RGBA PNG with the same bytes every time.
'use strict';

const fs = require('fs');
const zlib = require('zlib');

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const channelsOfColourType = { 2: 3, 6: 4 };

function fail(message) {
    console.error(`make-icon: ${message}`);
    process.exit(1);
}

function readPng(file) {
    const data = fs.readFileSync(file);
    if (!data.subarray(0, 8).equals(signature)) {
        fail(`${file} is not a PNG file`);
    }
    let header = null;
    const compressed = [];
    for (let at = 8; at + 8 <= data.length;) {
        const length = data.readUInt32BE(at);
        const type = data.toString('latin1', at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            header = {
                width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                colourType: body[9], interlace: body[12],
            };
        } else if (type === 'IDAT') {
            compressed.push(body);
        } else if (type === 'IEND') {
            break;
        }
        at += 12 + length;
    }
    if (!header || header.depth !== 8 || header.interlace !== 0 ||
        !channelsOfColourType[header.colourType]) {
        fail(`${file}: only 8-bit RGB or RGBA PNGs without interlacing are read`);
    }
    const channels = channelsOfColourType[header.colourType];
    const raw = zlib.inflateSync(Buffer.concat(compressed));
    const stride = header.width * channels;
    const pixels = Buffer.alloc(stride * header.height);
    for (let y = 0; y < header.height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? pixels[y * stride + i - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
            let predicted = 0;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            case 3: predicted = (left + up) >> 1; break;
            case 4: {
                const estimate = left + up - upLeft;
                const toLeft = Math.abs(estimate - left);
                const toUp = Math.abs(estimate - up);
                const toUpLeft = Math.abs(estimate - upLeft);
                predicted = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
                break;
            }
            default: fail(`${file}: unknown filter ${filter} on row ${y}`);
            }
            pixels[y * stride + i] = (line[i] + predicted) & 0xff;
        }
    }
    return { width: header.width, height: header.height, channels, colourType: header.colourType, pixels };
}

// Each new pixel is the average of the old ones under it, each weighted by
// how much of it lies under the new pixel.
function scale(image, size) {
    const { width, height, channels, pixels } = image;
    const out = Buffer.alloc(size * size * channels);
    const stepX = width / size;
    const stepY = height / size;
    for (let y = 0; y < size; ++y) {
        const top = y * stepY;
        const bottom = top + stepY;
        for (let x = 0; x < size; ++x) {
            const left = x * stepX;
            const right = left + stepX;
            const sums = new Array(channels).fill(0);
            for (let sy = Math.floor(top); sy < Math.min(height, Math.ceil(bottom)); ++sy) {
                const coverY = Math.min(bottom, sy + 1) - Math.max(top, sy);
                for (let sx = Math.floor(left); sx < Math.min(width, Math.ceil(right)); ++sx) {
                    const weight = coverY * (Math.min(right, sx + 1) - Math.max(left, sx));
                    for (let c = 0; c < channels; ++c) {
                        sums[c] += weight * pixels[(sy * width + sx) * channels + c];
                    }
                }
            }
            for (let c = 0; c < channels; ++c) {
                out[(y * size + x) * channels + c] = Math.round(sums[c] / (stepX * stepY));
            }
        }
    }
    return { ...image, width: size, height: size, pixels: out };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) {
        c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    const typeAndBody = Buffer.concat([Buffer.from(type, 'latin1'), body]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(typeAndBody));
    return Buffer.concat([length, typeAndBody, crc]);
}

function writePng(file, image) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(image.width, 0);
    header.writeUInt32BE(image.height, 4);
    header[8] = 8;
    header[9] = image.colourType;
    const stride = image.width * image.channels;
    const raw = Buffer.alloc((stride + 1) * image.height);
    for (let y = 0; y < image.height; ++y) {
        // Filter 0 (none) on every row.
        image.pixels.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
    }
    fs.writeFileSync(file, Buffer.concat([
        signature,
        chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
        chunk('IEND', Buffer.alloc(0)),
    ]));
}

const [input, sizeText, output] = process.argv.slice(2);
const size = Number(sizeText);
if (!input || !output || !Number.isInteger(size) || size < 1) {
    fail('usage: node make-icon.js <in.png> <size> <out.png>');
}
const image = readPng(input);
if (image.width !== image.height) {
    fail(`${input} is ${image.width} x ${image.height}, not square`);
}
writePng(output, scale(image, size));
