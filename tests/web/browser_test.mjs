// The browser edition's tests: each input script of scripts/ runs twice, once through the
// native viewer's headless host and once in the page in Debian's Chromium (or Firefox ESR, for
// the sessions firefox*), with real mouse and key events on the canvas. At every `shot` the page's canvas must come to equal the headless
// screenshot, pixel for pixel (the level meters and the mouse pointer aside, which the page
// shows and the headless host does not draw into its shots), and at the end the files the
// page offers must equal those the native run left. Each session is a ctest case of its own
// (web_browser.NAME), with its own server, browser and scratch folder, so that they run side
// by side. Run by run.sh (GLIMMER_FIREFOX names another Firefox):
//   node browser_test.mjs SITE VIEWER TITLE_SHOT CONTENT CHROMIUM [SESSION...]   (none: all)
import puppeteer from "puppeteer-core";
import { serve } from "../../web/serve.mjs";
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { createServer, get as httpGet } from "node:http";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [site, viewer, titleShot, content, chromium] = process.argv.slice(2, 7).map(path => resolve(path));
const firefox = process.env.GLIMMER_FIREFOX || "/usr/bin/firefox-esr";
const chosen = process.argv.slice(7);
const here = dirname(fileURLToPath(import.meta.url));

// The native run --------------------------------------------------------------------------------

// Runs the viewer headless in a fresh folder with mag.30; shots go to their own folder, so the
// run's folder holds only what the viewer left there.
function runNative(name, script, args, env) {
  const folder = join(work, name), shots = join(work, name + "-shots");
  execFileSync("mkdir", ["-p", folder, shots]);
  copyFileSync(join(dirname(viewer), "mag.30"), join(folder, "mag.30"));
  const result = spawnSync(viewer, args, {
    stdio: ["ignore", "ignore", "pipe"],
    cwd: folder,
    env: { ...process.env, ...env, GLIMMER_VIDEO: "headless", GLIMMER_INPUT: script, GLIMMER_SHOTS: shots },
  });
  if (result.status !== 1 && result.status !== 0)
    throw new Error(`the native run "${name}" ended with ${result.status}: ${result.error || result.stderr}`);
  return { folder, shots, status: result.status };
}

function leftFiles(folder) {
  const files = {};
  for (const name of readdirSync(folder)) if (name !== "mag.30") files[name] = readFileSync(join(folder, name));
  return files;
}

// The page --------------------------------------------------------------------------------------

const meters = [[9, 200, 26, 340], [609, 200, 626, 340]];
// Screens that show the music as it goes: the sound configuration's own meters and the song
// position, which the page reaches at real time and the headless run at virtual time.
const live = { sound: [[112, 125, 150, 275], [360, 168, 450, 198]] };

// Installs the expected picture in the page and waits until the canvas equals it outside the
// masked rectangles. Mode 19 shots hold the colour registers times 4; the page shows them at
// full range (times 255/63), as the window does.
async function waitForScreen(page, png, masks, label) {
  await page.evaluate(async (bytes, masks) => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)]),
                                           { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    const expected = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    if (bitmap.width === 320) for (let i = 0; i < expected.length; ++i) if (i % 4 !== 3) expected[i] = Math.floor((expected[i] >> 2) * 255 / 63);
    const screen = document.getElementById("screen");
    window.differences = () => {
      if (screen.width !== bitmap.width || screen.height !== bitmap.height) return -1;
      const actual = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height).data;
      let count = 0;
      for (let y = 0; y < screen.height; ++y) {
        for (let x = 0; x < screen.width; ++x) {
          if (masks.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2)) continue;
          const i = (y * screen.width + x) * 4;
          if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) ++count;
        }
      }
      return count;
    };
  }, [...png], masks);
  try {
    await page.waitForFunction(() => window.differences() === 0, { polling: 100, timeout: 20000 });
  } catch (e) {
    const count = await page.evaluate(() => window.differences());
    const shot = join(work, label.replace(/\W/g, "_") + "-page.png");
    const data = await page.evaluate(() => document.getElementById("screen").toDataURL());
    writeFileSync(shot, Buffer.from(data.split(",")[1], "base64"));
    throw new Error(`${label}: the canvas never equalled the headless shot (${count} pixels differ; the page's is ${shot})`);
  }
}

// Whether the screen waitForScreen last waited for is still shown `ms` later.
async function stillShown(page, ms) {
  await new Promise(r => setTimeout(r, ms));
  return page.evaluate(() => window.differences() === 0);
}

// How many pixels of two PNG pictures differ outside the masked rectangles (-1: other sizes).
async function pictureDifferences(page, a, b, masks) {
  return page.evaluate(async (a, b, masks) => {
    const decode = async bytes => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)]),
                                             { colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext("2d").drawImage(bitmap, 0, 0);
      return canvas.getContext("2d").getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await decode(a), await decode(b)];
    if (x.width !== y.width || x.height !== y.height) return -1;
    let count = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      const px = (i / 4) % x.width, py = Math.floor(i / 4 / x.width);
      if (masks.some(([x1, y1, x2, y2]) => px >= x1 && px <= x2 && py >= y1 && py <= y2)) continue;
      if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) ++count;
    }
    return count;
  }, [...a], [...b], masks);
}

