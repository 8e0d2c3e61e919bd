// The lab's frame-time benchmark, in the system's chromium, headless and
// drawing in software: the worst scene the window admits (99 segments of 201
// samples, the native benchmarks' scene) flying at 1280 x 768 device pixels,
// both images, spectrum colours with the searchlight. Prints the median and
// the 99th percentile of 600 frame times and of the core's share of them and
// the rasterising's,
// the time from opening the page to its first picture, and the page's weight.
//
//   node tests/lab/framebench.mjs        (after cmake --build --preset web)
import { chromium } from "@playwright/test";
import { execSync } from "node:child_process";
import { statSync } from "node:fs";

import { address, pagePath } from "./labpage.mjs";

const FRAMES = 600;
const LOADS = 5;

// The native benchmarks' worst scene (bench/worstscene.h), as a scene file.
function worstScene() {
  const lines = [];
  for (let i = 0; i < 9; ++i)
    for (let k = 0; k < 9; ++k) {
      const x = 60 * i - 235, y = 35 * k - 137;
      lines.push([x, y, 20, x, y, 2020].join(","));
    }
  for (let c = 0; c < 18; ++c) {
    const angle = (c * 10 * Math.PI) / 180;
    const dx = 300 * Math.cos(angle), dy = 160 * Math.sin(angle), z = 50 + 20 * c;
    lines.push([7 - dx, 3 - dy, z, 7 + dx, 3 + dy, z + 2000].join(","));
  }
  return lines.join("\r\n") + "\r\n";
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const browser = await chromium.launch({
  executablePath: process.env.ORVANE_CHROMIUM || execSync("command -v chromium", { encoding: "utf8" }).trim(),
  // Software drawing, and frames as fast as they are made rather than at the display's rate.
  args: ["--no-sandbox", "--disable-gpu", "--disable-frame-rate-limit", "--disable-gpu-vsync"],
});
const newPage = () => browser.newPage({ viewport: { width: 1400, height: 1400 }, deviceScaleFactor: 1 });

// Each load in a page of its own: the time from the start of its navigation.
const firstPictures = [];
for (let i = 0; i < LOADS; ++i) {
  const fresh = await newPage();
  await fresh.goto(address({ scene: "tunnel", play: "0" }));
  await fresh.waitForFunction(() => window.orvaneLab && window.orvaneLab.firstPicture() !== null);
  firstPictures.push(await fresh.evaluate(() => window.orvaneLab.firstPicture()));
  await fresh.close();
}

const page = await newPage();

await page.goto(address({ scene: "tunnel", beta: "0.5", mode: "2", colour: "spectrum", searchlight: "1", play: "0", size: "1280x768" }));
await page.waitForFunction(() => window.orvaneLab && window.orvaneLab.firstPicture() !== null);
await page.locator("#file").setInputFiles({ name: "worst.txt", mimeType: "text/plain", buffer: Buffer.from(worstScene()) });
await page.locator("#play").click();
const result = await page.evaluate((frames) => new Promise((done) => {
  const stamps = [];
  const timing = window.orvaneLab.startTiming();
  const step = (now) => {
    stamps.push(now);
    if (stamps.length <= frames + 10) requestAnimationFrame(step);
    else done({ stamps: stamps.slice(10), core: timing.core.slice(10, 10 + frames), raster: timing.raster.slice(10, 10 + frames),
                lines: window.orvaneLab.linesDrawn(), canvas: [document.getElementById("view").width, document.getElementById("view").height] });
  };
  requestAnimationFrame(step);
}), FRAMES);
await browser.close();

const intervals = result.stamps.slice(1).map((t, i) => t - result.stamps[i]);
const ms = (v) => v.toFixed(2) + " ms";
console.log(`picture ${result.canvas[0]} x ${result.canvas[1]} device pixels, ${result.lines} lines a frame`);
console.log(`frame time over ${intervals.length} frames: median ${ms(quantile(intervals, 0.5))}, 99th percentile ${ms(quantile(intervals, 0.99))}`);
// The page's clock ticks in steps of about a millisecond here: the mean is the sharper figure.
const share = (what, times) => {
  const mean = times.reduce((s, v) => s + v, 0) / times.length;
  console.log(`${what}: mean ${ms(mean)}, median ${ms(quantile(times, 0.5))}, 99th percentile ${ms(quantile(times, 0.99))}`);
};
share("the core's share (motion, both images, colours, line chains)", result.core);
share("rasterising the lines into the page's pixels", result.raster);
console.log(`first picture after opening, median of ${LOADS}: ${ms(quantile(firstPictures, 0.5))} (${firstPictures.map((v) => v.toFixed(0)).join(", ")})`);
console.log(`page weight: ${statSync(pagePath).size} bytes`);
