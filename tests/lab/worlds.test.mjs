import { expect, test } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import vm from "node:vm";

import { address, agreement, canvasPixels, nextFrames, open, pagePath, pageUrl, renderTool } from "./labpage.mjs";

// The shipped worlds, as the desktop build writes them beside kestrun-render.
const worldFile = (name) => path.join(path.dirname(renderTool), "worlds", name + ".obj");
const labFolder = path.dirname(pageUrl);
const labFolderPath = path.dirname(pagePath);

// Waits until a world of that many segments at least is what the page flies, and is drawn.
async function flyingWorld(page, least = 1) {
  await page.waitForFunction((n) => window.orvaneLab.worldSegments() >= n, least);
  await nextFrames(page);
}

// kestrun-render's frame of a world (a shipped one by default), flown as the
// window flies: `at` = ticks x 20; `placement`, the tool's own options.
function renderedWorld(view, file = worldFile(view.world), placement = []) {
  const ticks = Math.round(Number(view.at) / 20);
  const out = mkdtempSync(path.join(tmpdir(), "orvane-lab-world-"));
  try {
    execFileSync(renderTool, ["--world", file, ...placement, "--beta", view.beta, "--step", "20",
      "--mode", view.mode, "--frames", String(ticks), "--every", String(ticks),
      "--yaw", view.yaw, "--pitch", view.pitch, "--zoom", view.zoom, "--format", "png",
      "--jobs", "1", "--quiet", "--out", out]);
    const [frame] = readdirSync(out);
    return readFileSync(path.join(out, frame));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

const still = (view) => ({ colour: "plain", play: "0", size: "600x360", ...view });

test.describe("a shipped world", () => {
  // The lab's build writes its worlds with scenegen compiled to WebAssembly,
  // the desktop's with scenegen compiled natively: their numbers are written
  // by different libraries, and must still come out the same.
  test("is the desktop build's file, byte for byte", () => {
    for (const name of ["city", "station", "lattice"]) {
      const script = readFileSync(path.join(labFolderPath, "worlds", name + ".js"), "utf8");
      const scope = {};
      vm.runInNewContext(script, scope);
      expect(scope.orvaneWorlds[name] === readFileSync(worldFile(name), "utf8"), name).toBe(true);
    }
  });

  test("opens from a file, from scripts beside the page only, with no console error", async ({ page }) => {
    const problems = [];
    const requests = [];
    page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
    page.on("pageerror", (e) => problems.push(String(e)));
    page.on("request", (r) => requests.push(r.url().split("#")[0]));
    await open(page, pageUrl + "#world=station&play=1");
    await flyingWorld(page);
    await page.waitForFunction(() => Number(document.getElementById("at-value").value) > 50);
    expect(problems).toEqual([]);
    expect(requests.filter((url) => !url.startsWith(labFolder + "/"))).toEqual([]);
    expect(requests).toContain(labFolder + "/worlds/station.js");
    await expect(page.locator("#scene")).toHaveValue("world=station");
    await expect.poll(() => page.url()).toContain("world=station&scale=1&move=0,0,0&ahead=0&");
  });

  const views = [
    { name: "the city down its main street", world: "city", beta: "0.8", at: "600", mode: "0", yaw: "0", pitch: "0", zoom: "1" },
    { name: "the station turned and zoomed, both images", world: "station", beta: "0.5", at: "400", mode: "2", yaw: "30", pitch: "-10", zoom: "1.5" },
  ];
  for (const { name, ...view } of views) {
    test(`${name}, as kestrun-render draws it`, async ({ page }) => {
      await open(page, address(still(view)));
      await flyingWorld(page);
      const same = await agreement(page, renderedWorld(view));
      expect(same.sizes).toBe(true);
      expect(same.lit).toBeGreaterThan(1000);
      expect(same.ab).toBeGreaterThan(0.97);
      expect(same.ba).toBeGreaterThan(0.97);
    });
  }

  test("and not as the tool draws it elsewhere along the flight", async ({ page }) => {
    const { name, ...view } = views[1];
    await open(page, address(still(view)));
    await flyingWorld(page);
    const other = await agreement(page, renderedWorld({ ...view, at: "560" }));
    expect(Math.min(other.ab, other.ba)).toBeLessThan(0.9);
  });

  test("missing beside a page copied alone is said, and the page flies its scene", async ({ page }) => {
    const folder = mkdtempSync(path.join(tmpdir(), "orvane-lab-alone-"));
    try {
      const alone = path.join(folder, "index.html");
      copyFileSync(pagePath, alone);
      const problems = [];
      page.on("pageerror", (e) => problems.push(String(e)));
      await open(page, pathToFileURL(alone).href + "#world=city&play=0");
      await expect(page.getByRole("alert")).toContainText("worlds/orvane-worlds.js");
      await expect(page.locator("#scene")).toHaveValue("scene=tunnel");
      await page.waitForFunction(() => window.orvaneLab.linesDrawn() > 0);
      await expect.poll(() => page.url()).toContain("scene=tunnel");
      expect(problems).toEqual([]);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test("gives way to a scene chosen after it", async ({ page }) => {
    await open(page, address(still({ world: "station", beta: "0.5", at: "0", mode: "2" })));
    await flyingWorld(page);
    await page.locator("#scene").selectOption("scene=helix");
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 0);
    await expect.poll(() => page.url()).toContain("scene=helix");
  });
});

test.describe("a shipped world placed", () => {
  // The station set ahead and moved: the tool's options, and the address's keys.
  const view = { world: "station", beta: "0.5", at: "200", mode: "2", yaw: "20", pitch: "10", zoom: "1" };
  const placed = { scale: "0.5", move: "40,-30,200", ahead: "1" };
  const toolPlacement = (p) => ["--world-scale", p.scale, "--world-move", p.move, ...(p.ahead === "1" ? ["--world-ahead"] : [])];

  test("by a hand-made address, as kestrun-render places it with the same options", async ({ page }) => {
    // URLSearchParams writes the move's commas as %2C, as links passed on may.
    await open(page, address(still({ ...view, ...placed })));
    await flyingWorld(page);
    await expect(page.locator("#world-scale")).toHaveValue("0.5");
    await expect(page.locator("#world-ahead")).toBeChecked();
    await expect(page.locator("#world-move")).toHaveValue("40,-30,200");
    await expect.poll(() => page.url()).toContain("world=station&scale=0.5&move=40,-30,200&ahead=1&");
    const same = await agreement(page, renderedWorld(view, worldFile("station"), toolPlacement(placed)));
    expect(same.lit).toBeGreaterThan(1000);
    expect(Math.min(same.ab, same.ba)).toBeGreaterThan(0.97);

    // The address edited by hand: the world is placed anew, not moved this time.
    const unmoved = { ...placed, move: "0,0,0" };
    const before = await canvasPixels(page);
    await page.evaluate((hash) => { location.hash = hash; }, new URLSearchParams(still({ ...view, ...unmoved })).toString());
    await expect(page.locator("#world-move")).toHaveValue("0,0,0");
    await nextFrames(page);
    expect(await canvasPixels(page)).not.toBe(before);
    const again = await agreement(page, renderedWorld(view, worldFile("station"), toolPlacement(unmoved)));
    expect(Math.min(again.ab, again.ba)).toBeGreaterThan(0.97);
    const moved = await agreement(page, renderedWorld(view, worldFile("station"), toolPlacement(placed)));
    expect(Math.min(moved.ab, moved.ba)).toBeLessThan(0.9);
  });

  test("by the move control, typed, which rewrites the address; a move refused changes nothing", async ({ page }) => {
    await open(page, address(still(view)));
    await flyingWorld(page);
    const field = page.locator("#world-move");
    await expect(field).toHaveValue("0,0,0");
    await field.focus();
    await page.keyboard.press("Control+A");
    await page.keyboard.type("0, 0, 300");
    await page.keyboard.press("Enter");
    await expect(field).toHaveValue("0,0,300");
    await expect.poll(() => page.url()).toContain("world=station&scale=1&move=0,0,300&ahead=0&");
    await nextFrames(page);
    const same = await agreement(page, renderedWorld(view, worldFile("station"), ["--world-move", "0,0,300"]));
    expect(same.lit).toBeGreaterThan(1000);
    expect(Math.min(same.ab, same.ba)).toBeGreaterThan(0.97);

    const picture = await canvasPixels(page);
    const written = page.url();
    for (const [move, reason] of [["1e300,0,0", "too large"], ["1,2", "three numbers"]]) {
      await field.fill(move);
      await field.press("Enter");
      await expect(page.getByRole("alert")).toContainText(reason);
      await nextFrames(page);
      expect(await canvasPixels(page)).toBe(picture);
      expect(page.url()).toBe(written);
    }
  });

  test("by an address it cannot take: as built, saying why, and the address follows", async ({ page }) => {
    await open(page, address(still({ ...view, scale: "1e300" })));
    await flyingWorld(page);
    await expect(page.getByRole("alert")).toContainText("too large");
    await expect(page.locator("#world-scale")).toHaveValue("1");
    await expect.poll(() => page.url()).toContain("world=station&scale=1&move=0,0,0&ahead=0&");
    const same = await agreement(page, renderedWorld(view));
    expect(Math.min(same.ab, same.ba)).toBeGreaterThan(0.97);
  });

  test("the lattice of cubes by its own name, apart from the lattice scene", async ({ page }) => {
    await open(page, pageUrl + "#world=lattice&play=0");
    await flyingWorld(page, 1000);
    await expect(page.locator("#scene")).toHaveValue("world=lattice");
    await page.evaluate(() => { location.hash = "scene=lattice&play=0"; });
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 0);
    await expect(page.locator("#scene")).toHaveValue("scene=lattice");
    await expect(page.locator("#placement")).toBeHidden();
  });
});

test.describe("a model of one's own", () => {
  const view = { scene: "helix", beta: "0.5", at: "100", mode: "2" };
  const cube = [
    "# a cube, y up", "v -50 -50 -50", "v 50 -50 -50", "v 50 50 -50", "v -50 50 -50",
    "v -50 -50 50", "v 50 -50 50", "v 50 50 50", "v -50 50 50",
    "f 1 2 3 4", "f 5 6 7 8", "f 1 2 6 5", "f 2 3 7 6", "f 3 4 8 7", "f 4 1 5 8", "",
  ].join("\n");

  // A box a fiftieth of a unit across, far off the axis, and the same in
  // UTF-16: unfitted, a dot far away; fitted, it fills the picture at once,
  // as kestrun-render --world-fit draws it, whatever distance the scene
  // before had been flown.
  test("a tiny one is seen at once, in UTF-8 or UTF-16, as the tool fits it", async ({ page }) => {
    const tiny = ["v 5 5 -10", "v 5.02 5 -10", "v 5.02 5.02 -10", "v 5 5.02 -10", "v 5 5 -9.98", "v 5.02 5 -9.98",
      "v 5.02 5.02 -9.98", "v 5 5.02 -9.98", "f 1 2 3 4", "f 5 6 7 8", "f 1 2 6 5 # a side", "f 4 3 7 8", ""].join("\n");
    const folder = mkdtempSync(path.join(tmpdir(), "orvane-lab-tiny-"));
    try {
      const file = path.join(folder, "tiny.obj");
      writeFileSync(file, tiny);
      const tool = renderedWorld({ ...view, at: "20", yaw: "0", pitch: "0", zoom: "1" }, file, ["--world-fit"]);
      const encodings = {
        "UTF-8": Buffer.from(tiny),
        "UTF-16LE": Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(tiny, "utf16le")]),
        "UTF-16BE": Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(tiny, "utf16le").swap16()]),
      };
      for (const [encoding, bytes] of Object.entries(encodings)) {
        await open(page, address(still({ ...view, at: "600" })));
        await page.locator("#file").setInputFiles({ name: "tiny.obj", mimeType: "model/obj", buffer: bytes });
        await flyingWorld(page, 12);
        await expect(page.getByRole("alert"), encoding).toBeHidden();
        await expect(page.locator("#at"), encoding).toHaveValue("0");
        const first = await agreement(page, tool);
        expect(first.lit, encoding).toBeGreaterThan(500);
        await page.locator("#at").fill("20");
        await nextFrames(page);
        const same = await agreement(page, tool);
        expect(Math.min(same.ab, same.ba), encoding).toBeGreaterThan(0.97);
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test("one with nothing to draw is refused, saying so", async ({ page }) => {
    for (const [name, text, reason] of [
      ["points.obj", "v 0 0 0\nv 1 0 0\np 1 2\n", "nothing to draw: the model has only points (p)"],
      ["empty.obj", "# nothing\n", "nothing to draw: the model has no lines (l) or faces (f)"],
    ]) {
      await open(page, address(still(view)));
      const before = await canvasPixels(page);
      await page.locator("#file").setInputFiles({ name, mimeType: "model/obj", buffer: Buffer.from(text) });
      await expect(page.getByRole("alert")).toContainText(reason);
      await nextFrames(page);
      expect(await canvasPixels(page)).toBe(before);
      expect(await page.evaluate(() => window.orvaneLab.worldSegments())).toBe(0);
    }
  });

  test("the Japanese page says a damaged one's reason in Japanese, and in English once switched", async ({ browser }) => {
    const context = await browser.newContext({ locale: "ja-JP" });
    const page = await context.newPage();
    await open(page, address(still(view)));
    const damaged = "v 0 0 0\nv 1 1 x\nl 1 2\n";
    await page.locator("#file").setInputFiles({ name: "broken.obj", mimeType: "model/obj", buffer: Buffer.from(damaged) });
    await expect(page.getByRole("alert")).toHaveText("ワールドを読めません：2 行目：\"x\" は数ではありません");
    await page.locator("#file").setInputFiles({ name: "cube.obj", mimeType: "model/obj", buffer: Buffer.from(cube) });
    await expect(page.getByRole("alert")).toBeHidden();
    await page.locator("#world-scale").fill("0");
    await page.locator("#world-scale").dispatchEvent("change");
    await expect(page.getByRole("alert")).toHaveText("ワールドを読めません：倍率は 0 より大きい数にしてください");
    await page.locator("#language").click();
    await expect(page.getByRole("alert")).toHaveText("The world cannot be read: the scale must be a number above 0");
    await context.close();
  });

  test("a damaged one shows the reader's reason with its line and the flying scene stays", async ({ page }) => {
    await open(page, address(still(view)));
    const before = await canvasPixels(page);
    const damaged = "v 0 0 0\nv 1 1 x\nl 1 2\n";
    await page.locator("#file").setInputFiles({ name: "broken.obj", mimeType: "model/obj", buffer: Buffer.from(damaged) });
    await expect(page.getByRole("alert")).toContainText("line 2");
    await nextFrames(page);
    expect(await canvasPixels(page)).toBe(before);
    await expect(page.locator("#scene")).toHaveValue("scene=helix");
    expect(await page.evaluate(() => window.orvaneLab.worldSegments())).toBe(0);
  });

  test("a good one, chosen or dropped, is fitted and flies in from the beginning", async ({ page }) => {
    for (const drop of [false, true]) {
      await open(page, address(still(view)));
      const before = await canvasPixels(page);
      if (drop) {
        const dataTransfer = await page.evaluateHandle((objText) => {
          const dropped = new DataTransfer();
          dropped.items.add(new File([objText], "cube.obj", { type: "model/obj" }));
          return dropped;
        }, cube);
        await page.locator("#view").dispatchEvent("drop", { dataTransfer });
      } else {
        await page.locator("#file").setInputFiles({ name: "cube.obj", mimeType: "model/obj", buffer: Buffer.from(cube) });
      }
      await flyingWorld(page, 12);
      await expect(page.getByRole("alert")).toBeHidden();
      await expect(page.locator("#world-fit")).toBeChecked();
      await expect(page.locator("#at")).toHaveValue("0");
      const opened = await canvasPixels(page);
      expect(opened).not.toBe(before);
      await expect(page.locator("#scene option:checked")).toHaveText(/cube\.obj/);
      await page.getByRole("button", { name: /Play/ }).click();
      await page.waitForFunction(() => Number(document.getElementById("at-value").value) > 150);
      expect(await canvasPixels(page)).not.toBe(opened);
    }
  });

  // The station as a model of one's own: big enough that the page's marker
  // of the direction of travel is a negligible share of the light.
  test("is placed as kestrun-render places it, and a placement refused changes nothing", async ({ page }) => {
    const turned = { ...view, at: "200", yaw: "20", pitch: "10", zoom: "1" };
    await open(page, address(still(turned)));
    await page.locator("#file").setInputFiles(worldFile("station"));
    await flyingWorld(page);
    // Fitted, and flown from the beginning; then taken to where the tool's frame is.
    await expect(page.locator("#world-fit")).toBeChecked();
    await expect(page.locator("#world-ahead")).not.toBeChecked();
    await expect(page.locator("#at")).toHaveValue("0");
    await page.locator("#at").fill("200");
    await nextFrames(page);
    const fitted = await agreement(page, renderedWorld(turned, worldFile("station"), ["--world-fit"]));
    expect(fitted.lit).toBeGreaterThan(1000);
    expect(Math.min(fitted.ab, fitted.ba)).toBeGreaterThan(0.97);

    await page.locator("#world-fit").uncheck();
    await page.locator("#world-ahead").check();
    await page.locator("#world-scale").fill("0.5");
    await page.locator("#world-scale").dispatchEvent("change");
    // No address names a file: the scene flown before stands for it, with the placement.
    await expect.poll(() => page.url()).toContain("#scene=helix&scale=0.5&move=0,0,0&ahead=1&fit=0&up=y&turn=0,0,0&");
    await nextFrames(page);
    const same = await agreement(page, renderedWorld(turned, worldFile("station"), ["--world-scale", "0.5", "--world-ahead"]));
    expect(same.lit).toBeGreaterThan(1000);
    expect(Math.min(same.ab, same.ba)).toBeGreaterThan(0.97);
    const unscaled = await agreement(page, renderedWorld(turned, worldFile("station"), ["--world-ahead"]));
    expect(Math.min(unscaled.ab, unscaled.ba)).toBeLessThan(0.9);

    // Stood up as a Z-up model and turned, as --world-up and --world-turn do.
    await page.locator("#world-up").selectOption("z");
    await page.locator("#world-turn").fill("30,0,15");
    await page.locator("#world-turn").dispatchEvent("change");
    await expect.poll(() => page.url()).toContain("&ahead=1&fit=0&up=z&turn=30,0,15&");
    await nextFrames(page);
    const stood = await agreement(page, renderedWorld(turned, worldFile("station"),
      ["--world-scale", "0.5", "--world-ahead", "--world-up", "z", "--world-turn", "30,0,15"]));
    expect(stood.lit).toBeGreaterThan(1000);
    expect(Math.min(stood.ab, stood.ba)).toBeGreaterThan(0.97);
    const lying = await agreement(page, renderedWorld(turned, worldFile("station"), ["--world-scale", "0.5", "--world-ahead"]));
    expect(Math.min(lying.ab, lying.ba)).toBeLessThan(0.9);
    await page.locator("#world-turn").fill("30,0");
    await page.locator("#world-turn").dispatchEvent("change");
    await expect(page.getByRole("alert")).toContainText("three numbers YAW,PITCH,ROLL");
    await page.locator("#world-turn").fill("0,0,0");
    await page.locator("#world-up").selectOption("y");

    await page.locator("#world-ahead").uncheck();
    await nextFrames(page);
    const asBuilt = await agreement(page, renderedWorld(turned, worldFile("station"), ["--world-scale", "0.5"]));
    expect(asBuilt.lit).toBeGreaterThan(1000);
    expect(Math.min(asBuilt.ab, asBuilt.ba)).toBeGreaterThan(0.97);

    const placed = await canvasPixels(page);
    await page.locator("#world-scale").fill("0");
    await page.locator("#world-scale").dispatchEvent("change");
    await expect(page.getByRole("alert")).toContainText("above 0");
    await nextFrames(page);
    expect(await canvasPixels(page)).toBe(placed);
  });
});

test.describe("switching between worlds and scenes", () => {
  test("adds each world's script once, however often it is chosen", async ({ page }) => {
    await open(page, pageUrl + "#scene=helix&play=0");
    for (let round = 0; round < 3; ++round)
      for (const choice of ["world=station", "scene=corridor", "world=city", "world=station", "world=lattice"]) {
        await page.locator("#scene").selectOption(choice);
        await page.waitForFunction((c) => window.orvaneLab.flies() === c, choice);
      }
    await nextFrames(page);
    const scripts = await page.evaluate(() => [...document.scripts].filter((s) => s.src).map((s) => s.src));
    expect(scripts.sort()).toEqual(["city", "lattice", "orvane-worlds", "station"].map((n) => `${labFolder}/worlds/${n}.js`));
  });
});
