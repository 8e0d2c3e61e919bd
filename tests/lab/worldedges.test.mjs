import { expect, test } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { address, agreement, nextFrames, open, renderTool } from "./labpage.mjs";

// A world's edges in the address: every edge, or its creases at an angle,
// as kestrun-render's --world-edges and --world-crease choose them; the
// address follows the controls, and the page follows the address.
const worldFile = (name) => path.join(path.dirname(renderTool), "worlds", name + ".obj");

function renderedWorld(view, edges) {
  const ticks = Math.round(Number(view.at) / 20);
  const out = mkdtempSync(path.join(tmpdir(), "orvane-lab-edges-"));
  try {
    execFileSync(renderTool, ["--world", worldFile(view.world), ...edges, "--beta", view.beta, "--step", "20",
      "--mode", view.mode, "--frames", String(ticks), "--every", String(ticks), "--format", "png",
      "--jobs", "1", "--quiet", "--out", out]);
    const [frame] = readdirSync(out);
    return readFileSync(path.join(out, frame));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

const view = { world: "station", beta: "0.5", at: "400", mode: "2", colour: "plain", play: "0", size: "600x360" };
const segments = (page) => page.evaluate(() => window.orvaneLab.worldSegments());

test("an address of creases at an angle draws the world as the tool's --world-edges creases --world-crease", async ({ page }) => {
  await open(page, address({ ...view, edges: "creases", crease: "45" }));
  await page.waitForFunction(() => window.orvaneLab.worldSegments() > 0);
  await expect(page.locator("#world-edges")).toHaveValue("creases");
  await expect(page.locator("#world-crease")).toHaveValue("45");
  await nextFrames(page);
  const same = await agreement(page, renderedWorld(view, ["--world-edges", "creases", "--world-crease", "45"]));
  expect(same.lit).toBeGreaterThan(300);
  expect(Math.min(same.ab, same.ba)).toBeGreaterThan(0.97);
  // Not the creases at the default angle, nor every edge.
  const other = await agreement(page, renderedWorld(view, ["--world-edges", "creases"]));
  expect(Math.min(other.ab, other.ba)).toBeLessThan(0.9);
  await expect.poll(() => page.url()).toContain("&edges=creases&crease=45&");
});

test("the edges' controls rewrite the address, and an address edited by hand reads the world again", async ({ page }) => {
  await open(page, address(view));
  await page.waitForFunction(() => window.orvaneLab.worldSegments() > 0);
  const all = await segments(page);
  // Every edge at the default angle: the address says nothing of edges.
  await expect.poll(() => page.url()).toContain("world=station&scale=1");
  expect(page.url()).not.toContain("edges=");
  expect(page.url()).not.toContain("crease=");

  await page.locator("#world-edges").selectOption("creases");
  await page.waitForFunction((n) => window.orvaneLab.worldSegments() < n, all);
  const creases = await segments(page);
  await expect.poll(() => page.url()).toContain("&edges=creases&beta=");
  await page.locator("#world-crease").fill("10");
  await page.locator("#world-crease").press("Enter");
  await page.waitForFunction((n) => window.orvaneLab.worldSegments() > n, creases);
  await expect.poll(() => page.url()).toContain("&edges=creases&crease=10&");
  // A crease angle beyond 180° is the widest.
  await page.locator("#world-crease").fill("400");
  await page.locator("#world-crease").press("Enter");
  await expect(page.locator("#world-crease")).toHaveValue("180");
  await expect.poll(() => page.url()).toContain("&edges=creases&crease=180&");

  // Edited by hand, the address reads the world again with its edges, and
  // the controls follow.
  await page.evaluate(() => { location.hash = location.hash.replace(/&edges=creases&crease=180/, "&crease=45"); });
  await page.waitForFunction((n) => window.orvaneLab.worldSegments() === n, all);
  await expect(page.locator("#world-edges")).toHaveValue("all");
  await expect(page.locator("#world-crease")).toHaveValue("45");
  await page.evaluate(() => { location.hash = location.hash.replace(/&crease=45/, "&edges=creases"); });
  await page.waitForFunction((n) => window.orvaneLab.worldSegments() === n, creases);
  await expect(page.locator("#world-edges")).toHaveValue("creases");
  await expect(page.locator("#world-crease")).toHaveValue("30");
  await expect.poll(() => page.url()).toContain("&edges=creases&beta=");
});
