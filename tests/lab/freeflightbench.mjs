// The lab's frame-time benchmark of free flight, in the system's chromium,
// headless and drawing in software: the shipped city at 1280 x 768 device
// pixels, both images, flown first straight along +z at β 0.5 and then
// freely: W held from β 0.5 at a thrust of 0.2 c a second while the view
// turns 5° to the right every ten frames, so that the path turns too.
// Prints, for each, the median and the 99th percentile of 600 frame times
// and the core's share.
//
//   node tests/lab/freeflightbench.mjs   (after cmake --build --preset web)
import { frameTimeLine, launchSoftwareChromium, newBenchPage, quantile, shareLine } from "./benchpage.mjs";
import { address } from "./labpage.mjs";

const FRAMES = 600;

// Times `frames` frames after ten to settle; with `steer`, W is held on the
// picture from the first and ArrowRight pressed every ten frames, as a
// person's keys would.
async function timeFlight(page, frames, steer) {
  return page.evaluate(({ count, steer }) => new Promise((done) => {
    const canvas = document.getElementById("view");
    const key = (type, k) => canvas.dispatchEvent(new KeyboardEvent(type, { key: k, bubbles: true }));
    const stamps = [];
    const timing = window.orvaneLab.startTiming();
    if (steer) key("keydown", "w");
    const step = (now) => {
      stamps.push(now);
      if (steer && stamps.length % 10 === 0) key("keydown", "ArrowRight");
      if (stamps.length <= count + 10) requestAnimationFrame(step);
      else {
        if (steer) key("keyup", "w");
        done({ stamps: stamps.slice(10), core: timing.core.slice(10, 10 + count),
               traveller: window.orvaneLab.traveller() });
      }
    };
    requestAnimationFrame(step);
  }), { count: frames, steer });
}

const browser = await launchSoftwareChromium();
const runs = [
  { name: "straight", view: { beta: "0.5" }, steer: false },
  { name: "free (thrust and turn)", view: { beta: "0.5", thrust: "0.2" }, steer: true },
];
for (const run of runs) {
  const page = await newBenchPage(browser);
  await page.goto(address({ world: "city", mode: "2", colour: "plain", play: "1", size: "1280x768", ...run.view }));
  await page.waitForFunction(() => window.orvaneLab && window.orvaneLab.worldSegments() > 0);
  await page.locator("#view").focus();
  const result = await timeFlight(page, FRAMES, run.steer);
  await page.close();
  const intervals = result.stamps.slice(1).map((t, i) => t - result.stamps[i]);
  const t = result.traveller;
  console.log(`${run.name}: city, β at the end ${t.beta.toFixed(4)}, heading ` +
    `(${t.heading.x.toFixed(2)}, ${t.heading.y.toFixed(2)}, ${t.heading.z.toFixed(2)})`);
  console.log("  " + frameTimeLine(intervals));
  console.log("  " + shareLine("the core's share", result.core));
}
await browser.close();