// The screen pixel (x, y) as a point on the page, in the middle of the pixel's place.
async function pagePoint(page, x, y) {
  return page.evaluate((x, y) => {
    const view = document.getElementById("view"), screen = document.getElementById("screen");
    const r = view.getBoundingClientRect(), p = window.glimmer.picture();
    const scaleX = r.width / view.width, scaleY = r.height / view.height;
    return [r.left + (p.x + (x + 0.5) * p.w / 640) * scaleX, r.top + (p.y + (y + 0.5) * p.h / 350) * scaleY];
  }, x, y);
}

// The screen's text reaches the live region once the screen has settled, and the clipboard by
// Ctrl+C on the canvas (`byKey`) or by the Copy text button; Ctrl+C does not reach the program.
async function checkText(page, expected, label, byKey) {
  try {
    await page.waitForFunction(text => document.getElementById("text").textContent === text,
                               { polling: 100, timeout: 10000 }, expected);
  } catch (e) {
    const got = await page.$eval("#text", t => t.textContent);
    throw new Error(`${label}: the live region holds ${JSON.stringify(got.slice(0, 200))}, not the headless run's text`);
  }
  if (!page.clipboard) return;
  await page.evaluate(() => navigator.clipboard.writeText(""));
  if (byKey) {
    await page.keyboard.down("Control");
    await page.keyboard.press("c");
    await page.keyboard.up("Control");
  } else {
    await page.click("#copy");
  }
  let copied = "";
  for (let tries = 0; tries < 50 && copied !== expected; ++tries) {
    await new Promise(r => setTimeout(r, 50));
    copied = await page.evaluate(() => navigator.clipboard.readText());
  }
  if (copied !== expected) throw new Error(`${label}: the clipboard holds ${JSON.stringify(copied.slice(0, 200))}`);
  if (!await stillShown(page, 300)) throw new Error(`${label}: copying the text changed the screen`);
}

const scanKeys = { 72: "ArrowUp", 80: "ArrowDown", 75: "ArrowLeft", 77: "ArrowRight", 71: "Home", 79: "End",
                   73: "PageUp", 81: "PageDown", 59: "F1" };
const codeKeys = { 13: "Enter", 27: "Escape", 8: "Backspace", 9: "Tab", 32: " " };

