import { expect, test } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import {
  address, agreement, canvasPixels, colourAgreement, cubeCorners, cubeTriangles, nextFrames, open, renderTool,
} from "./labpage.mjs";

// Models of one's own in the formats beside OBJ, opened in the page as
// kestrun-render reads them, with every edge or only the creases.

function binaryStl() {
  const bytes = Buffer.alloc(84 + 50 * cubeTriangles.length);
  bytes.write("binary cube");
  bytes.writeUInt32LE(cubeTriangles.length, 80);
  cubeTriangles.forEach((t, i) => t.forEach((v, c) => cubeCorners[v].forEach((x, k) =>
    bytes.writeFloatLE(x, 84 + 50 * i + 12 + 12 * c + 4 * k))));
  return bytes;
}

function bigEndianPly() {
  const header = Buffer.from("ply\nformat binary_big_endian 1.0\nelement vertex 8\nproperty float x\n" +
    "property float y\nproperty float z\nelement face 12\nproperty list uchar int vertex_indices\nend_header\n");
  const body = Buffer.alloc(8 * 12 + 12 * 13);
  cubeCorners.forEach((p, i) => p.forEach((x, k) => body.writeFloatBE(x, 12 * i + 4 * k)));
  cubeTriangles.forEach((t, i) => {
    body.writeUInt8(3, 96 + 13 * i);
    t.forEach((v, c) => body.writeInt32BE(v, 96 + 13 * i + 1 + 4 * c));
  });
  return Buffer.concat([header, body]);
}

// With a base colour, linear red, green and blue, the cube's one material.
function glb(baseColour) {
  const buffer = Buffer.alloc(8 * 12 + 36 * 4);
  cubeCorners.forEach((p, i) => p.forEach((x, k) => buffer.writeFloatLE(x, 12 * i + 4 * k)));
  cubeTriangles.flat().forEach((v, i) => buffer.writeUInt32LE(v, 96 + 4 * i));
  const json = JSON.stringify({
    asset: { version: "2.0" }, scene: 0, scenes: [{ nodes: [0] }], nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1, ...(baseColour ? { material: 0 } : {}) }] }],
    ...(baseColour ? { materials: [{ name: "paint", pbrMetallicRoughness: { baseColorFactor: [...baseColour, 1] } }] } : {}),
    accessors: [{ bufferView: 0, componentType: 5126, count: 8, type: "VEC3" },
      { bufferView: 1, componentType: 5125, count: 36, type: "SCALAR" }],
    bufferViews: [{ buffer: 0, byteLength: 96 }, { buffer: 0, byteOffset: 96, byteLength: 144 }],
    buffers: [{ byteLength: buffer.length }],
  });
  const chunk = Buffer.from(json.padEnd(Math.ceil(json.length / 4) * 4, " "));
  const head = Buffer.alloc(20);
  head.write("glTF");
  head.writeUInt32LE(2, 4);
  head.writeUInt32LE(20 + chunk.length + 8 + buffer.length, 8);
  head.writeUInt32LE(chunk.length, 12);
  head.write("JSON", 16);
  const binHead = Buffer.alloc(8);
  binHead.writeUInt32LE(buffer.length, 0);
  binHead.write("BIN\0", 4);
  return Buffer.concat([head, chunk, binHead, buffer]);
}

