// Figures of the browser edition, beside the native window's: bytes a first visit transfers,
// the time from navigation to the title picture on the canvas, and the CPU the page's processes
// use while the main menu waits with music; each the median (and range) of five runs. The page's
// CPU is also given by process (browser, renderer, GPU, audio service: chromium's --type=).
// The native window runs under a private Xvfb as a user runs it, untraced and playing through
// SDL's audio (SDL's dummy driver unless SDL_AUDIODRIVER names another): its bytes are the
// binary and mag.30, its time is from its start to the title picture in the middle of the
// screen (bench/floor/first_light.cpp, from BENCH, the release build's bench folder unless
// told), its CPU is the process's own.
// Usage (after scripts/web.sh --build and a release build):
//   node bench/web_figures.mjs build/web/site build/release/run/glimmerquays
import puppeteer from "puppeteer-core";
import { serve } from "../web/serve.mjs";
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";

const [site, viewer] = process.argv.slice(2).map(p => resolve(p));
const chromium = process.env.GLIMMER_CHROMIUM || "/usr/bin/chromium";
const work = mkdtempSync(join(tmpdir(), "glimmer-figures-"));
const runs = 5;
const sleep = ms => new Promise(r => setTimeout(r, ms));
const ticksPerSecond = 100;   // USER_HZ

// CPU seconds (user + system) of the processes, from /proc.
function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* ended meanwhile */ }
  }
  return ticks / ticksPerSecond;
}

// CPU seconds of a process, all its threads, to the nanosecond (from their schedstat).
function runSeconds(pid) {
  let nanoseconds = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    nanoseconds += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
  }
  return nanoseconds / 1e9;
}

// What a chromium process is: its --type= (and a utility's service), "browser" for the first.
// Chromium rewrites its command line with blanks between the arguments.
function processKind(pid) {
  try {
    const words = readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/);
    const type = words.find(w => w.startsWith("--type="))?.slice(7);
    const service = words.find(w => w.startsWith("--utility-sub-type="))?.slice(19).replace(/\.mojom\..*/, "");
    return type ? type + (service ? " " + service : "") : "browser";
  } catch (e) {
    return "ended";
  }
}

// A process and all its descendants.
function tree(root) {
  const children = {};
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const ppid = Number(readFileSync(`/proc/${name}/stat`, "utf8").replace(/^.*\) /, "").split(" ")[1]);
      (children[ppid] ||= []).push(Number(name));
    } catch (e) { /* gone */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; ++i) all.push(...(children[all[i]] || []));
  return all;
}

function summary(values, unit, digits = 2) {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[2].toFixed(digits)} ${unit} (range ${sorted[0].toFixed(digits)} to ${sorted[4].toFixed(digits)})`;
}

// The page ---------------------------------------------------------------------------------------

const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}/`;
const page = { bytes: [], title: [], cpu: [], kinds: {} };
for (let run = 0; run < runs; ++run) {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + mkdtempSync(join(work, "chromium-"))];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true,
                                           defaultViewport: { width: 1000, height: 820 } });
  const tab = await browser.newPage();
  const cdp = await tab.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  let bytes = 0;
  cdp.on("Network.loadingFinished", e => { bytes += e.encodedDataLength; });
  await tab.goto(origin);
  await tab.waitForFunction(() => window.glimmer && window.glimmer.titleShownAt() > 0, { polling: 10, timeout: 20000 });
  page.title.push(await tab.evaluate(() => window.glimmer.titleShownAt()) / 1000);
  // The intro card, its prompt clicked: the menu waits with music.
  await tab.waitForFunction(() => document.getElementById("screen").width === 640, { timeout: 30000 });
  await sleep(1500);
  page.bytes.push(bytes / 1e6);
  const box = await tab.evaluate(() => {
    const r = document.getElementById("view").getBoundingClientRect(), p = window.glimmer.picture();
    return [r.left + (p.x + 300.5 * p.w / 640) * r.width / document.getElementById("view").width,
            r.top + (p.y + 330.5 * p.h / 350) * r.height / document.getElementById("view").height];
  });
  await tab.mouse.click(...box);
  await sleep(3000);
  const pids = tree(browser.process().pid);
  const byKind = {};
  for (const pid of pids) (byKind[processKind(pid)] ||= []).push(pid);
  const before = Object.fromEntries(Object.entries(byKind).map(([kind, list]) => [kind, cpuSeconds(list)]));
  const start = Date.now();
  await sleep(10000);
  const seconds = (Date.now() - start) / 1000;
  let total = 0;
  for (const [kind, list] of Object.entries(byKind)) {
    const share = (cpuSeconds(list) - before[kind]) / seconds * 100;
    (page.kinds[kind] ||= []).push(share);
    total += share;
  }
  page.cpu.push(total);
  console.error(`page run ${run + 1}: ${page.bytes[run]} MB, ${page.title[run]} s, ${page.cpu[run]} %`);
  await browser.close();
}
server.close();