// Plays an input script on the page; at each shot waits for the headless run's picture, then
// calls `atShot(NAME)` when given.
async function replay(page, script, shots, label, atShot) {
  let mouse = [0, 0];   // where the driver starts
  const pointerMask = () => [mouse[0] - 1, mouse[1], mouse[0] + 15, mouse[1] + 16];
  let copies = 0;
  for (const raw of readFileSync(script, "utf8").split("\n")) {
    const words = raw.replace(/#.*/, "").trim().split(/\s+/);
    const [verb, a, b] = words;
    if (!verb) continue;
    if (verb === "click" || verb === "rclick") {
      if (a !== undefined) mouse = [Number(a), Number(b)];
      const [x, y] = await pagePoint(page, ...mouse);
      await page.mouse.click(x, y, { button: verb === "click" ? "left" : "right" });
    } else if (verb === "move") {
      mouse = [Number(a), Number(b)];
      await page.mouse.move(...(await pagePoint(page, ...mouse)));
    } else if (verb === "key") {
      await page.keyboard.press(a.length === 1 ? a : codeKeys[Number(a)]);
    } else if (verb === "ext") {
      await page.keyboard.press(scanKeys[Number(a)]);
    } else if (verb === "type") {
      await page.keyboard.type(words.slice(1).join(" "));
    } else if (verb === "shot" && a.endsWith(".txt")) {
      await checkText(page, readFileSync(join(shots, a), "utf8"), `${label}: ${a}`, copies++ % 2 === 0);
    } else if (verb === "shot") {
      const png = join(shots, a + ".png");
      if (!existsSync(png)) continue;
      const masks = [...meters, pointerMask(), ...(live[a.replace(/_.*/, "")] || [])];
      await waitForScreen(page, readFileSync(png), masks, `${label}: ${a}`);
      await atShot?.(a);
      // The program may flush the keyboard once its screen is drawn: the next action waits.
      await new Promise(r => setTimeout(r, 150));
    }
  }
}

// Opens the page; `whileLoading(page)`, when given, acts on the page before the archive arrives;
// `downloads`, when given, is the folder the page's downloads go to.
async function openPage(browser, query, whileLoading, downloads) {
  const context = await browser.createBrowserContext(
    downloads ? { downloadBehavior: { policy: "allow", downloadPath: downloads } } : {});
  // Firefox offers no clipboard to a test: there the text is checked in the live region only.
  const clipboard = await context.overridePermissions(origin, ["clipboard-read", "clipboard-sanitized-write"])
    .then(() => true, () => false);
  const page = await context.newPage();
  page.clipboard = clipboard;
  // What the page reports as errors: none in a session that goes as it should.
  page.errors = [];
  page.on("pageerror", e => page.errors.push(e.message));
  page.on("console", message => { if (message.type() === "error") page.errors.push(message.text()); });
  if (whileLoading) {
    await page.setRequestInterception(true);
    page.on("request", request => {
      if (!request.url().endsWith("/mag.30")) request.continue();
      else whileLoading(page).then(() => request.continue());
    });
  }
  await page.goto(`${origin}/${query}`);
  await page.waitForFunction(() => window.glimmer && window.glimmer.frames() > 0, { timeout: 20000 });
  return page;
}

// Reloads the page and says whether the browser asked first; `stay` answers its question (the
// page stays as it is) or lets the reload go on.
async function reloadAsks(page, stay) {
  let asked = false;
  const answer = dialog => { asked = true; return stay ? dialog.dismiss() : dialog.accept(); };
  page.on("dialog", answer);
  if (stay) {
    await page.evaluate(() => location.reload()).catch(() => {});
    for (let tries = 0; tries < 100 && !asked; ++tries) await new Promise(r => setTimeout(r, 100));
  } else {
    await page.reload({ timeout: 30000 });
  }
  page.off("dialog", answer);
  return asked;
}

async function trayFiles(page) {
  const files = {};
  for (const { name, bytes } of await page.evaluate(() => window.glimmer.tray())) files[name] = Buffer.from(bytes);
  return files;
}

// What the native run left in its folder is what the page offers, byte for byte.
function compareFiles(label, native, offered) {
  const names = Object.keys(native).sort(), got = Object.keys(offered).sort();
  if (names.join() !== got.join()) throw new Error(`${label}: the tray offers [${got}], the native run left [${names}]`);
  for (const name of names) {
    if (!native[name].equals(offered[name])) throw new Error(`${label}: ${name} differs from the native run's`);
  }
}

// The page reported no error of its own.
function expectNoErrors(page) {
  if (page.errors.length) throw new Error(`the page reported errors: ${page.errors.join("; ")}`);
}

// The tests --------------------------------------------------------------------------------------

// The sessions, by name: each stands alone, with its own native runs and pages.
const sessions = new Map();
function session(name, label, body, kind = "chromium") {
  sessions.set(name, { label, body, kind });
}

const scripts = join(here, "scripts");

// The tour, from the title to the end screen: every shot pixel for pixel, the music without a
// gap, the fade that leaves a picture (128 retraces) within 5% of its time at 70 Hz, and no error
// reported on the way. Returns the title picture's file and the native run.
async function tour(page, label) {
  const title = join(work, "title.png");
  execFileSync(titleShot, [content, title]);
  const native = runNative("tour", join(scripts, "tour.script"), [], {});
  await waitForScreen(page, readFileSync(title), [], "title picture");
  // The music is silent until the first click: the intro card's prompt.
  let fade = 0;
  await replay(page, join(scripts, "tour.script"), native.shots, label, async shot => {
    if (shot !== "shots_back") return;
    const [keyAt, modes] = await page.evaluate(() => [window.glimmer.lastKeyAt(), window.glimmer.modes()]);
    fade = (modes.find(([at, width]) => at > keyAt && width === 640)?.[0] ?? Infinity) - keyAt;
  });
  const audio = await page.evaluate(() => [window.glimmer.audioState(), window.glimmer.underruns(), window.glimmer.lateBy()]);
  if (audio[0] !== "running") throw new Error(`the audio context is ${audio[0]} after the first click`);
  if (audio[1] !== 0) throw new Error(`the music ran dry ${audio[1]} times`);
  console.log(`figures: ${label}: leaving the picture took ${Math.round(fade)} ms; timers were up to ${Math.round(audio[2] * 1000)} ms late`);
  const due = 128 * 1000 / 70;
  if (Math.abs(fade - due) > due * 0.05) throw new Error(`leaving the picture took ${Math.round(fade)} ms, not ${Math.round(due)}`);
  // The end leaves the text screen with the next issue's lines and a button to start again.
  await page.waitForFunction(() => window.glimmer.ended(), { timeout: 20000 });
  const end = await page.evaluate(() => [document.getElementById("screen").width, document.getElementById("screen").height]);
  if (end.join() !== "640,200") throw new Error(`the end shows a ${end.join("x")} screen, not the text screen`);
  expectNoErrors(page);
  return { title, native };
}

session("visit", "a visit: title, card, menu, article, cheat box, picture, sound set-up, credits; audio", async () => {
  const page = await openPage(browser, "");
  const { title, native } = await tour(page, "visit");
  // A click on the end screen is not kept for the new start: its intro card waits. The keys are
  // the page's own again: Return on the focused button starts the magazine again.
  await page.mouse.click(...(await pagePoint(page, 300, 330)));
  await page.focus("#again");
  await page.keyboard.press("Enter");
  await waitForScreen(page, readFileSync(title), [], "title picture, started again");
  await waitForScreen(page, readFileSync(join(native.shots, "card.png")), [...meters, [-1, 0, 15, 16]], "card, started again");
  if (!await stillShown(page, 1000)) throw new Error("input given on the end screen answered the new start's intro card");
  expectNoErrors(page);
  await page.close();
});

session("firefox", "the visit in Firefox: the same shots, the music without a gap, the fades on time", async () => {
  const page = await openPage(browser, "");
  await tour(page, "firefox");
  await page.close();
}, "firefox");

session("music", "the music plays after the first click (an analyser on the output); screenshots in the tray", async () => {
  // A click while the page loads is not kept for the intro card.
  const page = await openPage(browser, "", page => page.click("#view"));
  const native = runNative("music", join(scripts, "tour.script"), [], {});
  await waitForScreen(page, readFileSync(join(native.shots, "card.png")), [...meters, [-1, 0, 15, 16]], "card");
  if (!await stillShown(page, 1000)) throw new Error("a click while the page loaded answered the intro card");
  const [x, y] = await pagePoint(page, 300, 330);
  await page.mouse.click(x, y);
  await page.waitForFunction(() => window.glimmer.audioState() === "running" && window.glimmer.audioPeak() > 0.01,
                             { polling: 50, timeout: 5000 });
  // While the menu waits the music has no gaps, and a move of the mouse ends the program's
  // sleep at once rather than at its next timer.
  const menu = readFileSync(join(native.shots, "menu.png"));
  await waitForScreen(page, menu, [...meters, [299, 330, 315, 346]], "menu");
  const gaps = await page.evaluate(() => window.glimmer.underruns());
  await new Promise(r => setTimeout(r, 1500));
  const [later, wakes] = await page.evaluate(() => [window.glimmer.underruns(), window.glimmer.inputWakes()]);
  if (later !== gaps) throw new Error(`the music ran dry ${later - gaps} times while the menu waited`);
  for (let step = 1; step <= 10 && await page.evaluate(() => window.glimmer.inputWakes()) === wakes; ++step) {
    await page.mouse.move(x + step, y);   // the program may be awake when one arrives
    await new Promise(r => setTimeout(r, 50));
  }
  if (await page.evaluate(() => window.glimmer.inputWakes()) === wakes) throw new Error("a mouse move did not end the program's sleep");
  // Screenshots by Ctrl+F5 and by the button: the screen without the pointer, in the tray.
  await page.keyboard.down("Control");
  await page.keyboard.press("F5");
  await page.keyboard.up("Control");
  await page.click("#shot");
  await page.waitForFunction(() => window.glimmer.tray().length === 2, { timeout: 5000 });
  const tray = await trayFiles(page);
  for (const name of ["GLIMQ001.PNG", "GLIMQ002.PNG"]) {
    if (!tray[name]) throw new Error(`the tray offers [${Object.keys(tray)}], not ${name}`);
    const differ = await pictureDifferences(page, tray[name], menu, meters);
    if (differ !== 0) throw new Error(`${name} differs from the headless menu shot (${differ})`);
  }
  await page.close();
});

session("tabs", "two tabs at once: the hidden one keeps few paints waiting, and shows its whole screen again", async () => {
  const page = await openPage(browser, "");
  const native = runNative("tabs", join(scripts, "tour.script"), [], {});
  await waitForScreen(page, readFileSync(join(native.shots, "card.png")), [...meters, [-1, 0, 15, 16]], "card");
  await page.mouse.click(...(await pagePoint(page, 300, 330)));
  await waitForScreen(page, readFileSync(join(native.shots, "menu.png")), [...meters, [299, 330, 315, 346]], "menu");
  const other = await page.browserContext().newPage();
  await other.goto(origin + "/");
  await other.bringToFront();
  const before = await page.evaluate(() => window.glimmer.frames());
  await new Promise(r => setTimeout(r, 4000));
  const [visibility, frames, waiting] = await page.evaluate(() =>
    [document.visibilityState, window.glimmer.frames(), window.glimmer.paintsWaiting()]);
  if (visibility !== "hidden" || frames - before <= 64) throw new Error(`the first tab is ${visibility} and sent ${frames - before} frames`);
  if (waiting > 64) throw new Error(`the hidden tab keeps ${waiting} rectangles to paint`);
  // Back in front, the view shows the screen, pixel for pixel (the moving meters aside).
  await page.bringToFront();
  const differ = await page.evaluate(masks => new Promise(resolve => requestAnimationFrame(() => {
    const screen = document.getElementById("screen"), view = document.getElementById("view"), p = window.glimmer.picture();
    const s = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height).data;
    const v = view.getContext("2d").getImageData(0, 0, view.width, view.height).data;
    let count = 0;
    for (let y = 0; y < screen.height; ++y) {
      for (let x = 0; x < screen.width; ++x) {
        if (masks.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2)) continue;
        const i = (y * screen.width + x) * 4, j = (y * p.ky * view.width + x * p.kx) * 4;
        if (s[i] !== v[j] || s[i + 1] !== v[j + 1] || s[i + 2] !== v[j + 2]) ++count;
      }
    }
    resolve(count);
  })), meters);
  if (differ !== 0) throw new Error(`the view differs from the screen in ${differ} pixels once the tab is shown again`);
  await page.browserContext().close();
});

