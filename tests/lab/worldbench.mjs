// The lab's frame-time benchmark for worlds, in the system's chromium,
// headless and drawing in software: a world of 20,400 segments (a lattice of
// 1,700 cubes of 12 edges each, opened as a model of one's own, so set
// ahead) flying through at 1280 x 768 device pixels, both images, in white
// and yellow and then in spectrum colours with the searchlight. Prints the
// median and the 99th percentile of 600 frame times, of the core's share and
// of the rasterising's. Then the city drawn solid, in hidden lines and
// shaded, the traveller's image at β 0.8 and 1280 x 768 device pixels: 100
// frame times while paused and only turning, the view dragged a little on
// every frame, and 30 flying down its main street (as many as it flies
// before its end, at the slowest).
//
//   node tests/lab/worldbench.mjs        (after cmake --build --preset web)
//   node tests/lab/worldbench.mjs solid  (the city drawn solid alone)
import { frameTimeLine, launchSoftwareChromium, newBenchPage, quantile, shareLine, timeFrames } from "./benchpage.mjs";
import { address } from "./labpage.mjs";

const FRAMES = 600;
const TURNING_FRAMES = 100;
const FLYING_FRAMES = 30;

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

const solidAlone = process.argv[2] === "solid";
for (const light of solidAlone ? [] : [{ colour: "plain", searchlight: "0" }, { colour: "spectrum", searchlight: "1" }]) {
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
// Frame times while paused, the view dragged on every frame.
async function timeTurning(page, frames) {
  const box = await page.locator("#view").boundingBox();
  return page.evaluate(({ count, x, y }) => new Promise((done) => {
    const view = document.getElementById("view");
    const stamps = [];
    const timing = window.orvaneLab.startTiming();
    const casts = window.orvaneSolid.casts();
    view.dispatchEvent(new PointerEvent("pointerdown", { pointerId: 1, clientX: x, clientY: y, bubbles: true }));
    const step = (now) => {
      stamps.push(now);
      const i = stamps.length;
      view.dispatchEvent(new PointerEvent("pointermove", {
        pointerId: 1, clientX: x + 40 * Math.sin(i / 20), clientY: y + 10 * Math.cos(i / 30), bubbles: true }));
      if (stamps.length <= count + 10) requestAnimationFrame(step);
      else {
        view.dispatchEvent(new PointerEvent("pointerup", { pointerId: 1, bubbles: true }));
        const kept = stamps.slice(10);
        done({ intervals: kept.slice(1).map((t, k) => t - kept[k]), core: timing.core.slice(10, 10 + count),
               casts: window.orvaneSolid.casts() - casts });
      }
    };
    requestAnimationFrame(step);
  }), { count: frames, x: box.x + box.width / 2, y: box.y + box.height / 2 });
}

for (const solid of ["lines", "shaded"]) {
  const city = { world: "city", beta: "0.8", at: "0", mode: "0", colour: "plain", solid, size: "1280x768" };
  const page = await newBenchPage(browser);
  await page.goto(address({ ...city, play: "0" }));
  await page.waitForFunction((s) => window.orvaneSolid && window.orvaneSolid.drawn() === s, solid);
  const turning = await timeTurning(page, TURNING_FRAMES);
  await page.locator("#play").click();
  const flying = await timeFrames(page, FLYING_FRAMES);
  const at = await page.evaluate(() => document.getElementById("at-value").value);
  const playing = await page.evaluate(() => document.getElementById("play").getAttribute("aria-pressed"));
  await page.close();

  console.log(`the city, ${solid}, beta 0.8, 1280 x 768 device pixels:`);
  console.log(`  turning, paused: ${frameTimeLine(turning.intervals)}; hidden lines worked out ${turning.casts} times`);
  console.log("    " + shareLine("the core's share", turning.core));
  console.log(`  flying to ${at}: ${frameTimeLine(flying.intervals)}`);
  // Once the flight has stopped, frames draw nothing: the core's share
  // counts the frames flown alone.
  if (playing !== "true") console.log("    (the flight reached its end while timed: the frame times include still frames)");
  console.log("    " + shareLine(`the core's share (${flying.core.length} frames flown)`, flying.core));
}
await browser.close();
