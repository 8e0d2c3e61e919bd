import { expect, test } from "@playwright/test";
import { readFileSync, readdirSync } from "node:fs";

import { open, pageUrl, sceneFile } from "./labpage.mjs";

// A long random use of the page, as a restless user would: every control,
// the picture dragged and keyed, addresses typed (good, bad and hostile),
// files opened, worlds chosen and placed, the window resized. After a first
// round of every action, the page's memory and its DOM are measured; at the
// end, back at the same view, they must be where they were.
const ACTIONS = Number(process.env.ORVANE_MONKEY_ACTIONS || 500);

// The same run every time: a small seeded generator.
function randomFrom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The resident memory of the page's renderer processes: those of this
// worker's browser, found among its descendants.
function rendererBytes() {
  const parent = new Map();
  const renderers = [];
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      parent.set(pid, status.match(/^PPid:\s+(\d+)/m)[1]);
      if (readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer"))
        renderers.push([pid, Number(status.match(/^VmRSS:\s+(\d+)/m)?.[1] ?? 0) * 1024]);
    } catch {
      // a process that ended meanwhile
    }
  }
  const ours = (pid) => {
    for (let p = pid; p && p !== "0" && p !== "1"; p = parent.get(p)) if (p === String(process.pid)) return true;
    return false;
  };
  return renderers.filter(([pid]) => ours(pid)).reduce((sum, [, bytes]) => sum + bytes, 0);
}

async function measure(page, cdp) {
  await cdp.send("HeapProfiler.collectGarbage");
  const { metrics } = await cdp.send("Performance.getMetrics");
  const metric = (name) => metrics.find((m) => m.name === name).value;
  const inPage = await page.evaluate(async () => ({
    elements: document.getElementsByTagName("*").length,
    scripts: document.scripts.length,
    wasm: await window.orvaneLab.memory(),
  }));
  return { ...inPage, nodes: metric("Nodes"), listeners: metric("JSEventListeners"),
           jsHeap: metric("JSHeapUsedSize"), renderer: rendererBytes() };
}

const cube = "v 0 0 100\nv 10 0 100\nv 10 10 100\nv 0 10 100\nl 1 2 3 4 1\n";
const hashes = ["scene=helix&beta=0.9&yaw=40", "scene=constructor", "world=__proto__", "world=station&scale=0.5&ahead=1",
  "world=city&move=0,0,-300", "beta=abc&zoom=99&play=0", "size=4096x4096", "size=300x180&yaw=720", "scene=road&at=1e9",
  "world=lattice&scale=1e300", "colour=spectrum&searchlight=1&temperature=3000", "mode=1&colour=doppler", "toString", "&&=&"];

