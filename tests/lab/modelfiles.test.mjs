import { expect, test } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import {
  address, agreement, canvasPixels, cubeCorners, cubeTriangles, nextFrames, open, renderTool,
} from "./labpage.mjs";

// A .gltf whose buffers are files of their own, opened or dropped together
// with them: the page hands the core the files given, which finds each
// buffer among them by its plain file name, and nowhere else. The model is the
// shared cube: its corners in one buffer, its triangles in another.

function pointsBuffer() {
  const bytes = Buffer.alloc(8 * 12);
  cubeCorners.forEach((p, i) => p.forEach((x, k) => bytes.writeFloatLE(x, 12 * i + 4 * k)));
  return bytes;
}

function cornersBuffer() {
  const bytes = Buffer.alloc(36 * 4);
  cubeTriangles.flat().forEach((v, i) => bytes.writeUInt32LE(v, 4 * i));
  return bytes;
}

function gltf(pointsUri, cornersUri, pointsBytes = 96) {
  return Buffer.from(JSON.stringify({
    asset: { version: "2.0" }, scene: 0, scenes: [{ nodes: [0] }], nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1 }] }],
    accessors: [{ bufferView: 0, componentType: 5126, count: 8, type: "VEC3" },
      { bufferView: 1, componentType: 5125, count: 36, type: "SCALAR" }],
    bufferViews: [{ buffer: 0, byteLength: 96 }, { buffer: 1, byteLength: 144 }],
    buffers: [{ byteLength: pointsBytes, uri: pointsUri }, { byteLength: 144, uri: cornersUri }],
  }));
}

const file = (name, buffer) => ({ name, mimeType: "application/octet-stream", buffer });
const cube = [file("cube.gltf", gltf("cube-points.bin", "cube-corners.bin")),
  file("cube-points.bin", pointsBuffer()), file("cube-corners.bin", cornersBuffer())];

// kestrun-render's frame of the files in a folder of their own, fitted as
// the page fits a model of one's own.
function rendered(view, files, options = []) {
  const out = mkdtempSync(path.join(tmpdir(), "orvane-lab-gltf-"));
  try {
    for (const f of files) writeFileSync(path.join(out, f.name), f.buffer);
    const ticks = Math.round(Number(view.at) / 20);
    execFileSync(renderTool, ["--world", path.join(out, files[0].name), "--world-fit", ...options,
      "--beta", view.beta, "--step", "20", "--mode", view.mode, "--frames", String(ticks),
      "--every", String(ticks), "--format", "png", "--jobs", "1", "--quiet", "--out", path.join(out, "frames")]);
    const [frame] = readdirSync(path.join(out, "frames"));
    return readFileSync(path.join(out, "frames", frame));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

// The files dropped on the picture together, as from a file manager.
const drop = (page, files) => page.evaluate((given) => {
  const transfer = new DataTransfer();
  for (const f of given) transfer.items.add(new File([Uint8Array.from(f.bytes)], f.name));
  document.getElementById("view").dispatchEvent(
    new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
}, files.map((f) => ({ name: f.name, bytes: [...f.buffer] })));

const view = { scene: "helix", beta: "0.5", at: "100", mode: "2", colour: "plain", play: "0", size: "600x360" };
const segments = (page) => page.evaluate(() => window.orvaneLab.worldSegments());

test.describe("a .gltf with its buffers beside it", () => {
  test("chosen together, whichever comes first, flies as kestrun-render draws it, its edges read again with them", async ({ page }) => {
    await open(page, address(view));
    await page.locator("#file").setInputFiles([cube[1], cube[0], cube[2]]);
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 18);
    await expect(page.getByRole("alert")).toBeHidden();
    expect(await page.evaluate(() => window.orvaneLab.flies())).toBe("file=cube.gltf");
    await page.locator("#at").fill(view.at);
    await nextFrames(page);
    const same = await agreement(page, rendered(view, cube));
    expect(same.lit).toBeGreaterThan(500);
    expect(Math.min(same.ab, same.ba)).toBeGreaterThan(0.97);
    // The creases, read again from the same files.
    await page.locator("#world-edges").selectOption("creases");
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 12);
    await expect(page.getByRole("alert")).toBeHidden();
    await nextFrames(page);
    const creases = await agreement(page, rendered(view, cube, ["--world-edges", "creases"]));
    expect(Math.min(creases.ab, creases.ba)).toBeGreaterThan(0.97);
  });

  test("dropped together on the picture, flies", async ({ page }) => {
    await open(page, address(view));
    await drop(page, cube);
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 18);
    await expect(page.getByRole("alert")).toBeHidden();
  });

  test("named with a folder, each buffer is found by its plain file name", async ({ page }) => {
    await open(page, address(view));
    await page.locator("#file").setInputFiles(
      [file("cube.gltf", gltf("buffers/cube-points.bin", "./cube-corners.bin")), cube[1], cube[2]]);
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 18);
    await expect(page.getByRole("alert")).toBeHidden();
  });

  // Refused, each names the buffer and why; the scene flying stays, unchanged.
  const refused = [
    { name: "alone", files: [cube[0]], says: "buffer \"cube-points.bin\" is not among the files given" },
    { name: "without one of its buffers", files: [cube[0], cube[1]],
      says: "buffer \"cube-corners.bin\" is not among the files given" },
    { name: "naming a buffer above its folder", files: [file("cube.gltf", gltf("../cube-points.bin", "cube-corners.bin")), cube[1], cube[2]],
      says: "buffer \"../cube-points.bin\" is not a plain file name" },
    { name: "naming a buffer by an absolute path", files: [file("cube.gltf", gltf("/tmp/cube-points.bin", "cube-corners.bin")), cube[1], cube[2]],
      says: "buffer \"/tmp/cube-points.bin\" is not a plain file name" },
    { name: "naming a buffer by a URL", files: [file("cube.gltf", gltf("https://example.invalid/cube-points.bin", "cube-corners.bin")), cube[1], cube[2]],
      says: "is not a plain file name" },
  ];
  for (const c of refused)
    test(`${c.name}, is refused saying so`, async ({ page }) => {
      const requests = [];
      page.on("request", (r) => requests.push(r.url()));
      await open(page, address(view));
      const before = await canvasPixels(page);
      await page.locator("#file").setInputFiles(c.files);
      await expect(page.getByRole("alert")).toContainText(c.says);
      await nextFrames(page);
      expect(await canvasPixels(page)).toBe(before);
      expect(await segments(page)).toBe(0);
      expect(requests.filter((url) => url.includes("example.invalid"))).toEqual([]);
    });

  test("large, is read in the worker with its buffers", async ({ page }) => {
    // The corners' buffer followed by 5 MB it does not use: more than the page reads by itself.
    const large = [file("large.gltf", gltf("large-points.bin", "cube-corners.bin", 96 + 5 * 2 ** 20)),
      file("large-points.bin", Buffer.concat([pointsBuffer(), Buffer.alloc(5 * 2 ** 20)])), cube[2]];
    await open(page, address(view));
    await page.locator("#file").setInputFiles(large);
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 18);
    await expect(page.getByRole("alert")).toBeHidden();
    expect(await page.evaluate(() => typeof window.orvaneModelReading)).toBe("object");
    // Its creases, read again in the worker with the same buffers.
    await page.locator("#world-edges").selectOption("creases");
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 12);
    await expect(page.getByRole("alert")).toBeHidden();
  });
});
