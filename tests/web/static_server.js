// A static file server on 127.0.0.1, as any web server would serve the
// unzipped page: the files of one folder, GET and HEAD only, nothing else.
//
//   const server = await startStaticServer(folder, { port = 0, types, headers });
//   server.port ... await server.close();
//
// types maps file extensions to other Content-Types than the usual ones,
// and headers are sent with every file: a misconfigured server, for the
// page's tests (JavaScript sent as text/plain with nosniff).
//
// Run directly (node static_server.js <folder> [port]) it serves until it is
// ended and prints its address.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain; charset=utf-8',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

function startStaticServer(folder, { port = 0, types = {}, headers = {} } = {}) {
    const root = path.resolve(folder);
    const sockets = new Set();
    const server = http.createServer((request, response) => {
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405).end();
            return;
        }
        let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        if (name.endsWith('/')) {
            name += 'index.html';
        }
        const file = path.join(root, path.normalize(name));
        // Nothing outside the folder.
        if (!file.startsWith(root + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            const extension = path.extname(file);
            const type = types[extension] || contentTypes[extension] || 'application/octet-stream';
            response.writeHead(200, { ...headers, 'Content-Type': type, 'Content-Length': data.length });
            response.end(request.method === 'HEAD' ? undefined : data);
        });
    });
    // Closing ends the connections a browser keeps open too, so that the
    // server is really gone.
    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({
                port: server.address().port,
                close: () => new Promise((done) => {
                    server.close(done);
                    sockets.forEach((socket) => socket.destroy());
                }),
            });
        });
    });
}

module.exports = { startStaticServer };

if (require.main === module) {
    const [folder, port] = process.argv.slice(2);
    if (!folder) {
        console.error('usage: node static_server.js <folder> [port]');
        process.exit(2);
    }
    startStaticServer(folder, { port: Number(port || 0) }).then((server) => {
        console.log(`http://127.0.0.1:${server.port}/`);
    });
}