session("copy", "?c offers the ASCII copy ZUZ30.DOC, equal to the native one; a setting refused is said", async () => {
  const native = runNative("copy", "/dev/null", ["c"], {});
  const page = await openPage(browser, "?c&lpt1=../LPT1.PRN");
  await page.waitForFunction(() => window.glimmer.ended(), { timeout: 60000 });
  compareFiles("?c", leftFiles(native.folder), await trayFiles(page));
  const said = await page.$eval("#status", s => s.textContent);
  if (!/^Not a setting here: lpt1 /.test(said)) throw new Error(`the page says "${said}" under the screen`);
  // The end comes after the program's waits: it is no error to the browser.
  expectNoErrors(page);
  await page.close();
});

// Sessions that leave a file: the page's tray offers the same bytes as the native run's folder.
for (const [title, script, option, tag] of [
  ["a trainer entry opened and left: its bonus file in the tray", "keep_bonus.script", "skip", "bonus"],
  ["?p offers LPT1.PRN, equal to the native one", "print.script", "p", "print"]]) {
  session(tag, title, async () => {
    const path = join(scripts, script);
    const native = runNative(tag, path, [option], {});
    const downloads = join(work, tag + "-downloads");
    const page = await openPage(browser, "?" + option, null, downloads);
    // A bonus file is the reader's once its box has closed: it joins the tray then, not at the end.
    const boxClosed = async shot => {
      if (tag !== "bonus" || shot !== "step04") return;
      await page.waitForFunction(() => window.glimmer.tray().length === 1, { timeout: 3000 })
        .catch(() => { throw new Error("the bonus file is not in the tray once its box has closed"); });
    };
    await replay(page, path, native.shots, tag, boxClosed);
    await page.waitForFunction(() => window.glimmer.ended(), { timeout: 20000 });
    const left = leftFiles(native.folder);
    compareFiles(tag, left, await trayFiles(page));
    // The tray lives in the page: a reload asks first until every file was downloaded, and the
    // links download the same bytes.
    if (!await reloadAsks(page, true)) throw new Error(`${tag}: a reload with files not yet downloaded did not ask`);
    for (const link of await page.$$("#tray a")) await link.click();
    const names = Object.keys(left).sort().join();
    for (let tries = 0; tries < 50 && (!existsSync(downloads) || readdirSync(downloads).sort().join() !== names); ++tries)
      await new Promise(r => setTimeout(r, 100));
    compareFiles(tag + ", downloaded", left, leftFiles(downloads));
    if (await reloadAsks(page, false)) throw new Error(`${tag}: a reload asked after every file was downloaded`);
    await page.close();
  });
}

