import { expect, test } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { address, agreement, colourAgreement, nextFrames, open, renderTool } from "./labpage.mjs";

// A world's faces drawn solid in the lab, by the worlds' core, against
// kestrun-render's frames of the same views.
const worldFile = (name) => path.join(path.dirname(renderTool), "worlds", name + ".obj");

// Waits until the world is read with its faces and drawn as asked.
async function flyingSolid(page, solid) {
  await page.waitForFunction((s) => window.orvaneLab.worldSegments() > 0 && window.orvaneSolid.drawn() === s, solid);
  await nextFrames(page);
}

// The tool's frame, with the single ray a pixel the lab casts.
function renderedSolid(view) {
  const ticks = Math.round(Number(view.at) / 20);
  const out = mkdtempSync(path.join(tmpdir(), "orvane-lab-solid-"));
  try {
    execFileSync(renderTool, ["--world", worldFile(view.world), "--solid", view.solid, "--samples", "1",
      "--beta", view.beta, "--step", "20", "--mode", view.mode, "--frames", String(ticks),
      "--every", String(ticks), "--yaw", view.yaw, "--pitch", view.pitch, "--zoom", view.zoom,
      "--format", "png", "--jobs", "1", "--quiet", "--out", out]);
    const [frame] = readdirSync(out);
    return readFileSync(path.join(out, frame));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

const still = (view) => ({ colour: "plain", play: "0", size: "600x360", ...view });

test.describe("a world drawn solid", () => {
  const lines = [
    { name: "the city in hidden lines down its main street", world: "city", beta: "0.8", at: "600", mode: "0", yaw: "0", pitch: "0", zoom: "1" },
    { name: "the station in hidden lines, turned, both images", world: "station", beta: "0.5", at: "400", mode: "2", yaw: "30", pitch: "-10", zoom: "1.5" },
  ];
  for (const { name, ...view } of lines) {
    test(`${name}, as kestrun-render draws it`, async ({ page }) => {
      await open(page, address(still({ ...view, solid: "lines" })));
      await flyingSolid(page, "lines");
      const same = await agreement(page, renderedSolid({ ...view, solid: "lines" }));
      expect(same.sizes).toBe(true);
      expect(same.lit).toBeGreaterThan(1000);
      expect(same.ab).toBeGreaterThan(0.97);
      expect(same.ba).toBeGreaterThan(0.97);
    });
  }

  test("in hidden lines, and not every edge as the tool draws them without faces", async ({ page }) => {
    const { name, ...view } = lines[0];
    await open(page, address(still({ ...view, solid: "lines" })));
    await flyingSolid(page, "lines");
    const every = await agreement(page, renderedSolid({ ...view, solid: "none" }));
    // The tool's edges behind the buildings have nothing of the page's near them.
    expect(every.ba).toBeLessThan(0.9);
  });

  const shaded = [
    { name: "the city shaded at 0.8", world: "city", beta: "0.8", at: "600", mode: "0", yaw: "0", pitch: "0", zoom: "1" },
    { name: "the station shaded, the ordinary image, turned", world: "station", beta: "0.5", at: "400", mode: "1", yaw: "30", pitch: "-10", zoom: "1.5" },
    { name: "the city shaded, both images side by side", world: "city", beta: "0.6", at: "300", mode: "2", yaw: "-20", pitch: "5", zoom: "1" },
  ];
  for (const { name, ...view } of shaded) {
    test(`${name}, as kestrun-render draws it`, async ({ page }) => {
      await open(page, address(still({ ...view, solid: "shaded" })));
      await flyingSolid(page, "shaded");
      const tool = renderedSolid({ ...view, solid: "shaded" });
      const same = await colourAgreement(page, tool);
      expect(same.sizes).toBe(true);
      expect(same.grey).toBeGreaterThan(0.2); // lit surfaces fill much of the picture
      expect(same.share).toBeGreaterThan(0.98);
      // And not the same frame a little further along the flight.
      const other = await colourAgreement(page, renderedSolid({ ...view, solid: "shaded", at: String(Number(view.at) + 100) }));
      expect(other.share).toBeLessThan(0.9);
    });
  }

  test("is kept in the address, read back from it, and none leaves no key", async ({ page }) => {
    await open(page, address(still({ world: "station", beta: "0.5", at: "400", mode: "0", solid: "shaded" })));
    await flyingSolid(page, "shaded");
    await expect(page.locator("#solid")).toHaveValue("shaded");
    await page.locator("#solid").selectOption("lines");
    await flyingSolid(page, "lines");
    await expect.poll(() => page.url()).toContain("&solid=lines&");
    await page.locator("#solid").selectOption("none");
    await flyingSolid(page, "none");
    await expect.poll(() => page.url()).not.toContain("solid=");
    // An address typed over it draws as it says.
    await page.evaluate(() => { location.hash = location.hash + "&solid=shaded"; });
    await flyingSolid(page, "shaded");
    await expect(page.locator("#solid")).toHaveValue("shaded");
    // A word it does not know leaves the faces as they were drawn.
    await page.evaluate(() => { location.hash = location.hash + "&solid=glass"; });
    await expect.poll(() => page.url()).toContain("&solid=shaded&");
  });

  test("of a world of lines only is drawn as lines, and the page says so", async ({ page }) => {
    await open(page, address(still({ world: "station", beta: "0.5", at: "400", mode: "0" })));
    await page.waitForFunction(() => window.orvaneLab.worldSegments() > 0);
    await page.locator("#file").setInputFiles({
      name: "wire.obj", mimeType: "text/plain",
      buffer: Buffer.from("v 0 0 100\nv 10 0 100\nv 10 10 100\nv 0 10 100\nl 1 2 3 4 1\n"),
    });
    await page.waitForFunction(() => window.orvaneLab.flies() === "file=wire.obj");
    await page.locator("#at").fill("0"); // the file is set ahead of the flight's start
    await page.locator("#at").dispatchEvent("input");
    await flyingSolid(page, "none");
    const wire = await page.evaluate(() => window.orvaneLab.linesDrawn());
    expect(wire).toBeGreaterThan(0);
    await page.locator("#solid").selectOption("shaded");
    await expect(page.locator("#solid-note")).toBeVisible();
    await flyingSolid(page, "none");
    expect(await page.evaluate(() => window.orvaneLab.linesDrawn())).toBe(wire);
    await page.locator("#solid").selectOption("none");
    await expect(page.locator("#solid-note")).toBeHidden();
  });

  test("casts no ray for its hidden lines while paused and turned or sped up", async ({ page }) => {
    await open(page, address(still({ world: "city", beta: "0.8", at: "600", mode: "2", solid: "lines" })));
    await flyingSolid(page, "lines");
    const casts = await page.evaluate(() => window.orvaneSolid.casts());
    expect(casts).toBeGreaterThan(0);
    const box = await page.locator("#view").boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 120, box.y + box.height / 2 + 30, { steps: 6 });
    await page.mouse.up();
    await page.locator("#beta").fill("0.3");
    await page.locator("#beta").dispatchEvent("input");
    await expect.poll(() => page.url()).toContain("beta=0.3");
    await nextFrames(page);
    expect(await page.evaluate(() => window.orvaneSolid.casts())).toBe(casts);
    // Flown on, the traveller is elsewhere: the pieces are worked out anew,
    // coarsely for the frame that moved, then exactly where it stays.
    await page.locator("#at").fill("700");
    await page.locator("#at").dispatchEvent("input");
    await flyingSolid(page, "lines");
    expect(await page.evaluate(() => window.orvaneSolid.casts())).toBe(casts + 2);
  });

  // A move draws a cheaper likeness first; the picture it settles on is the
  // tool's frame of that view.
  const moved = [
    { solid: "lines", world: "city", beta: "0.8", at: "600", to: "700", mode: "0", yaw: "0", pitch: "0", zoom: "1" },
    { solid: "shaded", world: "city", beta: "0.8", at: "600", to: "660", mode: "0", yaw: "0", pitch: "0", zoom: "1" },
  ];
  for (const { to, ...view } of moved) {
    test(`${view.solid}, moved, settles on the tool's frame where it stopped`, async ({ page }) => {
      await open(page, address(still(view)));
      await flyingSolid(page, view.solid);
      const casts = await page.evaluate(() => window.orvaneSolid.casts());
      await page.locator("#at").fill(to);
      await page.locator("#at").dispatchEvent("input");
      await flyingSolid(page, view.solid);
      // Once more or less coarsely, once exactly.
      expect(await page.evaluate(() => window.orvaneSolid.casts())).toBe(casts + 2);
      const tool = renderedSolid({ ...view, at: to });
      if (view.solid === "lines") {
        const same = await agreement(page, tool);
        expect(same.ab).toBeGreaterThan(0.97);
        expect(same.ba).toBeGreaterThan(0.97);
      } else {
        expect((await colourAgreement(page, tool)).share).toBeGreaterThan(0.98);
      }
    });
  }

  test("shaded with both images, parts them where the divider is dragged", async ({ page }) => {
    await open(page, address(still({ world: "city", beta: "0.8", at: "600", mode: "2", solid: "shaded" })));
    await flyingSolid(page, "shaded");
    // The canvas's column of the divider's grey, down its top rows.
    const dividerColumn = () => page.evaluate(() => {
      const view = document.getElementById("view");
      const { width } = view;
      const data = view.getContext("2d").getImageData(0, 0, width, 10).data;
      const columns = [];
      for (let x = 0; x < width; ++x) {
        let grey = true;
        for (let y = 0; y < 10 && grey; ++y) {
          const i = 4 * (y * width + x);
          grey = data[i] === 128 && data[i + 1] === 128 && data[i + 2] === 128;
        }
        if (grey) columns.push(x);
      }
      return columns;
    });
    expect(await dividerColumn()).toEqual([300]);
    const handle = page.locator("#divider");
    await expect(handle).toBeVisible();
    const box = await page.locator("#view").boundingBox();
    const from = await handle.boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.25, from.y + from.height / 2, { steps: 5 });
    await page.mouse.up();
    await expect.poll(dividerColumn).toEqual([150]);
    await handle.press("ArrowRight");
    await expect.poll(dividerColumn).toEqual([162]);
    // One image alone has no divider.
    await page.locator("#mode").selectOption("0");
    await expect(handle).toBeHidden();
    await expect.poll(dividerColumn).toEqual([]);
  });

  test("shaded with both images in colour, gives each its own legend in its pane", async ({ page }) => {
    await open(page, address(still({ world: "city", beta: "0.8", at: "600", mode: "2", solid: "shaded", colour: "doppler" })));
    await flyingSolid(page, "shaded");
    const legends = () => page.evaluate(() => window.orvaneSolid.legends());
    const two = await legends();
    expect(two).toHaveLength(2);
    // The traveller's over the left pane's corner, the ordinary one's over the right's.
    expect(two[0].x + two[0].width).toBeLessThanOrEqual(300);
    expect(two[1].x).toBeGreaterThanOrEqual(300);
    expect(two[1].x + two[1].width).toBeLessThanOrEqual(600);
    expect(two[0].y).toBe(two[1].y);
    // The divider moved right, the left legend follows it; past where the
    // right pane holds one, that pane has none.
    await page.locator("#divider").focus();
    for (let i = 0; i < 5; ++i) await page.locator("#divider").press("ArrowRight");
    await expect.poll(async () => (await legends())[0].x).toBe(two[0].x + 60);
    for (let i = 0; i < 5; ++i) await page.locator("#divider").press("ArrowRight");
    await expect.poll(async () => (await legends()).length).toBe(1);
    // One image alone has the one legend of the whole picture.
    await page.locator("#mode").selectOption("0");
    await flyingSolid(page, "shaded");
    const one = await legends();
    expect(one).toHaveLength(1);
    expect(one[0].x + one[0].width).toBeGreaterThan(300);
  });
});
