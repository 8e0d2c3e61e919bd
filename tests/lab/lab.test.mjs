import { expect, test } from "@playwright/test";
import { readFileSync } from "node:fs";

import { address, agreement, canvasPixels, nextFrames, open, pageUrl, renderedFrame, sceneFile } from "./labpage.mjs";

// Waits until the page has drawn frames over at least this many milliseconds
// of its own clock: a paused page must not have moved in them.
const framesOver = (page, ms) =>
  page.evaluate(
    (span) =>
      new Promise((done) => {
        let first;
        const step = (now) => {
          first ??= now;
          if (now - first >= span) done();
          else requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    ms,
  );

const still = (view) => ({ colour: "plain", play: "0", size: "600x360", ...view });

test.describe("opening the page from a file", () => {
  test("shows a picture with no console error and no request beyond the page", async ({ page }) => {
    const problems = [];
    const requests = [];
    page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
    page.on("pageerror", (e) => problems.push(String(e)));
    page.on("request", (r) => requests.push(r.url()));
    await open(page, pageUrl);
    await nextFrames(page);
    expect(problems).toEqual([]);
    expect(requests.filter((url) => url.split("#")[0] !== pageUrl)).toEqual([]);
    await expect(page.locator("#view")).toBeVisible();
    await expect.poll(() => page.url()).toContain("scene=tunnel");
  });
});

test.describe("the page's manners", () => {
  test("with reduced motion asked for, it starts paused", async ({ page }) => {
    await page.emulateMedia({ reducedMotion: "reduce" });
    await open(page, pageUrl + "#scene=tunnel&play=1");
    await framesOver(page, 300);
    await expect(page.locator("#play")).toHaveAttribute("aria-pressed", "false");
    await expect(page.locator("#at-value")).toHaveText("0");
    await expect.poll(() => page.url()).toContain("play=0");
  });

  test("its texts are Japanese in a Japanese browser, English elsewhere, and switch", async ({ browser }) => {
    for (const [locale, play, other] of [["ja-JP", "▶ 再生", "▶ Play"], ["en-GB", "▶ Play", "▶ 再生"]]) {
      const context = await browser.newContext({ locale });
      const page = await context.newPage();
      await open(page, pageUrl + "#play=0");
      await expect(page.locator("#play")).toHaveText(play);
      await page.locator("#language").click();
      await expect(page.locator("#play")).toHaveText(other);
      await context.close();
    }
  });
});

test.describe("an address shows its view as kestrun-render draws it", () => {
  const views = [
    { name: "the window's view", scene: "tunnel", beta: "0.8", at: "600", mode: "2", yaw: "0", pitch: "0", zoom: "1" },
    { name: "turned right and raised", scene: "corridor", beta: "0.5", at: "320", mode: "2", yaw: "40", pitch: "10", zoom: "1.5" },
    { name: "looking back at 0.9", scene: "lattice", beta: "0.9", at: "1000", mode: "2", yaw: "180", pitch: "0", zoom: "1" },
    { name: "looking down, zoomed", scene: "helix", beta: "0.3", at: "100", mode: "1", yaw: "-30", pitch: "-45", zoom: "3" },
  ];
  for (const { name, ...view } of views) {
    test(name, async ({ page }) => {
      await open(page, address(still(view)));
      const same = await agreement(page, renderedFrame(view));
      expect(same.sizes).toBe(true);
      expect(same.lit).toBeGreaterThan(200);
      expect(same.ab).toBeGreaterThan(0.97);
      expect(same.ba).toBeGreaterThan(0.97);
    });
  }

  test("at 200 %, at the display's device pixels, as the tool draws at scale 2", async ({ browser }) => {
    const context = await browser.newContext({ deviceScaleFactor: 2, viewport: { width: 1000, height: 1000 } });
    const page = await context.newPage();
    const { name, ...view } = views[1];
    await open(page, address(still(view)));
    const same = await agreement(page, renderedFrame(view, "png", 2));
    expect(same.sizes).toBe(true);
    expect(Math.min(same.ab, same.ba)).toBeGreaterThan(0.97);
    await context.close();
  });

  test("and not as the tool draws another view", async ({ page }) => {
    const { name, ...view } = views[1];
    await open(page, address(still(view)));
    const other = await agreement(page, renderedFrame({ ...view, yaw: "70" }));
    expect(Math.min(other.ab, other.ba)).toBeLessThan(0.6);
  });
});

test.describe("moving beta", () => {
  test("changes the picture to the new speed's", async ({ page }) => {
    // The relativistic image alone: the classical one does not change with β.
    const view = { scene: "lattice", beta: "0.5", at: "400", mode: "0", yaw: "20", pitch: "0", zoom: "1" };
    await open(page, address(still(view)));
    await page.getByLabel("β", { exact: true }).fill("0.9");
    await nextFrames(page);
    await expect(page.locator("#gamma")).toHaveText("γ 2.294");
    await expect.poll(() => page.url()).toContain("beta=0.9");
    const now = await agreement(page, renderedFrame({ ...view, beta: "0.9" }));
    expect(Math.min(now.ab, now.ba)).toBeGreaterThan(0.97);
    const before = await agreement(page, renderedFrame(view));
    expect(Math.min(before.ab, before.ba)).toBeLessThan(0.8);
  });
});

test.describe("turning the view", () => {
  test("by dragging the picture and by the arrow keys, into the address", async ({ page }) => {
    await open(page, address(still({ scene: "tunnel", beta: "0.5", at: "0", mode: "2", yaw: "0", pitch: "0", zoom: "1" })));
    const box = await page.locator("#view").boundingBox();
    await page.mouse.move(box.x + 300, box.y + 180);
    await page.mouse.down();
    await page.mouse.move(box.x + 200, box.y + 140, { steps: 5 });
    await page.mouse.up();
    // The world follows the pointer: dragged left and up, the view turns right and down.
    await expect(page.locator("#yaw")).toHaveValue("25");
    await expect(page.locator("#pitch")).toHaveValue("-10");
    await expect.poll(() => page.url()).toContain("yaw=25&pitch=-10");

    await page.locator("#view").focus();
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowUp");
    await expect(page.locator("#yaw")).toHaveValue("20");
    await expect.poll(() => page.url()).toContain("yaw=20&pitch=-5");
    await page.keyboard.press("Home");
    await expect.poll(() => page.url()).toContain("yaw=0&pitch=0&zoom=1");

    await page.getByLabel(/Yaw/).fill("200");
    await page.getByLabel(/Yaw/).press("Enter");
    await expect(page.locator("#yaw")).toHaveValue("-160");
  });

  test("changing the address by hand follows it, bad values clamped", async ({ page }) => {
    await open(page, address(still({ scene: "tunnel", beta: "0.5", at: "0", mode: "2", yaw: "0", pitch: "0", zoom: "1" })));
    await page.evaluate(() => { location.hash = "scene=road&beta=7&pitch=abc&zoom=99&yaw=45"; });
    await expect(page.locator("#yaw")).toHaveValue("45");
    await expect(page.locator("#beta")).toHaveValue("0.99");
    await expect(page.locator("#zoom")).toHaveValue("8");
    await expect(page.locator("#scene")).toHaveValue("scene=road");
  });
});

test.describe("scenes from disk", () => {
  const view = still({ scene: "helix", beta: "0.5", at: "100", mode: "2", yaw: "0", pitch: "0", zoom: "1" });

  // Every message in the page's language, the reader's reason inline in it,
  // said again in the other when the language is switched: the Japanese
  // page as the window says it, with no English word.
  const segment = "0,100,100,0,100,200\r\n";
  const refusals = [
    ["not a number", "1,2,3\r\nnot a number\r\n", "The scene cannot be read: segment 1, field 4: not a number",
     "ﾃﾞｰﾀの読込に失敗しました。セグメント 1 の欄 4：数ではありません"],
    ["empty", "", "The scene cannot be read: the file is empty", "ﾃﾞｰﾀの読込に失敗しました。ファイルが空です"],
    ["blank", " \r\n\r\n", "The scene cannot be read: the file holds no segment, only blanks",
     "ﾃﾞｰﾀの読込に失敗しました。ファイルには空白しかなく、セグメントがありません"],
  ];
  const expectJapanese = async (page, message) => {
    await expect(page.getByRole("alert")).toHaveText(message);
    expect(await page.getByRole("alert").textContent()).not.toMatch(/[A-Za-z]/);
  };
  for (const [name, content, english, japanese] of refusals) {
    for (const locale of ["en-GB", "ja-JP"]) {
      test(`a refused file (${name}) says why in the page's language (${locale}), the flying scene stays`, async ({ browser }) => {
        const context = await browser.newContext({ locale });
        const page = await context.newPage();
        await open(page, address(view));
        const before = await canvasPixels(page);
        await page.locator("#file").setInputFiles({ name: "broken.txt", mimeType: "text/plain", buffer: Buffer.from(content) });
        const [first, then] = locale === "ja-JP" ? [japanese, english] : [english, japanese];
        if (locale === "ja-JP") await expectJapanese(page, first);
        else await expect(page.getByRole("alert")).toHaveText(first);
        await nextFrames(page);
        expect(await canvasPixels(page)).toBe(before);
        await expect(page.locator("#scene")).toHaveValue("scene=helix");
        await page.locator("#language").click();
        if (locale === "ja-JP") await expect(page.getByRole("alert")).toHaveText(then);
        else await expectJapanese(page, then);
        await context.close();
      });
    }
  }

  test("a file of more than 99 segments flies its first 99 and says so, in either language", async ({ browser }) => {
    for (const [locale, note] of [
      ["en-GB", "Only the first 99 segments of this file were read: a scene holds at most 99"],
      ["ja-JP", "最初の 99 本のセグメントだけを読みました（シーンは 99 本までです）"],
    ]) {
      const context = await browser.newContext({ locale });
      const page = await context.newPage();
      await open(page, address(view));
      const before = await canvasPixels(page);
      await page.locator("#file").setInputFiles({ name: "long.txt", mimeType: "text/plain", buffer: Buffer.from(segment.repeat(100)) });
      await expect(page.getByRole("alert")).toHaveText(note);
      await expect(page.locator("#scene option:checked")).toHaveText(/long\.txt/);
      await nextFrames(page);
      expect(await canvasPixels(page)).not.toBe(before);
      // Exactly 99 is the whole file: nothing to say.
      await page.locator("#file").setInputFiles({ name: "whole.txt", mimeType: "text/plain", buffer: Buffer.from(segment.repeat(99)) });
      await expect(page.locator("#scene option:checked")).toHaveText(/whole\.txt/);
      await expect(page.getByRole("alert")).toBeHidden();
      await context.close();
    }
  });

  test("a good file flies, from the beginning", async ({ page }) => {
    await open(page, address(view));
    await expect(page.locator("#at")).toHaveValue("100");
    const before = await canvasPixels(page);
    await page.locator("#file").setInputFiles({ name: "mine.txt", mimeType: "text/plain", buffer: readFileSync(sceneFile("corridor")) });
    await expect(page.getByRole("alert")).toBeHidden();
    await expect(page.locator("#at")).toHaveValue("0");
    await expect.poll(() => page.url()).toContain("&at=0&");
    await nextFrames(page);
    const opened = await canvasPixels(page);
    expect(opened).not.toBe(before);
    await page.getByRole("button", { name: /Play/ }).click();
    await page.waitForFunction(() => Number(document.getElementById("at-value").value) > 150);
    expect(await canvasPixels(page)).not.toBe(opened);
    await expect(page.locator("#scene option:checked")).toHaveText(/mine\.txt/);
  });

  test("a file dropped on the picture is opened as one chosen", async ({ page }) => {
    await open(page, address(view));
    const before = await canvasPixels(page);
    const dataTransfer = await page.evaluateHandle((sceneText) => {
      const dropped = new DataTransfer();
      dropped.items.add(new File([sceneText], "dropped.txt", { type: "text/plain" }));
      return dropped;
    }, readFileSync(sceneFile("road"), "utf8"));
    await page.locator("#view").dispatchEvent("drop", { dataTransfer });
    await expect(page.locator("#scene option:checked")).toHaveText(/dropped\.txt/);
    await nextFrames(page);
    expect(await canvasPixels(page)).not.toBe(before);
  });
});

test.describe("the picture", () => {
  test("keeps 5 : 3 at the display's device pixels as the page resizes", async ({ browser }) => {
    const context = await browser.newContext({ deviceScaleFactor: 2, viewport: { width: 900, height: 900 } });
    const page = await context.newPage();
    await open(page, pageUrl + "#play=0");
    for (const width of [900, 640, 1300]) {
      await page.setViewportSize({ width, height: 900 });
      await nextFrames(page);
      const size = await page.evaluate(() => {
        const v = document.getElementById("view");
        return { w: v.clientWidth, h: v.clientHeight, dw: v.width, dh: v.height };
      });
      expect(Math.abs(size.w / size.h - 5 / 3)).toBeLessThan(0.01);
      expect(size.dw).toBe(Math.round(size.w * 2));
      expect(Math.abs(size.dh - size.h * 2)).toBeLessThanOrEqual(1);
    }
    await context.close();
  });

  test("is exported as PNG at its device pixels and as the tool's SVG", async ({ page }) => {
    const view = { scene: "tunnel", beta: "0.8", at: "600", mode: "2", yaw: "30", pitch: "0", zoom: "1" };
    await open(page, address(still(view)));
    const [png] = await Promise.all([page.waitForEvent("download"), page.locator("#save-png").click()]);
    const pngBytes = readFileSync(await png.path());
    expect(pngBytes.subarray(1, 4).toString()).toBe("PNG");
    expect(pngBytes.readUInt32BE(16)).toBe(600);
    expect(pngBytes.readUInt32BE(20)).toBe(360);

    const [svg] = await Promise.all([page.waitForEvent("download"), page.locator("#save-svg").click()]);
    const ours = readFileSync(await svg.path(), "utf8");
    const tools = renderedFrame(view, "svg").toString("utf8");
    const numbers = (text) => text.match(/-?\d+(\.\d+)?(e[+-]?\d+)?/g).map(Number);
    const shape = (text) => text.replace(/-?\d+(\.\d+)?(e[+-]?\d+)?/g, "0");
    expect(shape(ours)).toBe(shape(tools));
    const a = numbers(ours), b = numbers(tools);
    expect(a.length).toBe(b.length);
    expect(Math.max(...a.map((v, i) => Math.abs(v - b[i])))).toBeLessThan(0.01);
  });
});

test.describe("an address naming what the page does not ship", () => {
  // Names every JavaScript object inherits: they are no scene and no world of the page's.
  const inherited = ["scene=constructor", "scene=toString", "scene=__proto__", "scene=hasOwnProperty",
    "world=constructor", "world=__proto__", "world=valueOf"];

  test("flies the tunnel, opened or typed, and a later address is still followed", async ({ page }) => {
    const problems = [];
    page.on("pageerror", (e) => problems.push(String(e)));
    page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
    for (const name of inherited) {
      await page.goto("about:blank");
      await open(page, pageUrl + "#" + name + "&play=0");
      await expect(page.locator("#scene")).toHaveValue("scene=tunnel");
      await expect.poll(() => page.url()).toContain("#scene=tunnel&");
      expect(await page.evaluate(() => window.orvaneLab.linesDrawn())).toBeGreaterThan(0);
      await page.evaluate(() => { location.hash = "scene=helix&play=0"; });
      await expect(page.locator("#scene")).toHaveValue("scene=helix");
      await page.evaluate((hash) => { location.hash = hash; }, name);
      await expect(page.locator("#scene")).toHaveValue("scene=tunnel");
    }
    expect(problems).toEqual([]);
  });
});

test.describe("a long drag", () => {
  test("writes the address once, at its end, and Copy link holds the view shown", async ({ page }) => {
    await page.addInitScript(() => {
      window.copied = [];
      Object.defineProperty(navigator, "clipboard", { value: { writeText: async (t) => { window.copied.push(t); } } });
      window.addressWrites = 0;
      const replace = history.replaceState.bind(history);
      history.replaceState = (...args) => { ++window.addressWrites; replace(...args); };
    });
    await open(page, address(still({ scene: "tunnel", beta: "0.5", at: "0", mode: "2", yaw: "0", pitch: "0", zoom: "1" })));
    await expect.poll(() => page.evaluate(() => location.hash.slice(1) === window.orvaneLab.viewHash())).toBe(true);
    const box = await page.locator("#view").boundingBox();
    await page.mouse.move(box.x + 500, box.y + 180);
    await page.mouse.down();
    const writes = await page.evaluate(() => window.addressWrites);
    // Far more pointer moves than the browser takes address changes in ten
    // seconds: written each move, the address would stop following.
    for (let i = 1; i <= 400; ++i) await page.mouse.move(box.x + 500 - i, box.y + 180 + (i % 2));
    expect(await page.evaluate(() => window.addressWrites)).toBe(writes);
    await page.mouse.up();
    await expect(page.locator("#yaw")).toHaveValue("100");
    await expect.poll(() => page.url()).toContain("&yaw=100&pitch=0&");
    expect(await page.evaluate(() => location.hash.slice(1) === window.orvaneLab.viewHash())).toBe(true);
    await page.locator("#copy-link").click();
    await expect.poll(() => page.evaluate(() => window.copied)).toEqual([page.url()]);
  });
});

test.describe("a hand-edited address", () => {
  test("is rewritten to the view the page took, also while paused", async ({ page }) => {
    await open(page, pageUrl + "#play=0");
    await page.evaluate(() => { location.hash = "play=0&zoom=99&yaw=270&beta=abc&scene=helix"; });
    await expect(page.locator("#zoom")).toHaveValue("8");
    await expect.poll(() => page.url()).toContain("#scene=helix&beta=0.5&");
    expect(page.url()).toContain("&yaw=-90&pitch=0&zoom=8&play=0");
  });
});

test.describe("a picture larger than the page draws", () => {
  test("is drawn at the most device pixels it allows, in proportion, and says so", async ({ browser }) => {
    const context = await browser.newContext({ deviceScaleFactor: 3, viewport: { width: 1000, height: 1000 } });
    const page = await context.newPage();
    await open(page, address({ scene: "tunnel", play: "0", size: "4096x4096" }));
    const size = () => page.evaluate(() => {
      const v = document.getElementById("view");
      return { w: v.clientWidth, h: v.clientHeight, dw: v.width, dh: v.height };
    });
    const big = await size();
    expect(big.w).toBe(4096);
    expect(big.dw).toBe(big.dh);
    expect(big.dw * big.dh).toBeLessThanOrEqual(4096 * 2048);
    expect(big.dw * big.dh).toBeGreaterThan(4096 * 2048 * 0.99);
    await expect(page.locator("#picture-note")).toBeVisible();
    await expect(page.locator("#picture-note")).toContainText(`${big.dw} × ${big.dh}`);
    expect(await page.evaluate(() => window.orvaneLab.linesDrawn())).toBeGreaterThan(0);

    await page.evaluate(() => { location.hash = "scene=tunnel&play=0&size=600x360"; });
    await expect(page.locator("#picture-note")).toBeHidden();
    expect(await size()).toEqual({ w: 600, h: 360, dw: 1800, dh: 1080 });
    await context.close();
  });
});
