// A small static server for the browser edition's site folder, on the loopback address only.
// Used by scripts/web.sh (node web/serve.mjs FOLDER [PORT]) and by the browser tests (serve()).
// It answers GET and HEAD for the files directly in the folder and nothing else. Each answer
// carries validators (ETag, Last-Modified), so a reload asks and gets 304 for what it has; a
// file the build also wrote compressed (NAME.br, NAME.gz) goes compressed to a browser that
// takes it.
import { createServer } from "node:http";
import { readFile, readdir, stat } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };
const encodings = [["br", ".br"], ["gzip", ".gz"]];

// Whether the request's validators name this version of the file.
function unchanged(request, tag, modified) {
  const match = request.headers["if-none-match"];
  if (match !== undefined) return match.split(",").some(t => t.trim() === tag || t.trim() === "*");
  const since = Date.parse(request.headers["if-modified-since"] || "");
  return since >= Math.floor(modified / 1000) * 1000;
}

// Serves `folder` on 127.0.0.1:`port` (0: any free port); resolves to the listening server.
export async function serve(folder, port = 0) {
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    const name = path === "/" ? "index.html" : path.slice(1);
    // Only a name the folder lists: no path, so nothing outside the folder can be reached.
    const names = await readdir(folder).catch(() => []);
    if ((request.method !== "GET" && request.method !== "HEAD") || !names.includes(name)) {
      response.writeHead(request.method === "GET" || request.method === "HEAD" ? 404 : 405);
      response.end();
      return;
    }
    const accepted = (request.headers["accept-encoding"] || "").split(",").map(e => e.trim().split(";")[0]);
    const [encoding, suffix] = encodings.find(([e, s]) => accepted.includes(e) && names.includes(name + s)) || [];
    const file = join(folder, name + (suffix || ""));
    const info = await stat(file).catch(() => null);
    if (!info) {
      response.writeHead(404).end();
      return;
    }
    const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
    const headers = {
      "Content-Type": types[name.slice(name.lastIndexOf("."))] || "application/octet-stream",
      "Cache-Control": "no-cache",   // kept, but asked about at every use: a new build is seen at once
      ETag: tag,
      "Last-Modified": info.mtime.toUTCString(),
      Vary: "Accept-Encoding",
    };
    if (encoding) headers["Content-Encoding"] = encoding;
    if (unchanged(request, tag, info.mtimeMs)) {
      response.writeHead(304, headers).end();
      return;
    }
    const body = await readFile(file);
    response.writeHead(200, { ...headers, "Content-Length": body.length });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  return server;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const folder = process.argv[2] || ".";
  const port = Number(process.argv[3] || 8030);
  try {
    const server = await serve(folder, port);
    console.log(`The magazine is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
  } catch (e) {
    if (e.code !== "EADDRINUSE") throw e;
    console.error(`Port ${port} is in use: give another as the last word (scripts/web.sh PORT, or node web/serve.mjs FOLDER PORT).`);
    process.exit(1);
  }
}
