// The lab's drag benchmark, in the system's chromium, headless and drawing in
// software: the worst scene the window admits at 1280 x 768 device pixels,
// both images, spectrum colours with the searchlight, paused. Times what one
// control event costs the page at once (its handler: the core's setters and
// the controls), and the core's drawing of the frame that follows: 300 drag
// steps, then 40 steps of β, which must fill the colour table again. Each
// event is dispatched on its own frame, as a pointer or a slider would be.
//
//   node tests/lab/dragbench.mjs        (after cmake --build --preset web)
//   ORVANE_LAB_PAGE=other/index.html node tests/lab/dragbench.mjs
import { launchSoftwareChromium, newBenchPage, shareLine, worstScene } from "./benchpage.mjs";
import { address, pagePath } from "./labpage.mjs";

const DRAG_STEPS = 300;
const BETA_STEPS = 40;

const browser = await launchSoftwareChromium();
const page = await newBenchPage(browser);
await page.goto(address({ scene: "tunnel", beta: "0.5", mode: "2", colour: "spectrum", searchlight: "1", play: "0", size: "1280x768" }));
await page.waitForFunction(() => window.orvaneLab && window.orvaneLab.firstPicture() !== null);
await page.locator("#file").setInputFiles({ name: "worst.txt", mimeType: "text/plain", buffer: Buffer.from(worstScene()) });
await page.waitForFunction(() => window.orvaneLab.linesDrawn() > 19000);

const box = await page.locator("#view").boundingBox();
await page.mouse.move(box.x + 640, box.y + 384);
await page.mouse.down();
const result = await page.evaluate(({ dragSteps, betaSteps, x, y }) => new Promise((done) => {
  const view = document.getElementById("view");
  const beta = document.getElementById("beta");
  const timing = window.orvaneLab.startTiming();
  const frame = () => new Promise((next) => requestAnimationFrame(() => next()));
  const timed = (dispatch) => {
    const started = performance.now();
    dispatch();
    return performance.now() - started;
  };
  (async () => {
    const drag = [], dragFrames = [], betaTimes = [], betaFrames = [];
    for (let i = 1; i <= dragSteps; ++i) {
      drag.push(timed(() => view.dispatchEvent(new PointerEvent("pointermove", {
        pointerId: 1, clientX: x - (i % 40), clientY: y + (i % 7), offsetX: 0, bubbles: true }))));
      const drawn = timing.core.length;
      await frame();
      await frame();
      dragFrames.push(...timing.core.slice(drawn, drawn + 1));
    }
    for (let i = 1; i <= betaSteps; ++i) {
      beta.value = String(i % 2 ? 0.6 : 0.5);
      betaTimes.push(timed(() => beta.dispatchEvent(new Event("input", { bubbles: true }))));
      const drawn = timing.core.length;
      await frame();
      await frame();
      betaFrames.push(...timing.core.slice(drawn, drawn + 1));
    }
    done({ drag, dragFrames, betaTimes, betaFrames });
  })();
}), { dragSteps: DRAG_STEPS, betaSteps: BETA_STEPS, x: box.x + 640, y: box.y + 384 });
await page.mouse.up();
const lines = await page.evaluate(() => window.orvaneLab.linesDrawn());
await browser.close();

console.log(`${pagePath}: 1280 x 768 device pixels, ${lines} lines a frame, spectrum with the searchlight`);
console.log(shareLine(`a drag step, the handler (${result.drag.length})`, result.drag));
console.log(shareLine(`the core's drawing of the frame after it (${result.dragFrames.length})`, result.dragFrames));
console.log(shareLine(`a step of beta, the handler (${result.betaTimes.length})`, result.betaTimes));
console.log(shareLine(`the core's drawing of the frame after it (${result.betaFrames.length})`, result.betaFrames));
