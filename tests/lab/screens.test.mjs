// The page as people use it: on a laptop, a large screen and a phone, with
// a mouse, a wheel, fingers and keys, a screen reader and the help panel.
import { expect, test } from "@playwright/test";
import { readFileSync } from "node:fs";

import { address, open, pagePath, pageUrl } from "./labpage.mjs";

// Waits for this many of the display's frames, on a clock of the test's own
// (see countPageFrames): the page itself may ask for none in them.
const ownFrames = (page, count) =>
  page.evaluate(
    (n) => new Promise((done) => {
      const step = () => (--n <= 0 ? done() : window.ownFrame(step));
      window.ownFrame(step);
    }),
    count,
  );

// Counts the frames the page asks for; the test keeps a frame clock apart.
const countPageFrames = (page) =>
  page.addInitScript(() => {
    const original = window.requestAnimationFrame.bind(window);
    window.ownFrame = original;
    window.pageFrames = 0;
    window.requestAnimationFrame = (callback) => {
      ++window.pageFrames;
      return original(callback);
    };
  });

// Two of the display's frames, for a page whose frames are not counted.
const ownFramesAfterInit = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

const box = (page, selector) =>
  page.locator(selector).evaluate((e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  });

test.describe("the page on a screen of its size", () => {
  const screens = [
    { name: "a laptop's 1280 × 800", width: 1280, height: 800, scale: 1, touch: false, beside: true },
    { name: "a large screen's 1920 × 1080", width: 1920, height: 1080, scale: 1, touch: false, beside: true },
    { name: "a phone's 390 × 844", width: 390, height: 844, scale: 3, touch: true, beside: false },
  ];
  for (const screen of screens) {
    test(`shows the whole picture with its readouts and controls on ${screen.name}`, async ({ browser }) => {
      const context = await browser.newContext({
        viewport: { width: screen.width, height: screen.height }, deviceScaleFactor: screen.scale,
        isMobile: screen.touch, hasTouch: screen.touch, locale: "en-GB",
      });
      const page = await context.newPage();
      await open(page, pageUrl + "#scene=tunnel&colour=spectrum&play=0");
      const picture = await box(page, "#view");
      expect(picture.top).toBeGreaterThanOrEqual(0);
      expect(picture.right).toBeLessThanOrEqual(screen.width);
      expect((await box(page, "#readouts")).bottom).toBeLessThanOrEqual(screen.height);
      expect(Math.abs(picture.width / picture.height - 5 / 3)).toBeLessThan(0.01);
      // As large as the screen lets it be: its width or its height all but used.
      expect(Math.max(picture.width / screen.width, picture.bottom / screen.height)).toBeGreaterThan(0.65);

      const controls = page.locator("#controls");
      if (screen.beside) {
        await expect(controls).toBeVisible();
        await expect(page.locator("#panel-toggle")).toBeHidden();
        const panel = await box(page, "#controls");
        expect(panel.left).toBeGreaterThanOrEqual(picture.right);
        expect(panel.top).toBeLessThan(screen.height / 4);
      } else {
        await expect(controls).toBeHidden();
        await page.locator("#panel-toggle").click();
        await expect(controls).toBeVisible();
        await expect(page.locator("#panel-toggle")).toHaveAttribute("aria-expanded", "true");
        // Every target a finger has: 44 CSS pixels at least each way.
        const small = await page.evaluate(() =>
          [...document.querySelectorAll("button, select, input")]
            .filter((e) => e.getClientRects().length > 0 && !e.closest(".unseen"))
            .map((e) => ({ id: e.id || e.textContent, r: e.getBoundingClientRect() }))
            .filter(({ r }) => r.width < 44 || r.height < 44)
            .map(({ id, r }) => `${id} ${r.width}x${r.height}`));
        expect(small).toEqual([]);
        // The legend's words no smaller than on the window's own picture.
        expect(await page.evaluate(() => window.orvaneLab.legendFont())).toBeGreaterThanOrEqual(10);
      }
      await context.close();
    });
  }

  test("full screen shows the picture alone with its readouts, and gives the page back", async ({ browser }) => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "en-GB" });
    const page = await context.newPage();
    await open(page, pageUrl + "#scene=tunnel&play=0");
    const before = await box(page, "#view");
    await page.locator("#fullscreen").click();
    await expect(page.locator("#stage")).toHaveClass(/alone/);
    await expect(page.locator("#fullscreen")).toHaveAttribute("aria-pressed", "true");
    await expect.poll(async () => (await box(page, "#view")).height).toBeGreaterThan(before.height);
    const alone = await box(page, "#view");
    const viewport = page.viewportSize();
    expect(alone.bottom).toBeLessThanOrEqual(viewport.height);
    expect(alone.right).toBeLessThanOrEqual(viewport.width);
    expect((await box(page, "#readouts")).bottom).toBeLessThanOrEqual(viewport.height);
    // Nothing of the page's controls shows: the stage covers them.
    const panel = await box(page, "#controls");
    const covered = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).closest("#stage") !== null,
      [panel.left + 10, panel.top + 10]);
    expect(covered).toBe(true);
    await page.locator("#fullscreen").click();
    await expect(page.locator("#stage")).not.toHaveClass(/alone/);
    await expect.poll(async () => (await box(page, "#view")).height).toBeCloseTo(before.height, 0);
    await context.close();
  });
});