// Serves the site with files spoilt: `spoil` maps a name to a function of its bytes, or to a
// way of failing: null (not there), "page" (the site's page in its place, as a server that
// answers every address with it), "cut" (its length and a first piece sent, then the connection
// dropped), "stall" (a first piece, then nothing) or "octet" (sent as application/octet-stream).
// With `once`, only the first request of each spoilt file is spoilt.
async function serveSpoilt(spoil, once) {
  const types = { html: "text/html", js: "text/javascript", wasm: "application/wasm" };
  const served = new Set();
  const other = createServer((request, response) => {
    const name = new URL(request.url, "http://127.0.0.1").pathname.slice(1) || "index.html";
    const how = once && served.has(name) ? undefined : spoil[name];
    served.add(name);
    if (!readdirSync(site).includes(name) || how === null) return response.writeHead(404).end();
    let body = readFileSync(join(site, how === "page" ? "index.html" : name));
    const type = how === "page" ? "html" : how === "octet" ? "" : name.replace(/.*\./, "");
    response.setHeader("Content-Type", types[type] || "application/octet-stream");
    response.setHeader("Content-Length", body.length);
    if (how === "cut" || how === "stall") {
      response.write(body.subarray(0, 4096));
      if (how === "cut") setTimeout(() => response.destroy(), 200);
      else other.stalled.push(response);
      return;
    }
    if (typeof how === "function") body = how(body);
    response.end(body);
  });
  other.stalled = [];
  await new Promise(resolve => other.listen(0, "127.0.0.1", resolve));
  return other;
}

// What a page must never show: the toolchain's own lines.
const toolchain = /Aborted|CompileError|ASSERTIONS|GlimmerModule|RuntimeError|wasm streaming|out of memory/;
const flip = bytes => { bytes[bytes.length >> 1] ^= 0xFF; return bytes; };
const unknownSection = bytes => { bytes[8] = 0x7f; return bytes; };   // the first section's id

session("errors", "a delivery that fails or stalls gets one plain sentence and a button that tries again; a wasm sent as octet-stream plays", async () => {
  // [name, spoilt files, the sentence, whether the next try is served well]
  const cases = [["damaged archive", { "mag.30": flip }, /mag\.30\) is damaged/],
                 ["missing archive", { "mag.30": null }, /mag\.30\) could not be fetched: the server answered 404/],
                 ["archive cut off", { "mag.30": "cut" }, /mag\.30\) could not be fetched: the download broke off/],
                 ["program missing", { "glimmerquays.wasm": null }, /glimmerquays\.wasm\) could not be fetched: the server answered 404/],
                 ["wasm sent as the page", { "glimmerquays.wasm": "page" }, /glimmerquays\.wasm\) could not be loaded: the server sent a web page/],
                 ["wasm cut off", { "glimmerquays.wasm": "cut" }, /glimmerquays\.wasm\) could not be fetched: the download broke off/],
                 ["wasm corrupted", { "glimmerquays.wasm": unknownSection }, /glimmerquays\.wasm\) could not be loaded: it arrived damaged/],
                 ["script sent as the page", { "glimmerquays.js": "page" }, /glimmerquays\.js\) could not be loaded: the server sent a web page/],
                 ["wasm stalled, then served", { "glimmerquays.wasm": "stall" }, /glimmerquays\.wasm\) could not be fetched: nothing arrived for 20 seconds/, true],
                 // No server: Chromium fetches nothing from a file, Firefox the files beside it.
                 ["opened as a file", null, running === "firefox" ? null : /the page was opened as a file/]];
  await Promise.all(cases.map(async ([name, spoil, sentence, recovers]) => {
    const other = spoil && await serveSpoilt(spoil, recovers);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.goto(other ? `http://127.0.0.1:${other.address().port}/` : pathToFileURL(join(site, "index.html")).href);
      try {
        if (!sentence) await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 20000 });
        else await page.waitForFunction(s => new RegExp(s).test(document.getElementById("notice").textContent) &&
                                             !document.getElementById("retry").hidden,
                                        { timeout: 40000 }, sentence.source);
      } catch (e) {
        throw new Error(`${name}: the page says "${await page.$eval("#notice", n => n.textContent)}"`);
      }
      const shown = await page.evaluate(() => document.body.innerText);
      if (toolchain.test(shown)) throw new Error(`${name}: the page shows the toolchain's words: ${shown}`);
      if (recovers) {
        await page.click("#retry");
        await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 20000 });
      }
    } finally {
      await context.close();
      other?.stalled.forEach(response => response.destroy());
      other?.close();
    }
  }));
  // A server that sends the wasm as application/octet-stream: the magazine plays, nothing is said.
  const other = await serveSpoilt({ "glimmerquays.wasm": "octet" });
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("console", message => { if (message.type() === "error" || message.type() === "warn") errors.push(message.text()); });
  await page.goto(`http://127.0.0.1:${other.address().port}/`);
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 20000 });
  const said = await page.evaluate(() => document.getElementById("status").textContent + document.getElementById("notice").textContent);
  await context.close();
  other.close();
  if (said || errors.length) throw new Error(`a wasm sent as octet-stream: the page says "${said}", the console ${errors.join("; ")}`);
});

