// A small static server for the browser edition's site folder, on the loopback address only.
// Used by scripts/web.sh (node web/serve.mjs FOLDER [PORT]) and by the browser tests (serve()).
// It answers GET and HEAD for the files directly in the folder and nothing else.
import { createServer } from "node:http";
import { readFile, readdir } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm" };

// Serves `folder` on 127.0.0.1:`port` (0: any free port); resolves to the listening server.
export async function serve(folder, port = 0) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const name = path === "/" ? "index.html" : path.slice(1);
    // Only a name the folder lists: no path, so nothing outside the folder can be reached.
    const names = await readdir(folder).catch(() => []);
    if ((request.method !== "GET" && request.method !== "HEAD") || !names.includes(name)) {
      response.writeHead(request.method === "GET" || request.method === "HEAD" ? 404 : 405);
      response.end();
      return;
    }
    const body = await readFile(join(folder, name));
    const dot = name.lastIndexOf(".");
    response.writeHead(200, {
      "Content-Type": types[name.slice(dot)] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
    });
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
  const server = await serve(folder, port);
  console.log(`The magazine is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
}
