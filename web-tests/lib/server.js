// A static file server for one folder, on the loopback address and a port of the
// system's choosing; what the tests load the page from. GET and HEAD only, files inside
// the folder only, plus the few other files a test names.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.gz': 'application/gzip',
};

// Resolves to {url, close()}: url ends in '/'. `extra` maps paths of the site
// ('/xr/room.json') to files elsewhere that are served there. `port` (0: one of the
// system's choosing) lets a server stopped with close() come back at the same address.
// close() ends the connections the browser keeps open too: once it has resolved,
// nothing answers at the address.
function serve(folder, extra = {}, {port = 0} = {}) {
    const root = path.resolve(folder);
    const server = http.createServer((request, response) => {
        const fail = (status) => {
            response.writeHead(status, {'Content-Type': 'text/plain'});
            response.end(String(status));
        };
        if (request.method !== 'GET' && request.method !== 'HEAD') return fail(405);
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        } catch (error) {
            return fail(400);
        }
        if (name.endsWith('/')) name += 'index.html';
        const named = Object.hasOwn(extra, name);
        const file = named ? extra[name] : path.join(root, name);
        if (!named && file !== root && !file.startsWith(root + path.sep)) return fail(403);
        fs.stat(file, (error, stat) => {
            if (error || !stat.isFile()) return fail(404);
            response.writeHead(200, {
                'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                'Content-Length': stat.size,
                'Cache-Control': 'no-store',
            });
            if (request.method === 'HEAD') return response.end();
            // A file taken away while it is read ends the response short.
            fs.createReadStream(file).on('error', () => response.destroy()).pipe(response);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            const at = server.address().port;
            resolve({
                url: `http://127.0.0.1:${at}/`,
                port: at,
                close: () =>
                    new Promise((done) => {
                        server.close(done);
                        server.closeAllConnections();
                    }),
            });
        });
    });
}

module.exports = {serve};