// Settings in the address: what the page refuses and what the program refuses, each named as
// the address named it; the magazine runs on without a refused setting.
session("settings", "address settings: non-ASCII values, empty and inherited names, a printer under the magazine's own names", async () => {
  const cases = [["?cpu=%D0%96%D0%96%D0%96", /^Not a setting here: cpu=ЖЖЖ \(plain ASCII/, true],
                 ["?cpu=%D9%A3%D9%A8%D9%A6", /^Not a setting here: cpu=٣٨٦ \(plain ASCII/, true],
                 ["?__proto__=x&constructor=y", /^Not a setting here: __proto__, constructor\.$/, true],
                 ["?=x&&&=&", /^Not a setting here: a setting without a name \(=x\), a setting without a name \(=\)\.$/, true],
                 ["?CPU=chf", /^Unknown value "chf" for CPU$/, false],
                 ["?p&lpt1=MAG.30", /^The printer cannot be "MAG\.30" \(lpt1\): the magazine has a file of that name$/, false],
                 ["?lpt1=intro30.doc", /^The printer cannot be "intro30\.doc" \(lpt1\)/, false]];
  await Promise.all(cases.map(async ([query, sentence, runs]) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(origin + "/" + query);
    try {
      await page.waitForFunction(() => window.glimmer.titleShownAt() > 0 || window.glimmer.ended(), { timeout: 20000 });
      const [said, ended] = await page.evaluate(() => [document.getElementById("status").textContent, window.glimmer.ended()]);
      if (!sentence.test(said)) throw new Error(`${query}: the page says "${said}"`);
      if (ended === runs) throw new Error(`${query}: the magazine ${runs ? "did not start" : "started"}`);
    } finally {
      await context.close();
    }
  }));
});

// The page as a page: Tab moves the focus off the picture and back, keys on a button are the
// button's; without a mouse the browser's pointer shows over the picture; at 320x240 nothing
// scrolls; sound that does not start is said, and the click there starts it.
session("page", "the focus, the pointer, a small window, sound that does not start", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // The first audio context the page makes stays suspended, as one the browser holds back does.
  await page.evaluateOnNewDocument(() => {
    let held = true;
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      resume() { return held ? (held = false, this.suspend()) : super.resume(); }
    };
  });
  await page.goto(origin + "/?n");
  await page.waitForFunction(() => window.glimmer.frames() > 0, { timeout: 20000 });
  const focused = () => page.evaluate(() => document.activeElement.id);
  const order = [await focused()];
  for (let i = 0; i < 3; ++i) { await page.keyboard.press("Tab"); order.push(await focused()); }
  await page.keyboard.down("Shift");
  for (let i = 0; i < 3; ++i) { await page.keyboard.press("Tab"); order.push(await focused()); }
  await page.keyboard.up("Shift");
  if (order.join() !== "view,full,shot,copy,shot,full,view") throw new Error(`Tab and Shift+Tab went ${order.join(" → ")}`);
  const cursor = await page.$eval("#view", v => getComputedStyle(v).cursor);
  if (cursor === "none") throw new Error("with ?n the pointer is hidden over the picture");
  // The card's music plays; a key makes the page start its context, held back, and it says so.
  await page.waitForFunction(() => window.glimmer.audioState() === "not started", { timeout: 20000 });
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.glimmer.soundProblem(), { timeout: 5000 })
    .catch(() => { throw new Error("sound that did not start was not said"); });
  await page.click("#sound");
  await page.waitForFunction(() => window.glimmer.audioState() === "running" && !window.glimmer.soundProblem(), { timeout: 5000 })
    .catch(() => { throw new Error("the click on the sound line did not start the music"); });
  for (const [width, height] of [[320, 240], [400, 300], [1000, 400]]) {
    await page.setViewport({ width, height });
    await new Promise(r => setTimeout(r, 300));   // the page lays itself out again
    const fit = await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => {
      const d = document.documentElement, r = document.getElementById("view").getBoundingClientRect();
      resolve({ scroll: [d.scrollWidth, d.scrollHeight], view: [r.left, r.top, r.right, r.bottom] });
    })));
    const [left, top, right, bottom] = fit.view;
    if (fit.scroll[0] > width || fit.scroll[1] > height || left < 0 || top < 0 || right > width || bottom > height || bottom - top < height / 3)
      throw new Error(`at ${width}x${height} the page is ${fit.scroll.join("x")}, the picture at ${fit.view.map(Math.round).join(",")}`);
  }
  await context.close();
});