// kestrun-render's frame of the model, fitted as the page fits a model of one's own.
function rendered(view, name, bytes, options) {
  const out = mkdtempSync(path.join(tmpdir(), "orvane-lab-model-"));
  try {
    const file = path.join(out, name);
    writeFileSync(file, bytes);
    const ticks = Math.round(Number(view.at) / 20);
    execFileSync(renderTool, ["--world", file, "--world-fit", ...options, "--beta", view.beta, "--step", "20",
      "--mode", view.mode, "--frames", String(ticks), "--every", String(ticks), "--format", "png",
      "--jobs", "1", "--quiet", "--out", path.join(out, "frames")]);
    const [frame] = readdirSync(path.join(out, "frames"));
    return readFileSync(path.join(out, "frames", frame));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

const view = { scene: "helix", beta: "0.5", at: "100", mode: "2", colour: "plain", play: "0", size: "600x360" };
const models = [
  { name: "cube.stl", mimeType: "model/stl", bytes: binaryStl() },
  { name: "cube.ply", mimeType: "application/octet-stream", bytes: bigEndianPly() },
  { name: "cube.glb", mimeType: "model/gltf-binary", bytes: glb() },
];

test.describe("a model in another format", () => {
  for (const model of models)
    test(`${model.name} flies as kestrun-render draws it, with every edge or its creases`, async ({ page }) => {
      await open(page, address(view));
      await page.locator("#file").setInputFiles({ name: model.name, mimeType: model.mimeType, buffer: model.bytes });
      await page.waitForFunction(() => window.orvaneLab.worldSegments() === 18);
      await expect(page.getByRole("alert")).toBeHidden();
      // A model opened flies from the beginning; then to the tool's frame.
      await expect(page.locator("#at")).toHaveValue("0");
      await page.locator("#at").fill(view.at);
      await nextFrames(page);
      const all = await agreement(page, rendered(view, model.name, model.bytes, []));
      expect(all.lit).toBeGreaterThan(500);
      expect(Math.min(all.ab, all.ba)).toBeGreaterThan(0.97);

      await page.locator("#world-edges").selectOption("creases");
      await page.waitForFunction(() => window.orvaneLab.worldSegments() === 12);
      await nextFrames(page);
      const creases = await agreement(page, rendered(view, model.name, model.bytes, ["--world-edges", "creases"]));
      expect(Math.min(creases.ab, creases.ba)).toBeGreaterThan(0.97);
      expect(creases.lit).toBeLessThan(all.lit);
      await page.locator("#world-edges").selectOption("all");
      await page.waitForFunction(() => window.orvaneLab.worldSegments() === 18);
    });

  // Its faces through the same core: shaded in its material's colour, as the tool shades them.
  test("cube.glb shaded in its base colour as kestrun-render draws it", async ({ page }) => {
    const shaded = { ...view, mode: "0", solid: "shaded" };
    const bytes = glb([0.9, 0.3, 0.05]);
    await open(page, address(shaded));
    await page.locator("#file").setInputFiles({ name: "cube.glb", mimeType: "model/gltf-binary", buffer: bytes });
    await page.waitForFunction(() => window.orvaneLab.worldSegments() === 18 && window.orvaneSolid.drawn() === "shaded");
    await page.locator("#at").fill(view.at);
    await nextFrames(page);
    const same = await colourAgreement(page, rendered(shaded, "cube.glb", bytes, ["--solid", "shaded", "--samples", "1"]));
    expect(same.sizes).toBe(true);
    expect(same.share).toBeGreaterThan(0.98);
    // Orange, not the grey of a face without colour.
    const orange = await page.evaluate(() => {
      const view = document.getElementById("view");
      const d = view.getContext("2d").getImageData(0, 0, view.width, view.height).data;
      let lit = 0, warm = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] < 40) continue;
        ++lit;
        if (d[i] > d[i + 1] + 40 && d[i + 1] > d[i + 2]) ++warm;
      }
      return { lit, warm, pixels: d.length / 4 };
    });
    expect(orange.lit).toBeGreaterThan(orange.pixels / 10);
    expect(orange.warm).toBeGreaterThan(orange.lit * 0.95);

    // The probe names the face under the pointer: the file's name, for a
    // node of no name, and the material's; over the sky, none.
    const box = await page.locator("#view").boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await expect(page.locator("#probe-face")).toHaveText("cube.glb · paint");
    await expect(page.locator("#probe-text")).toContainText("face cube.glb · paint");
    await page.mouse.move(box.x + 2, box.y + 2);
    await expect(page.locator("#probe-face")).toHaveText("–");
    // Drawn as lines, the picture shows no face to name.
    await page.locator("#solid").selectOption("lines");
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await expect(page.locator("#probe-face")).toBeHidden();
  });

  test("a damaged one names the byte and the flying scene stays", async ({ page }) => {
    await open(page, address(view));
    const before = await canvasPixels(page);
    const cut = binaryStl().subarray(0, 84 + 50 * 3 + 20);
    await page.locator("#file").setInputFiles({ name: "cut.stl", mimeType: "model/stl", buffer: cut });
    await expect(page.getByRole("alert")).toContainText("byte 234, triangle 4: the file ends within it");
    await nextFrames(page);
    expect(await canvasPixels(page)).toBe(before);
    expect(await page.evaluate(() => window.orvaneLab.worldSegments())).toBe(0);
  });
});

// A model of 600,000 triangles in text, 100 MB: read away from the page.
function largeStl() {
  const parts = ["solid large\n"];
  const side = 548; // 2 · 548² ≈ 600,000 triangles
  const at = (i, j) => `${i * 2 - side} ${((i * 7 + j * 3) % 11) - 5} ${j * 2 - side}`;
  for (let j = 0; j < side; ++j) {
    const row = [];
    for (let i = 0; i < side; ++i) {
      row.push(`facet normal 0 1 0\nouter loop\nvertex ${at(i, j)}\nvertex ${at(i + 1, j)}\nvertex ${at(i + 1, j + 1)}\n` +
        `endloop\nendfacet\nfacet normal 0 1 0\nouter loop\nvertex ${at(i, j)}\nvertex ${at(i + 1, j + 1)}\n` +
        `vertex ${at(i, j + 1)}\nendloop\nendfacet\n`);
    }
    parts.push(row.join(""));
  }
  parts.push("endsolid large\n");
  return Buffer.from(parts.join(""));
}

