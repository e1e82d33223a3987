// Figures of the browser edition in Chromium and in Firefox ESR, side by side in one run: the
// bytes of a first and a second visit (as the server sends them), the time from navigation to
// the title picture on loopback and at 500 kbit/s with 400 ms latency (a throttling relay of
// this script's, the same for both browsers), and the CPU of the browser's processes while the
// main menu waits with music, beside a bare page that plays a tone and redraws a small
// rectangle 25 times a second. Firefox gets a PulseAudio null sink of its own.
// Usage (after scripts/web.sh --build):  node bench/web_browsers.mjs build/web/site
import puppeteer from "puppeteer-core";
import { serve } from "../web/serve.mjs";
import { spawn } from "node:child_process";
import { createServer, request as httpRequest } from "node:http";
import { existsSync, mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const site = resolve(process.argv[2] || "build/web/site");
const work = mkdtempSync(join(tmpdir(), "glimmer-browsers-"));
const sleep = ms => new Promise(r => setTimeout(r, ms));

// CPU seconds (user + system) of a process and all its descendants, from /proc.
function treeSeconds(root) {
  const children = {}, ticks = {};
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const fields = readFileSync(`/proc/${name}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
      (children[Number(fields[1])] ||= []).push(Number(name));
      ticks[name] = Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* ended meanwhile */ }
  }
  let sum = 0;
  for (const all = [root], i = { n: 0 }; i.n < all.length; ++i.n) {
    sum += ticks[all[i.n]] || 0;
    all.push(...(children[all[i.n]] || []));
  }
  return sum / 100;
}

// The site's server, its bytes counted as sent; and a relay in front of it that holds each
// answer back by the latency and lets all answers through at the line's rate together.
const server = await serve(site);
const sockets = new Set();
server.on("connection", socket => sockets.add(socket));
const sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
const origin = `http://127.0.0.1:${server.address().port}/`;
const Rate = 500000 / 8, Latency = 400;
let lineFreeAt = 0;
const relay = createServer((incoming, outgoing) => {
  setTimeout(() => {
    const headers = { ...incoming.headers };
    const forward = httpRequest({ port: server.address().port, host: "127.0.0.1", path: incoming.url, method: incoming.method, headers }, answer => {
      outgoing.writeHead(answer.statusCode, answer.headers);
      answer.on("data", chunk => {
        answer.pause();
        const at = Math.max(Date.now(), lineFreeAt) + chunk.length / Rate * 1000;
        lineFreeAt = at;
        setTimeout(() => { outgoing.write(chunk); answer.resume(); }, at - Date.now());
      });
      answer.on("end", () => setTimeout(() => outgoing.end(), Math.max(0, lineFreeAt - Date.now())));
    });
    forward.on("error", () => outgoing.destroy());   // the server closed at the end
    incoming.pipe(forward);
  }, Latency / 2);
});
await new Promise(r => relay.listen(0, "127.0.0.1", r));
const slowOrigin = `http://127.0.0.1:${relay.address().port}/`;

// The bare page: a tone, and a small rectangle redrawn 25 times a second.
const bare = "data:text/html," + encodeURIComponent(`<canvas id=c width=64 height=64></canvas><script>
  let n = 0;
  document.onclick = () => {
    const a = new AudioContext(), o = a.createOscillator(), g = a.createGain();
    g.gain.value = 0.2; o.connect(g); g.connect(a.destination); o.start();
    setInterval(() => { const x = document.getElementById("c").getContext("2d");
      x.fillStyle = (++n & 1) ? "#f80" : "#08f"; x.fillRect(8, 8, 48, 48); }, 40);
  };
</script>`);

async function launch(kind) {
  if (kind === "chromium") {
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--user-data-dir=" + mkdtempSync(join(work, "chromium-"))];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    return puppeteer.launch({ executablePath: process.env.GLIMMER_CHROMIUM || "/usr/bin/chromium", args, headless: true,
                              defaultViewport: { width: 1000, height: 820 } });
  }
  const runtime = mkdtempSync(join(work, "pulse-"));
  const pulse = spawn("pulseaudio", ["--daemonize=no", "-n", "--exit-idle-time=-1", "--load=module-null-sink sink_name=quiet",
                                     "--load=module-native-protocol-unix"], { env: { ...process.env, XDG_RUNTIME_DIR: runtime }, stdio: "ignore" });
  for (let tries = 0; tries < 100 && !existsSync(join(runtime, "pulse", "native")); ++tries) await sleep(100);
  const browser = await puppeteer.launch({ browser: "firefox", executablePath: process.env.GLIMMER_FIREFOX || "/usr/bin/firefox-esr",
                                           headless: true, defaultViewport: { width: 1000, height: 820 },
                                           env: { ...process.env, XDG_RUNTIME_DIR: runtime } });
  browser.once("disconnected", () => pulse.kill());
  return browser;
}

// CPU, in % of a core, of the browser's processes over 10 s, after `ready` and 3 s of settling.
async function cpu(browser, ready) {
  await ready();
  await sleep(3000);
  const pid = browser.process().pid, before = treeSeconds(pid), start = Date.now();
  await sleep(10000);
  return (treeSeconds(pid) - before) / ((Date.now() - start) / 1000) * 100;
}

async function clickCard(page) {
  await page.waitForFunction(() => window.glimmer.audioState() === "not started", { timeout: 30000 });
  const r = await page.$eval("#view", v => { const b = v.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  await page.mouse.click(r[0] + r[2] * 300.5 / 640, r[1] + r[3] * 330.5 / 350);
}

const rows = {};
for (const kind of ["chromium", "firefox"]) {
  const browser = await launch(kind);
  const row = rows[kind] = {};
  let context = await browser.createBrowserContext();
  let page = await context.newPage();
  let mark = sent();
  await page.goto(origin);
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { polling: 10, timeout: 30000 });
  row.title = await page.evaluate(() => window.glimmer.titleShownAt());
  await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 30000 }).catch(() => {});
  await sleep(500);
  row.first = sent() - mark;
  mark = sent();
  await page.reload();
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { polling: 10, timeout: 30000 });
  await sleep(500);
  row.second = sent() - mark;
  row.music = await cpu(browser, () => clickCard(page));
  await context.close();
  context = await browser.createBrowserContext();
  page = await context.newPage();
  await page.goto(slowOrigin);
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { polling: 50, timeout: 120000 })
    .catch(async e => { throw new Error(`at 500 kbit/s the page says "${await page.$eval("#notice", n => n.textContent)}"`); });
  row.slowTitle = await page.evaluate(() => window.glimmer.titleShownAt());
  await context.close();
  context = await browser.createBrowserContext();
  page = await context.newPage();
  await page.goto(bare);
  row.bare = await cpu(browser, () => page.mouse.click(10, 10));
  await browser.close();
  console.error(kind, JSON.stringify(row));
}
relay.closeAllConnections();
relay.close();
server.closeAllConnections();
server.close();

const kb = n => (n / 1000).toFixed(1) + " kB", s = ms => (ms / 1000).toFixed(2) + " s", pct = p => p.toFixed(1) + " %";
console.log("".padEnd(38) + "Chromium          Firefox ESR");
for (const [label, key, show] of [["first visit, bytes sent", "first", kb], ["second visit (reload), bytes sent", "second", kb],
                                  ["navigation to the title, loopback", "title", s], ["the same at 500 kbit/s, 400 ms", "slowTitle", s],
                                  ["CPU, the menu with music", "music", pct], ["CPU, a bare page: tone + 25 Hz rect", "bare", pct]])
  console.log(label.padEnd(38) + show(rows.chromium[key]).padEnd(18) + show(rows.firefox[key]));