// The resident memory of each renderer process, in bytes: the least of a few readings, each
// after a garbage collection, as a busy machine may give back the freed memory of the program's
// instances a little later.
async function rendererMemory(client) {
  const bytes = {};
  const system = await browser.target().createCDPSession();
  for (let round = 0; round < 5; ++round) {
    await client.send("HeapProfiler.collectGarbage");
    await new Promise(r => setTimeout(r, 500));
    const { processInfo } = await system.send("SystemInfo.getProcessInfo");
    for (const { type, id } of processInfo) {
      if (type !== "renderer") continue;
      const now = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${id}/status`, "utf8"))[1]) * 1024;
      bytes[id] = Math.min(bytes[id] ?? now, now);
    }
  }
  await system.detach();
  return bytes;
}

session("restarts", "100 starts of the magazine: the program is fetched and compiled once, and the renderer's memory stays flat", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const fetched = [];
  page.on("request", request => fetched.push(request.url().replace(/.*\//, "")));
  const client = await page.createCDPSession();
  // A session that ends at once: the program says its version and is done.
  await page.goto(origin + "/?--version");
  const restart = async () => {
    const number = await page.evaluate(() => window.glimmer.sessions());
    await page.click("#again");
    await page.waitForFunction(n => window.glimmer.sessions() > n && window.glimmer.ended(), { timeout: 10000 }, number);
  };
  await page.waitForFunction(() => window.glimmer.ended(), { timeout: 20000 });
  for (let i = 0; i < 10; ++i) await restart();
  const before = await rendererMemory(client);
  for (let i = 0; i < 100; ++i) await restart();
  const after = await rendererMemory(client);
  // The page's renderer is the one that grows, if any does.
  const pid = Object.keys(after).reduce((a, b) => after[b] - (before[b] || 0) > after[a] - (before[a] || 0) ? b : a);
  const mb = n => (n / 1e6).toFixed(1);
  console.log(`figures: the renderer holds ${mb(before[pid])} MB after 10 restarts, ${mb(after[pid])} MB after 100 more`);
  // Flat within a few MB on a quiet machine (the figure above); on a busy one an instance or two
  // may still wait to be freed. A start that kept its program, as before, grew it 150 MB here.
  if (after[pid] - before[pid] > 40e6) throw new Error(`the renderer grew by ${mb(after[pid] - before[pid])} MB over 100 restarts`);
  const wasm = fetched.filter(name => name === "glimmerquays.wasm").length;
  if (wasm !== 1) throw new Error(`the wasm was fetched ${wasm} times`);
  await context.close();
});

session("offline", "after one visit the page installs and, with the server stopped, a reload plays", async () => {
  const own = await serve(site);
  const address = `http://127.0.0.1:${own.address().port}/`;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 20000 });
  await page.waitForFunction(async () => navigator.serviceWorker.controller &&
                                          (await (await caches.open("glimmerquays")).keys()).length === 7, { timeout: 20000 });
  const client = await page.createCDPSession();
  // The test's browser context is an incognito one, where nothing installs: that aside.
  const installabilityErrors = (await client.send("Page.getInstallabilityErrors")).installabilityErrors
    .filter(e => e.errorId !== "in-incognito");
  if (installabilityErrors.length) throw new Error(`the page cannot be installed: ${JSON.stringify(installabilityErrors)}`);
  await new Promise(resolve => own.close(resolve));
  own.closeAllConnections();
  await page.reload();
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 20000 })
    .catch(() => { throw new Error("with the server stopped, the reload did not show the title"); });
  await context.close();
});