test.describe("a large model", () => {
  test.setTimeout(120_000);
  // Too large to hand the chooser as bytes: a file of its own.
  let folder, file;
  test.beforeAll(() => {
    folder = mkdtempSync(path.join(tmpdir(), "orvane-lab-large-"));
    file = path.join(folder, "large.stl");
    writeFileSync(file, largeStl());
  });
  test.afterAll(() => rmSync(folder, { recursive: true, force: true }));

  // The longest the page went without a frame while the model was read (not
  // while its first frame, of 900,000 segments, is drawn).
  const longestFrameGap = (page) => page.evaluate(() => {
    window.frameGaps = { last: performance.now(), longest: 0, run: true };
    const tick = (now) => {
      if (!document.getElementById("reading").hidden)
        window.frameGaps.longest = Math.max(window.frameGaps.longest, now - window.frameGaps.last);
      window.frameGaps.last = now;
      if (window.frameGaps.run) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });

  test("is read while the page goes on, its progress shown, and flies", async ({ page }) => {
    await open(page, address(view));
    await longestFrameGap(page);
    await page.locator("#file").setInputFiles(file);
    await expect(page.locator("#reading")).toBeVisible();
    await expect(page.locator("#reading-step")).toHaveText(/Reading the model|モデルを解析中/);
    await page.waitForFunction(() => window.orvaneLab.worldSegments() > 800_000, null, { timeout: 100_000 });
    await expect(page.locator("#reading")).toBeHidden();
    const longest = await page.evaluate(() => { window.frameGaps.run = false; return window.frameGaps.longest; });
    // Read in the page itself, the model held it for more than a second.
    test.info().annotations.push({ type: "longest frame gap, ms", description: longest.toFixed(0) });
    expect(longest).toBeLessThan(250);
    await expect(page.getByRole("alert")).toBeHidden();
  });

  test("can be cancelled, and the scene flying stays", async ({ page }) => {
    await open(page, address(view));
    const before = await canvasPixels(page);
    await page.locator("#file").setInputFiles(file);
    await expect(page.locator("#reading")).toBeVisible();
    await page.locator("#reading-cancel").click();
    await expect(page.locator("#reading")).toBeHidden();
    await nextFrames(page);
    expect(await page.evaluate(() => window.orvaneLab.worldSegments())).toBe(0);
    expect(await canvasPixels(page)).toBe(before);
    await expect(page.locator("#scene")).toHaveValue("scene=helix");
  });
});

// A refused model says why in the page's language, the reader's words
// inline after the page's own, and again in the other language once it is
// switched: small models read in the page, and a large one read by the
// worker away from it, whose reason comes back in both languages.
test.describe("a refused model in the page's language", () => {
  const glbOfVersion1 = () => {
    const bytes = Buffer.alloc(28);
    bytes.write("glTF");
    bytes.writeUInt32LE(1, 4);
    bytes.writeUInt32LE(28, 8);
    return bytes;
  };
  // Binary, as it holds no "solid": 5 MB promising a million triangles.
  const largeCutStl = () => {
    const bytes = Buffer.alloc(5_000_000);
    bytes.writeUInt32LE(1_000_000, 80);
    return bytes;
  };
  const refused = [
    {
      name: "broken.ply",
      bytes: Buffer.from("ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\nproperty float z\n" +
        "element edge 1\nproperty int vertex1\nproperty int vertex2\nend_header\n0 0 0\n1 x 0\n0 1\n"),
      en: "The world cannot be read: line 12: vertex 2: \"x\" is not a number",
      ja: "ワールドを読めません：12 行目：vertex の 2 番目：\"x\" は数ではありません",
    },
    {
      name: "broken.stl",
      bytes: Buffer.from("solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\nendsolid s\n"),
      en: "The world cannot be read: line 6: a facet of 2 vertices; it needs three",
      ja: "ワールドを読めません：6 行目：面の頂点が 2 個しかありません（3 個要ります）",
    },
    {
      name: "old.glb",
      bytes: glbOfVersion1(),
      en: "The world cannot be read: byte 4: glTF binary version 1, not 2",
      ja: "ワールドを読めません：バイト 4：glTF バイナリーのバージョンが 2 ではなく 1 です",
    },
    {
      name: "large.stl",
      bytes: largeCutStl(),
      en: "The world cannot be read: byte 4999984, triangle 99999: the file ends within it " +
        "(the header promises 1000000 triangles)",
      ja: "ワールドを読めません：バイト 4999984：三角形 99999：途中でファイルが終わっています" +
        "（ヘッダーでは三角形は 1000000 個です）",
    },
  ];
  for (const locale of ["en-US", "ja-JP"])
    test(`PLY, STL, glTF and a large model read away from the page (${locale})`, async ({ browser }) => {
      const context = await browser.newContext({ locale });
      const [first, second] = locale === "ja-JP" ? ["ja", "en"] : ["en", "ja"];
      for (const model of refused) {
        // A page of its own for each, in the locale's language.
        const page = await context.newPage();
        await open(page, address(view));
        const before = await canvasPixels(page);
        await page.locator("#file").setInputFiles({ name: model.name, mimeType: "application/octet-stream",
                                                    buffer: model.bytes });
        await expect(page.getByRole("alert"), model.name).toHaveText(model[first]);
        await nextFrames(page);
        expect(await canvasPixels(page), model.name).toBe(before);
        expect(await page.evaluate(() => window.orvaneLab.worldSegments()), model.name).toBe(0);
        await page.locator("#language").click();
        await expect(page.getByRole("alert"), model.name).toHaveText(model[second]);
        await page.close();
      }
      await context.close();
    });
});
