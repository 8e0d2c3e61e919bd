// The lab's frame-time benchmark for worlds, in the system's chromium,
// headless and drawing in software: a world of 20,400 segments (a lattice of
// 1,700 cubes of 12 edges each, opened as a model of one's own, so set
// ahead) flying through at 1280 x 768 device pixels, both images, in white
// and yellow and then in spectrum colours with the searchlight. Prints the
// median and the 99th percentile of 600 frame times, of the core's share and
// of the rasterising's.
//
//   node tests/lab/worldbench.mjs        (after cmake --build --preset web)
import { frameTimeLine, launchSoftwareChromium, newBenchPage, quantile, shareLine, timeFrames } from "./benchpage.mjs";
import { address } from "./labpage.mjs";

const FRAMES = 600;

// Cubes of side 20, 10 x 10 across the flight and 17 deep, 60 apart across
// and 100 along: their faces make every edge, each edge once.
function cubeLattice() {
  const lines = ["# a lattice of cubes for the lab's benchmark"];
  const faces = [];
  let count = 0;
  for (let i = 0; i < 10; ++i)
    for (let j = 0; j < 10; ++j)
      for (let k = 0; k < 17; ++k) {
        const x = 60 * i - 270, y = 60 * j - 270, z = -100 * k;
        for (const [dx, dy, dz] of [[0, 0, 0], [20, 0, 0], [20, 20, 0], [0, 20, 0],
                                    [0, 0, 20], [20, 0, 20], [20, 20, 20], [0, 20, 20]])
          lines.push(`v ${x + dx} ${y + dy} ${z - dz}`);
        const v = (n) => count + n;
        faces.push(`f ${v(1)} ${v(2)} ${v(3)} ${v(4)}`, `f ${v(5)} ${v(6)} ${v(7)} ${v(8)}`,
                   `f ${v(1)} ${v(2)} ${v(6)} ${v(5)}`, `f ${v(2)} ${v(3)} ${v(7)} ${v(6)}`,
                   `f ${v(3)} ${v(4)} ${v(8)} ${v(7)}`, `f ${v(4)} ${v(1)} ${v(5)} ${v(8)}`);
        count += 8;
      }
  return lines.concat(faces).join("\n") + "\n";
}

const browser = await launchSoftwareChromium();

for (const light of [{ colour: "plain", searchlight: "0" }, { colour: "spectrum", searchlight: "1" }]) {
  const page = await newBenchPage(browser);
  await page.goto(address({ scene: "tunnel", beta: "0.5", mode: "2", ...light, play: "0", size: "1280x768" }));
  await page.waitForFunction(() => window.orvaneLab && window.orvaneLab.firstPicture() !== null);
  await page.locator("#file").setInputFiles({ name: "cubes.obj", mimeType: "model/obj", buffer: Buffer.from(cubeLattice()) });
  await page.waitForFunction(() => window.orvaneLab.worldSegments() > 0);
  await page.locator("#play").click();
  const result = await timeFrames(page, FRAMES);
  const segments = await page.evaluate(() => window.orvaneLab.worldSegments());
  const at = await page.evaluate(() => document.getElementById("at-value").value);
  await page.close();

  console.log(`${light.colour}: ${segments} segments, picture ${result.canvas[0]} x ${result.canvas[1]} device pixels, ` +
    `lines a frame median ${quantile(result.lines, 0.5)}, flown to ${at}`);
  console.log("  " + frameTimeLine(result.intervals));
  console.log("  " + shareLine("the core's share", result.core));
  console.log("  " + shareLine("rasterising", result.raster));
}
await browser.close();