test.describe("fingers, the wheel and keys on the picture", () => {
  test("a two-finger pinch zooms and turns nothing; one finger drags", async ({ browser }) => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await open(page, pageUrl + "#scene=tunnel&play=0&yaw=0&pitch=0&zoom=1");
    const picture = await box(page, "#view");
    const cx = picture.left + picture.width / 2, cy = picture.top + picture.height / 2;
    const touch = await context.newCDPSession(page);
    const fingers = (spread, dy = 0) => [
      { x: cx - spread, y: cy + dy, id: 1 },
      { x: cx + spread, y: cy - dy, id: 2 },
    ];
    await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(20) });
    for (let spread = 25; spread <= 80; spread += 5)
      await touch.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(spread, spread / 4) });
    await expect.poll(() => page.locator("#zoom").inputValue().then(Number)).toBeGreaterThan(3.5);
    expect(await page.locator("#yaw").inputValue()).toBe("0");
    expect(await page.locator("#pitch").inputValue()).toBe("0");
    await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    // One finger drags the view round, level.
    await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: cx, y: cy, id: 3 }] });
    for (let dx = 10; dx <= 40; dx += 10)
      await touch.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: cx - dx, y: cy, id: 3 }] });
    await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await expect.poll(() => page.locator("#yaw").inputValue().then(Number)).toBeGreaterThan(0);
    expect(await page.locator("#pitch").inputValue()).toBe("0");
    await expect.poll(() => page.url()).toMatch(/&yaw=[1-9][^&]*&pitch=0&zoom=[3-8]/);
    await context.close();
  });

  test("the wheel zooms in and out, and the page does not scroll", async ({ browser }) => {
    const context = await browser.newContext({ viewport: { width: 700, height: 500 } });
    const page = await context.newPage();
    await open(page, pageUrl + "#scene=tunnel&play=0&zoom=1");
    await page.locator("#panel-toggle").click();
    expect(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight)).toBe(true);
    const picture = await box(page, "#view");
    await page.mouse.move(picture.left + picture.width / 2, picture.top + picture.height / 2);
    await page.mouse.wheel(0, -500);
    await expect.poll(() => page.locator("#zoom").inputValue().then(Number)).toBeGreaterThan(2);
    const zoomed = Number(await page.locator("#zoom").inputValue());
    await page.mouse.wheel(0, 250);
    await expect.poll(() => page.locator("#zoom").inputValue().then(Number)).toBeLessThan(zoomed);
    expect(await page.evaluate(() => window.scrollY)).toBe(0);
    await expect.poll(() => page.url()).not.toContain("zoom=1&");
    await context.close();
  });

  test("the picture's keys never scroll the page, and the arrows still turn the view", async ({ browser }) => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await open(page, pageUrl + "#scene=tunnel&play=0&yaw=0&pitch=0");
    await page.locator("#panel-toggle").click();
    expect(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight)).toBe(true);
    await page.locator("#view").focus();
    for (const key of ["Space", "PageDown", "End", "ArrowDown", "ArrowRight"]) {
      await page.keyboard.press(key);
      await ownFramesAfterInit(page);
      expect(await page.evaluate(() => window.scrollY), key).toBe(0);
    }
    await expect(page.locator("#pitch")).toHaveValue("-5");
    await expect(page.locator("#yaw")).toHaveValue("5");
    await context.close();
  });
});