test("a long random use leaves the page's memory and DOM where they were", async ({ page }) => {
  test.setTimeout(600_000);
  const random = randomFrom(19);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  await page.addInitScript(() => {
    Object.defineProperty(navigator, "clipboard", { value: { writeText: async () => {} } });
  });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const start = "#scene=tunnel&beta=0.5&at=0&mode=2&colour=plain&play=0";
  await open(page, pageUrl + start);
  const canvas = page.locator("#view");
  const settled = () => page.waitForFunction(() => window.orvaneLab.flies() !== null);
  const hashed = async (hash) => {
    await page.evaluate((h) => new Promise((read) => {
      if (location.hash === "#" + h) return read();
      window.addEventListener("hashchange", () => setTimeout(read), { once: true });
      location.hash = h;
    }), hash);
    await settled();
  };

  const actions = {
    drag: async () => {
      const box = await canvas.boundingBox();
      await page.mouse.move(box.x + random() * box.width, box.y + random() * box.height);
      await page.mouse.down();
      await page.mouse.move(box.x + random() * box.width, box.y + random() * box.height, { steps: 8 });
      await page.mouse.up();
    },
    key: async () => {
      await canvas.focus();
      await page.keyboard.press(pick(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home"]));
    },
    slider: async () => {
      const slider = page.locator("#" + pick(["beta", "temperature", "zoom", "at", "speed"]));
      const [min, max, step] = await slider.evaluate((e) => [Number(e.min), Number(e.max), Number(e.step)]);
      const value = min + Math.floor(random() * (Math.round((max - min) / step) + 1)) * step;
      await slider.fill(String(+value.toFixed(2)));
    },
    choose: async () => {
      const [id, values] = pick([["mode", ["0", "1", "2"]], ["colour", ["0", "1", "2"]]]);
      await page.locator("#" + id).selectOption(pick(values));
    },
    scene: async () => {
      await page.locator("#scene").selectOption(pick(["scene=tunnel", "scene=helix", "scene=road", "world=station", "world=city", "world=lattice"]));
      await settled();
    },
    button: async () => page.locator("#" + pick(["play", "reverse", "stop", "searchlight", "language", "copy-link"])).click(),
    address: async () => hashed(pick(hashes)),
    // On a narrow page the controls fold away: a user unfolds them to use them.
    resize: async () => {
      await page.setViewportSize({ width: 600 + Math.floor(random() * 700), height: 900 });
      if (await page.locator("#panel-toggle").isVisible() && await page.locator("#controls").isHidden())
        await page.locator("#panel-toggle").click();
    },
    file: async () => {
      const [name, buffer] = pick([["mine.txt", readFileSync(sceneFile("corridor"))], ["bad.txt", Buffer.from("1,2\r\nx\r\n")],
        ["cube.obj", Buffer.from(cube)], ["bad.obj", Buffer.from("v 0 0 x\n")]]);
      await page.locator("#file").setInputFiles({ name, mimeType: "text/plain", buffer });
      await settled();
    },
    place: async () => {
      if (await page.locator("#placement").isHidden()) return;
      await page.locator("#world-scale").fill(pick(["0.5", "1", "2", "0", "1e300"]));
      await page.locator("#world-scale").dispatchEvent("change");
      await page.locator("#world-move").fill(pick(["0,0,0", "10,-20,300", "1,2", "x"]));
      await page.locator("#world-move").dispatchEvent("change");
    },
    // A world's SVG takes memory in proportion to the lines of the view, and
    // WebAssembly keeps the peak: the warm-up exports each world's, the
    // random use only a scene's, whose lines are few.
    svg: async (always) => {
      if (!always && await page.locator("#placement").isVisible()) return;
      await Promise.all([page.waitForEvent("download"), page.locator("#save-svg").click()]);
    },
  };
  const frames = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

  // Every action once, and every world flown, before the first measurement;
  // and by each flight the largest picture the page draws and its SVG: the
  // WebAssembly memory these take at their peak stays the page's for as long
  // as it is open (it never shrinks), and is used again.
  for (const act of Object.values(actions)) await act();
  for (const name of ["scene=helix", "world=station", "world=city", "world=lattice"]) {
    await hashed(name);
    await actions.svg(true);
    await hashed(name + "&size=4096x4096");
    await frames();
  }
  await hashed(start.slice(1));
  await page.setViewportSize({ width: 1000, height: 1000 });
  await frames();
  const before = await measure(page, cdp);

  const names = Object.keys(actions);
  for (let i = 0; i < ACTIONS; ++i) {
    await actions[pick(names)]();
    await frames();
  }

  await hashed(start.slice(1));
  if (await page.locator("#language").textContent() === "English") await page.locator("#language").click();
  await page.setViewportSize({ width: 1000, height: 1000 });
  await frames();
  const after = await measure(page, cdp);
  console.log(`after ${ACTIONS} random actions:`, JSON.stringify({ before, after }));

  expect(problems).toEqual([]);
  expect(after.elements).toBe(before.elements);
  expect(after.scripts).toBe(before.scripts);
  expect(after.listeners).toBeLessThanOrEqual(before.listeners);
  expect(after.jsHeap).toBeLessThanOrEqual(before.jsHeap * 1.25 + 2 ** 20);
  expect(after.wasm.page).toBe(before.wasm.page);
  expect(after.wasm.worlds).toBe(before.wasm.worlds);
  expect(after.renderer).toBeLessThanOrEqual(before.renderer * 1.1);
});