// When the page's requests started and finished, by the DevTools protocol, from now on.
async function requestTimes(page) {
  const client = await page.createCDPSession();
  await client.send("Network.enable");
  const counter = { started: {}, finished: {} };
  const names = {};
  client.on("Network.requestWillBeSent", e => {
    names[e.requestId] = e.request.url.replace(/.*\//, "") || "index.html";
    counter.started[names[e.requestId]] = e.timestamp;
  });
  client.on("Network.loadingFinished", e => {
    counter.finished[names[e.requestId]] = e.timestamp;
  });
  counter.client = client;
  return counter;
}

session("delivery", "serve.mjs: a bad address, validators, compressed copies; a second visit asks and gets little; a slow line shows its progress", async () => {
  // The server answers a mistyped address with 400 and goes on; it names what a reload has.
  const get = (path, headers = {}) => new Promise((resolve, reject) => {
    const request = httpGet(`${origin}${path}`, { headers }, response => {
      const chunks = [];
      response.on("data", chunk => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
  });
  const wasm = readFileSync(join(site, "glimmerquays.wasm"));
  if ((await get("/%E0%A4%A")).status !== 400) throw new Error("a mistyped address did not get 400");
  const plain = await get("/glimmerquays.wasm");
  if (plain.status !== 200 || !plain.body.equals(wasm)) throw new Error(`after a mistyped address the wasm came with ${plain.status}`);
  for (const [header, value] of [["if-none-match", plain.headers.etag], ["if-modified-since", plain.headers["last-modified"]]]) {
    const again = await get("/glimmerquays.wasm", { [header]: value });
    if (again.status !== 304 || again.body.length) throw new Error(`a request with ${header} got ${again.status}, ${again.body.length} bytes`);
  }
  for (const [encoding, decode] of [["br", brotliDecompressSync], ["gzip", gunzipSync]]) {
    const packed = await get("/glimmerquays.wasm", { "accept-encoding": encoding });
    if (packed.headers["content-encoding"] !== encoding || !decode(packed.body).equals(wasm))
      throw new Error(`with Accept-Encoding ${encoding} the wasm came as ${packed.headers["content-encoding"]}`);
  }
  // A first visit, then a reload: the second asks for everything and gets 304s. The bytes are
  // counted as the server sends them, the service worker's requests with the page's.
  const sockets = new Set();
  server.on("connection", socket => sockets.add(socket));
  const sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 20000 });
  const title = await page.evaluate(() => window.glimmer.titleShownAt());
  await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 20000 });
  const first = sent();
  await page.reload();
  await page.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 20000 });
  await new Promise(r => setTimeout(r, 500));
  const second = sent() - first;
  if (second > 40000) throw new Error(`a reload transferred ${second} bytes (the first visit ${first})`);
  await context.close();
  // 500 kbit/s with 400 ms latency: the downloads run side by side, and the page tells how far.
  const slowContext = await browser.createBrowserContext();
  const slow = await slowContext.newPage();
  const counter = await requestTimes(slow);
  await counter.client.send("Network.emulateNetworkConditions",
                            { offline: false, latency: 400, downloadThroughput: 500000 / 8, uploadThroughput: 500000 / 8 });
  await counter.client.send("Network.setCacheDisabled", { cacheDisabled: true });
  const said = new Set();
  const watch = setInterval(() => slow.$eval("#notice", n => n.textContent + " [" + document.getElementById("progress").value + "]")
    .then(text => said.add(text), () => {}), 500);
  await slow.goto(origin + "/");
  await slow.waitForFunction(() => window.glimmer.titleShownAt() > 0, { timeout: 90000 });
  clearInterval(watch);
  const slowTitle = await slow.evaluate(() => window.glimmer.titleShownAt());
  const { started, finished } = counter;
  if (!(started["mag.30"] < finished["glimmerquays.wasm"] && started["glimmerquays.wasm"] < finished["mag.30"]))
    throw new Error("the wasm and mag.30 did not download side by side");
  const told = [...said].filter(text => /^Downloading the magazine: [0-9.]+ of 2\.2 MB…/.test(text));
  if (told.length < 3) throw new Error(`the page told of its downloads only as ${[...said].join(" / ")}`);
  console.log(`figures: first visit ${first} bytes, second ${second}; the title ${Math.round(title)} ms after navigation on loopback, ` +
              `${Math.round(slowTitle)} ms at 500 kbit/s with 400 ms latency`);
  await slowContext.close();
});

// The deliveries, the settings and the page's own ways are Firefox's to get right too.
for (const name of ["errors", "settings", "page", "copy"]) {
  const { label, body } = sessions.get(name);
  session("firefox_" + name, label + ", in Firefox", body, "firefox");
}

// The run ----------------------------------------------------------------------------------------

const unknown = chosen.filter(name => !sessions.has(name));
if (unknown.length) {
  console.log(`no session ${unknown.join(", ")}; the sessions are ${[...sessions.keys()].join(", ")}`);
  process.exit(2);
}
const work = mkdtempSync(join(tmpdir(), "glimmer-web-"));
const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}`;
// The browsers, launched as the sessions need them: Chromium, and Firefox over WebDriver BiDi
// with a PulseAudio null sink of its own for a sound device.
const launched = {};
let pulse = null;
async function launch(kind) {
  if (kind === "chromium") {
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--user-data-dir=" + mkdtempSync(join(work, "chromium-"))];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    return puppeteer.launch({ executablePath: chromium, args, headless: true, defaultViewport: { width: 1000, height: 820 } });
  }
  const runtime = mkdtempSync(join(work, "pulse-"));
  pulse = spawn("pulseaudio", ["--daemonize=no", "-n", "--exit-idle-time=-1", "--load=module-null-sink sink_name=quiet",
                               "--load=module-native-protocol-unix"], { env: { ...process.env, XDG_RUNTIME_DIR: runtime }, stdio: "ignore" });
  for (let tries = 0; tries < 100 && !existsSync(join(runtime, "pulse", "native")); ++tries) await new Promise(r => setTimeout(r, 100));
  return puppeteer.launch({ browser: "firefox", executablePath: firefox, headless: true, defaultViewport: { width: 1000, height: 820 },
                            env: { ...process.env, XDG_RUNTIME_DIR: runtime } });
}
let browser = null, running = null;   // the browser of the session that runs, and its kind
const failures = [];
for (const name of chosen.length ? chosen : sessions.keys()) {
  const { label, body, kind } = sessions.get(name);
  try {
    browser = launched[kind] ||= await launch(kind);
    running = kind;
    await body();
    console.log("ok  ", label);
  } catch (e) {
    console.log("FAIL", label, "-", e.message);
    failures.push(label);
  }
}
for (const each of Object.values(launched)) await each.close();
pulse?.kill();
server.close();
if (failures.length) {
  console.log(`${failures.length} failed; the runs are in ${work}`);
  process.exit(1);
}
rmSync(work, { recursive: true, force: true });