test.describe("the probe", () => {
  const numbers = async (page) => ({
    seen: Number(await page.locator("#theta-seen").textContent()),
    theta: Number(await page.locator("#theta").textContent()),
    doppler: Number(await page.locator("#doppler").textContent()),
  });
  const rad = (deg) => (deg * Math.PI) / 180;
  // The aberration and the Doppler factor of the numbers shown, at β.
  const expectLight = (probe, beta) => {
    const gamma = 1 / Math.sqrt(1 - beta * beta);
    const c = Math.cos(rad(probe.theta));
    expect(probe.doppler).toBeCloseTo(gamma * (1 + beta * c), 2);
    expect(Math.cos(rad(probe.seen))).toBeCloseTo((c + beta) / (1 + beta * c), 2);
  };

  test("follows the picture as it changes, not only the pointer, and says it in words", async ({ page }) => {
    await open(page, address({ scene: "tunnel", beta: "0.6", play: "0", size: "600x360", yaw: "0", pitch: "0", zoom: "1" }));
    const picture = await box(page, "#view");
    await page.mouse.move(picture.left + 300, picture.top + 180);
    // Straight ahead: θ = θ′ = 0 and D = γ (1 + β) = 2 at β 0.6.
    await expect(page.locator("#doppler")).toHaveText("2.000");
    await expect(page.locator("#theta-seen")).toHaveText("0.0");
    await page.mouse.move(picture.left + 480, picture.top + 100);
    const off = await numbers(page);
    expect(off.seen).toBeGreaterThan(20);
    expectLight(off, 0.6);
    await expect(page.locator("#probe-text")).toContainText(off.doppler.toFixed(3));
    // β changed with the pointer still: the same pixel's light at the new speed.
    await page.getByLabel("β", { exact: true }).fill("0.9");
    await expect(page.locator("#theta-seen")).toHaveText(off.seen.toFixed(1));
    await expect.poll(() => numbers(page).then((n) => n.doppler)).not.toBe(off.doppler);
    const faster = await numbers(page);
    expectLight(faster, 0.9);
    expect(faster.theta).toBeGreaterThan(off.theta); // the same seen angle comes from further back
    await expect(page.locator("#probe-text")).toContainText(faster.doppler.toFixed(3));
    // Off the picture, unpinned, it shows nothing rather than old numbers.
    await page.mouse.move(picture.left + 300, picture.bottom + 200);
    await expect(page.locator("#doppler")).toHaveText("–");
  });

  // Where the page draws the pinned probe, from its sentence: "… 47 % from the left, 50 % from the top …".
  const probePercent = async (page) => {
    const [x, y] = (await page.locator("#probe-text").textContent()).match(/\d+ %/g).map((p) => Number.parseInt(p));
    return { x, y };
  };
  const turnTo = (page, view) =>
    page.evaluate((hash) => { location.hash = hash; }, new URLSearchParams(view).toString());

  test("pinned, it holds its direction of the scene as the view turns and zooms, and the keys move it", async ({ page }) => {
    const view = { scene: "tunnel", beta: "0.6", play: "0", size: "600x360", yaw: "0", pitch: "0", zoom: "1" };
    await open(page, address(view));
    await page.locator("#view").focus();
    await page.keyboard.press("p");
    await expect(page.locator("#probe-pin")).toHaveAttribute("aria-pressed", "true");
    await expect(page.locator("#doppler")).toHaveText("2.000");
    const picture = await box(page, "#view");
    await page.mouse.move(picture.left + 50, picture.top + 50);
    await expect(page.locator("#doppler")).toHaveText("2.000");
    // Turned 10° right, the direction straight ahead is drawn 100 tan 10° pixels
    // left of the centre (47 % of 600), still seen at θ′ 0 with D 2.
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await expect(page.locator("#probe-text")).toContainText("47 % from the left, 50 % from the top");
    await expect(page.locator("#theta-seen")).toHaveText("0.0");
    await expect(page.locator("#doppler")).toHaveText("2.000");
    // Zoomed twice, 200 tan 10° pixels left (44 %); raised 5°, 200 tan 5° pixels down (55 %).
    await turnTo(page, { ...view, yaw: "10", pitch: "5", zoom: "2" });
    await expect.poll(() => probePercent(page)).toEqual({ x: 44, y: 55 });
    await expect(page.locator("#doppler")).toHaveText("2.000");
    await expect(page.locator("#probe-outside")).toBeHidden();
    await page.keyboard.press("Home");
    await expect.poll(() => probePercent(page)).toEqual({ x: 50, y: 50 });
    for (let i = 0; i < 5; ++i) await page.keyboard.press("Shift+ArrowRight");
    await expect.poll(() => numbers(page).then((n) => n.seen)).toBeGreaterThan(5);
    expect(await page.locator("#yaw").inputValue()).toBe("0"); // the view did not turn
    expectLight(await numbers(page), 0.6);
    await expect(page.locator("#probe-text")).toContainText("60 %");
    // Moved by the keys, it holds the new point's direction: turned onto it, it is at the centre.
    const moved = await numbers(page);
    await turnTo(page, { ...view, yaw: String(moved.seen) });
    await expect.poll(() => probePercent(page)).toEqual({ x: 50, y: 50 });
    await page.locator("#probe-pin").click();
    await expect(page.locator("#probe-pin")).toHaveAttribute("aria-pressed", "false");
  });

  test("pinned, it follows its direction of the scene as the speed changes, and says when it is outside the picture", async ({ page }) => {
    const view = { scene: "tunnel", beta: "0.3", play: "0", size: "600x360", yaw: "0", pitch: "0", zoom: "1" };
    await open(page, address(view));
    const picture = await box(page, "#view");
    await page.mouse.move(picture.left + 540, picture.top + 90);
    await expect.poll(() => numbers(page).then((n) => n.seen)).toBeGreaterThan(60);
    await page.locator("#view").focus();
    await page.keyboard.press("p");
    const slow = await numbers(page);
    const at = await probePercent(page);
    // Faster, the light from the same direction of the scene is crowded forwards:
    // the same θ, a smaller θ′, drawn nearer the centre.
    await page.getByLabel("β", { exact: true }).fill("0.9");
    await expect.poll(() => numbers(page).then((n) => n.doppler)).not.toBe(slow.doppler);
    const fast = await numbers(page);
    expect(fast.theta).toBeCloseTo(slow.theta, 1);
    expect(fast.seen).toBeLessThan(slow.seen - 20);
    expectLight(fast, 0.9);
    const nearer = await probePercent(page);
    expect(nearer.x).toBeLessThan(at.x);
    expect(nearer.y).toBeGreaterThan(at.y);
    // Turned away, it is outside the picture: the page says so, and its
    // numbers stay those of its direction.
    await expect(page.locator("#probe-outside")).toBeHidden();
    await turnTo(page, { ...view, beta: "0.9", yaw: "180" });
    await expect(page.locator("#probe-outside")).toBeVisible();
    await expect(page.locator("#probe-text")).toContainText("outside the picture");
    await expect(page.locator("#theta")).toHaveText(fast.theta.toFixed(1));
    await expect(page.locator("#doppler")).toHaveText(fast.doppler.toFixed(3));
    // Turned back, it is where it was.
    await turnTo(page, { ...view, beta: "0.9" });
    await expect(page.locator("#probe-outside")).toBeHidden();
    await expect.poll(() => probePercent(page)).toEqual(nearer);
  });
});

