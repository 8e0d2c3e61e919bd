// What the lab's tests share: where the page and kestrun-render are, and how
// a picture of the page is compared with one of the tool.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");

export const pagePath = path.resolve(
  process.env.ORVANE_LAB_PAGE || path.join(root, "build/web/lab/index.html"));
export const pageUrl = pathToFileURL(pagePath).href;
export const renderTool = process.env.ORVANE_KESTRUN_RENDER || path.join(root, "build/dev/bin/kestrun-render");

// Resolves once the page has drawn two more frames.
export const nextFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// A cube of twelve triangles, 100 units a side: 18 edges, 12 of them creases.
export const cubeCorners = [[-50, -50, -50], [50, -50, -50], [50, 50, -50], [-50, 50, -50],
  [-50, -50, 50], [50, -50, 50], [50, 50, 50], [-50, 50, 50]];
export const cubeTriangles = [[0, 2, 1], [0, 3, 2], [4, 5, 6], [4, 6, 7], [0, 1, 5], [0, 5, 4],
  [2, 3, 7], [2, 7, 6], [1, 2, 6], [1, 6, 5], [3, 0, 4], [3, 4, 7]];
export const sceneFile = (name) => path.join(root, "resources/scenes", name + ".txt");

export function address(view) {
  return pageUrl + "#" + new URLSearchParams(view).toString();
}

// kestrun-render's frame of a view, as the window flies: `at` = ticks x step 20.
export function renderedFrame(view, format = "png", scale = 1) {
  const ticks = Math.round(Number(view.at) / 20);
  const out = mkdtempSync(path.join(tmpdir(), "orvane-lab-"));
  try {
    execFileSync(renderTool, [sceneFile(view.scene), "--beta", view.beta, "--step", "20",
      "--mode", view.mode, "--frames", String(ticks), "--every", String(ticks),
      "--yaw", view.yaw, "--pitch", view.pitch, "--zoom", view.zoom, "--format", format,
      "--scale", String(scale), "--jobs", "1", "--quiet", "--out", out]);
    const [file] = readdirSync(out);
    return readFileSync(path.join(out, file));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

// How much of one picture's light the other has within a pixel, both ways:
// the share of lit pixels of each that have a lit pixel of the other at most
// one pixel away. Antialiasing differs between the canvas and the tool's
// painter; the lines must not.
export async function agreement(page, pngBytes) {
  const dataUrl = "data:image/png;base64," + pngBytes.toString("base64");
  return page.evaluate(async (url) => {
    const view = document.getElementById("view");
    const image = new Image();
    image.src = url;
    await image.decode();
    const lit = (canvas) => {
      const { width, height } = canvas;
      const data = canvas.getContext("2d").getImageData(0, 0, width, height).data;
      const on = new Uint8Array(width * height);
      for (let i = 0; i < on.length; ++i)
        on[i] = data[4 * i] + data[4 * i + 1] + data[4 * i + 2] > 3 * 60 ? 1 : 0;
      return { on, width, height };
    };
    const other = document.createElement("canvas");
    other.width = image.width;
    other.height = image.height;
    other.getContext("2d").drawImage(image, 0, 0);
    const a = lit(view);
    const b = lit(other);
    if (a.width !== b.width || a.height !== b.height) return { sizes: false, ab: 0, ba: 0 };
    const covered = (p, q) => {
      let count = 0, hit = 0;
      for (let y = 0; y < p.height; ++y)
        for (let x = 0; x < p.width; ++x) {
          if (!p.on[y * p.width + x]) continue;
          ++count;
          let found = false;
          for (let dy = -1; dy <= 1 && !found; ++dy)
            for (let dx = -1; dx <= 1 && !found; ++dx) {
              const u = x + dx, v = y + dy;
              found = u >= 0 && v >= 0 && u < q.width && v < q.height && q.on[v * q.width + u] === 1;
            }
          if (found) ++hit;
        }
      return count === 0 ? 1 : hit / count;
    };
    return { sizes: true, ab: covered(a, b), ba: covered(b, a), lit: a.on.reduce((s, v) => s + v, 0) };
  }, dataUrl);
}

// Opens the page and waits for its first picture.
export async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.orvaneLab && window.orvaneLab.firstPicture() !== null);
}

export async function canvasPixels(page) {
  return page.evaluate(() => {
    const view = document.getElementById("view");
    return view.toDataURL("image/png");
  });
}

// The share of the page's pixels whose colour the tool's frame has, within
// `tolerance` in each channel, at the same pixel or one beside it: the
// surfaces must be the same, the edges' antialiasing may differ by a pixel.
export async function colourAgreement(page, pngBytes, tolerance = 12) {
  const dataUrl = "data:image/png;base64," + pngBytes.toString("base64");
  return page.evaluate(async ({ url, tolerance }) => {
    const view = document.getElementById("view");
    const image = new Image();
    image.src = url;
    await image.decode();
    const other = document.createElement("canvas");
    other.width = image.width;
    other.height = image.height;
    other.getContext("2d").drawImage(image, 0, 0);
    if (other.width !== view.width || other.height !== view.height) return { sizes: false, share: 0 };
    const { width, height } = view;
    const a = view.getContext("2d").getImageData(0, 0, width, height).data;
    const b = other.getContext("2d").getImageData(0, 0, width, height).data;
    const near = (i, j) =>
      Math.abs(a[i] - b[j]) <= tolerance && Math.abs(a[i + 1] - b[j + 1]) <= tolerance &&
      Math.abs(a[i + 2] - b[j + 2]) <= tolerance;
    let same = 0, grey = 0;
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const i = 4 * (y * width + x);
        if (a[i] > 20 && a[i] < 235) ++grey;
        let found = false;
        for (let dy = -1; dy <= 1 && !found; ++dy)
          for (let dx = -1; dx <= 1 && !found; ++dx) {
            const u = x + dx, v = y + dy;
            found = u >= 0 && v >= 0 && u < width && v < height && near(i, 4 * (v * width + u));
          }
        if (found) ++same;
      }
    return { sizes: true, share: same / (width * height), grey: grey / (width * height) };
  }, { url: dataUrl, tolerance });
}