// The native window ------------------------------------------------------------------------------

const native = { bytes: [], title: [], cpu: [] };
const bench = resolve(process.env.BENCH || join(dirname(viewer), "..", "bench"));
// Xvfb names the display it took on the pipe given to it.
const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   { stdio: ["ignore", "ignore", "ignore", "pipe"] });
const display = ":" + await new Promise(r => xvfb.stdio[3].once("data", d => r(d.toString().trim())));
const nativeEnv = { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: process.env.SDL_AUDIODRIVER || "dummy" };
for (let run = 0; run < runs; ++run) {
  const folder = mkdtempSync(join(work, "native-"));
  copyFileSync(viewer, join(folder, "glimmerquays"));
  copyFileSync(join(dirname(viewer), "mag.30"), join(folder, "mag.30"));
  native.bytes.push((statSync(viewer).size + statSync(join(folder, "mag.30")).size) / 1e6);
  // The title: one start to its first picture, which first_light ends.
  native.title.push(Number(execFileSync(join(bench, "first_light"), ["./glimmerquays", "skip"],
                                        { cwd: folder, env: nativeEnv }).toString()) / 1000);
  const child = spawn("./glimmerquays", ["skip"], { cwd: folder, stdio: "ignore", env: nativeEnv });
  await sleep(9000);
  // The card's prompt, clicked through the window: the menu waits with music.
  const window = execFileSync("xdotool", ["search", "--name", "Glimmerquays"], { env: { ...process.env, DISPLAY: display } })
    .toString().trim().split("\n")[0];
  const geometry = execFileSync("xdotool", ["getwindowgeometry", "--shell", window], { env: { ...process.env, DISPLAY: display } }).toString();
  const size = Object.fromEntries(geometry.trim().split("\n").map(l => l.split("=")));
  const w = Number(size.WIDTH), h = Number(size.HEIGHT);
  const pw = Math.min(w, Math.round(h * 4 / 3)), ph = Math.round(pw * 3 / 4);
  const x = Math.round((w - pw) / 2 + 300.5 * pw / 640), y = Math.round((h - ph) / 2 + 330.5 * ph / 350);
  execFileSync("xdotool", ["mousemove", "--window", window, String(x), String(y), "click", "1"], { env: { ...process.env, DISPLAY: display } });
  await sleep(3000);
  const before = runSeconds(child.pid), start = Date.now();
  await sleep(10000);
  native.cpu.push((runSeconds(child.pid) - before) / ((Date.now() - start) / 1000) * 100);
  const ended = new Promise(r => child.once("exit", r));
  child.kill("SIGTERM");
  await ended;
  console.error(`window run ${run + 1}: ${native.title[run]} s, ${native.cpu[run]} %`);
}
xvfb.kill();

console.log(`first visit, bytes transferred:  page ${summary(page.bytes, "MB")};  window ${summary(native.bytes, "MB on disk")}`);
console.log(`navigation to the title picture: page ${summary(page.title, "s", 3)};  window ${summary(native.title, "s from its start", 3)}`);
console.log(`CPU while the menu waits:        page ${summary(page.cpu, "% of a core", 1)};  window ${summary(native.cpu, "% of a core", 2)}`);
for (const [kind, shares] of Object.entries(page.kinds)) {
  if (shares.length === runs) console.log(`  the page's ${kind}: ${summary(shares, "%", 1)}`);
}