test.describe("the help panel", () => {
  test("explains the images, the angles with their formulas, the keys, and opens each guided view", async ({ browser }) => {
    const context = await browser.newContext({ locale: "en-GB" });
    const page = await context.newPage();
    await open(page, pageUrl + "#scene=helix&play=0");
    const help = page.locator("#help");
    await expect(help).toBeHidden();
    await page.locator("#help-toggle").click();
    await expect(help).toBeVisible();
    for (const words of ["Yellow: the classical image", "D = γ (1 + β cos θ)",
      "cos θ′ = (cos θ + β) / (1 + β cos θ)", "T′ = D T", "Home", "Shift + ← → ↑ ↓"])
      await expect(help).toContainText(words);
    const views = await help.locator("button[data-view]").evaluateAll((buttons) => buttons.map((b) => b.dataset.view));
    expect(views.length).toBeGreaterThan(3);
    for (const [i, hash] of views.entries()) {
      await help.locator("button[data-view]").nth(i).click();
      const named = new URLSearchParams(hash);
      const chosen = named.has("world") ? "world=" + named.get("world") : "scene=" + named.get("scene");
      await expect(page.locator("#scene")).toHaveValue(chosen);
      await expect(page.locator("#beta")).toHaveValue(named.get("beta"));
      await expect.poll(() => page.evaluate(() => window.orvaneLab.flies())).toBe(chosen);
    }
    await page.locator("#language").click();
    await expect(help).toContainText("D = γ (1 + β cos θ)");
    await expect(help).toContainText("ドップラー因子");
    await context.close();
  });
});

