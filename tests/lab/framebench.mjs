// The lab's frame-time benchmark, in the system's chromium, headless and
// drawing in software: the worst scene the window admits (99 segments of 201
// samples, the native benchmarks' scene) flying at 1280 x 768 device pixels,
// both images, spectrum colours with the searchlight. Prints the median and
// the 99th percentile of 600 frame times and of the core's share of them and
// the rasterising's, the time from opening the page to its first picture, and
// the page's weight.
//
//   node tests/lab/framebench.mjs        (after cmake --build --preset web)
import { statSync } from "node:fs";

import { frameTimeLine, launchSoftwareChromium, ms, newBenchPage, quantile, shareLine, timeFrames, worstScene } from "./benchpage.mjs";
import { address, pagePath } from "./labpage.mjs";

const FRAMES = 600;
const LOADS = 5;

const browser = await launchSoftwareChromium();
const newPage = () => newBenchPage(browser);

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
const result = await timeFrames(page, FRAMES);
await browser.close();

console.log(`picture ${result.canvas[0]} x ${result.canvas[1]} device pixels, ${result.lines.at(-1)} lines a frame`);
console.log(frameTimeLine(result.intervals));
console.log(shareLine("the core's share (motion, both images, colours, line chains)", result.core));
console.log(shareLine("rasterising the lines into the page's pixels", result.raster));
console.log(`first picture after opening, median of ${LOADS}: ${ms(quantile(firstPictures, 0.5))} (${firstPictures.map((v) => v.toFixed(0)).join(", ")})`);
console.log(`page weight: ${statSync(pagePath).size} bytes`);