test.describe("what a screen reader is told", () => {
  test("a changed scene, but not the readouts while flying", async ({ browser }) => {
    const context = await browser.newContext({ locale: "en-GB" });
    const page = await context.newPage();
    await open(page, pageUrl + "#scene=tunnel&play=1");
    await page.evaluate(() => {
      window.liveChanges = [];
      const live = document.querySelectorAll(
        '[aria-live]:not([aria-live="off"]), [role="status"], [role="alert"], [role="log"], output:not([aria-live="off"])');
      const observer = new MutationObserver((records) => {
        for (const r of records) window.liveChanges.push((r.target.id || r.target.parentElement?.id) ?? "?");
      });
      for (const e of live) observer.observe(e, { childList: true, characterData: true, subtree: true });
    });
    await page.waitForFunction(() => Number(document.getElementById("distance").value) > 100);
    expect(await page.evaluate(() => window.liveChanges)).toEqual([]);
    await page.locator("#scene").selectOption("scene=corridor");
    await expect(page.locator("#announce")).toHaveText("Scene: Corridor");
    expect(await page.evaluate(() => window.liveChanges)).toEqual(["announce"]);
    await context.close();
  });
});

test.describe("the page's smaller manners", () => {
  test("its language attribute follows the page's language, never a fixed one", async ({ browser }) => {
    expect(readFileSync(pagePath, "utf8").match(/<html[^>]*>/)[0]).toBe("<html>");
    for (const [locale, lang, ratio] of [["en-GB", "en", "Ratio to the speed of light"], ["ja-JP", "ja", "光速との比"]]) {
      const context = await browser.newContext({ locale });
      const page = await context.newPage();
      await open(page, pageUrl + "#play=0");
      await expect(page.locator("html")).toHaveAttribute("lang", lang);
      await expect(page.locator("legend", { hasText: ratio })).toBeVisible();
      await page.locator("#language").click();
      await expect(page.locator("html")).not.toHaveAttribute("lang", lang);
      await context.close();
    }
  });

  test("Japanese words are not broken inside, however narrow their place", async ({ browser }) => {
    const context = await browser.newContext({ locale: "ja-JP" });
    const page = await context.newPage();
    await open(page, pageUrl + "#play=0");
    const lines = await page.locator('label[for="searchlight"]').evaluate((label) => {
      label.style.display = "inline-block";
      label.style.width = "3em"; // narrower than the word
      const word = label.firstChild;
      const range = document.createRange();
      range.setStart(word, 0);
      range.setEnd(word, "サーチライト".length);
      return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
    });
    expect(lines).toBe(1);
    await context.close();
  });

  test("the scene the page opens with is first in the list", async ({ page }) => {
    await open(page, pageUrl + "#play=0");
    const first = await page.locator("#scene option").first().getAttribute("value");
    expect(first).toBe("scene=tunnel");
  });

  test("playing past either end stops there", async ({ page }) => {
    await open(page, pageUrl + "#scene=tunnel&play=0");
    const end = await page.locator("#at").getAttribute("max");
    const start = await page.locator("#at").getAttribute("min");
    await page.evaluate((at) => { location.hash = `scene=tunnel&play=0&at=${at}`; }, Number(end) - 150);
    await page.locator("#speed").fill(await page.locator("#speed").getAttribute("max"));
    await page.locator("#play").click();
    await expect(page.locator("#play")).toHaveAttribute("aria-pressed", "false");
    await expect(page.locator("#at-value")).toHaveText(end);
    await expect.poll(() => page.url()).toContain(`at=${end}&`);
    await page.evaluate((at) => { location.hash = `scene=tunnel&play=0&at=${at}`; }, Number(start) + 150);
    await page.locator("#reverse").click();
    await expect(page.locator("#play")).toHaveAttribute("aria-pressed", "false");
    await expect(page.locator("#at-value")).toHaveText(start);
  });

  test("a still page asks for no frame until something changes", async ({ page }) => {
    await countPageFrames(page);
    await open(page, address({ scene: "tunnel", play: "0", beta: "0.5" }));
    await ownFrames(page, 10);
    const settled = await page.evaluate(() => window.pageFrames);
    await ownFrames(page, 30);
    expect(await page.evaluate(() => window.pageFrames)).toBe(settled);
    // β moved: the page draws the new picture, then is still again.
    const before = await page.evaluate(() => document.getElementById("view").toDataURL());
    await page.getByLabel("β", { exact: true }).fill("0.9");
    await expect.poll(() => page.evaluate(() => window.pageFrames)).toBeGreaterThan(settled);
    await expect.poll(() => page.evaluate(() => document.getElementById("view").toDataURL())).not.toBe(before);
    await ownFrames(page, 5);
    const again = await page.evaluate(() => window.pageFrames);
    await ownFrames(page, 30);
    expect(await page.evaluate(() => window.pageFrames)).toBe(again);
    // Played, it flies frame after frame.
    await page.locator("#play").click();
    await expect.poll(() => page.evaluate(() => window.pageFrames)).toBeGreaterThan(again + 30);
  });
});
