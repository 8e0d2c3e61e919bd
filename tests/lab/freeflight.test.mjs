import { expect, test } from "@playwright/test";

import { address, canvasPixels, open } from "./labpage.mjs";

// Free flight through the city: what the core's traveller does as the page's
// keys, buttons and address drive it. Every number read here is the core's.
const traveller = (page) => page.evaluate(() => window.orvaneLab.traveller());
const city = (view = {}) => address({ world: "city", colour: "plain", size: "600x360", ...view });

async function flyingCity(page, url = city()) {
  await open(page, url);
  await page.waitForFunction(() => window.orvaneLab.worldSegments() > 0 && window.orvaneLab.traveller() !== null);
  await page.locator("#view").focus();
}

// Holds a key on the picture until the core's traveller satisfies `until`.
async function holdKey(page, key, until, arg) {
  await page.keyboard.down(key);
  await page.waitForFunction(until, arg);
  await page.keyboard.up(key);
}

test.describe("free flight", () => {
  test("W speeds up from rest, the own clock falls behind, B brakes to rest", async ({ page }) => {
    await flyingCity(page, city({ beta: "0", play: "1" }));
    const start = await traveller(page);
    expect(start.free).toBe(false);
    await holdKey(page, "w", () => window.orvaneLab.traveller().beta > 0.9);
    const fast = await traveller(page);
    expect(fast.free).toBe(true);
    expect(fast.beta).toBeLessThan(1);
    expect(fast.gamma).toBeCloseTo(1 / Math.sqrt(1 - fast.beta * fast.beta), 6);
    expect(fast.rapidity).toBeCloseTo(Math.atanh(fast.beta), 6);
    expect(fast.tau).toBeGreaterThan(0);
    expect(fast.t).toBeGreaterThan(fast.tau);
    expect(fast.distance).toBeGreaterThan(0);
    expect(fast.position.z).toBeGreaterThan(0);
    // The readouts show the core's numbers.
    await page.waitForFunction(() => {
      const t = window.orvaneLab.traveller();
      const shown = (id) => Number(document.getElementById(id).value.split(" ")[0]);
      return shown("own-time") > 0 && Math.abs(shown("rapidity") - t.rapidity) < 0.2
        && shown("scene-time") > shown("own-time");
    });

    // Coasting keeps the speed; the scene's clock runs γ times as fast.
    const before = await traveller(page);
    await page.waitForFunction((tau) => window.orvaneLab.traveller().tau > tau + 0.5, before.tau);
    const coasted = await traveller(page);
    expect(coasted.beta).toBeCloseTo(before.beta, 12);
    expect((coasted.t - before.t) / (coasted.tau - before.tau)).toBeCloseTo(before.gamma, 6);

    await holdKey(page, "b", () => window.orvaneLab.traveller().beta === 0);
    const stopped = await traveller(page);
    expect(stopped.rapidity).toBe(0);
  });

  test("S thrusts backwards, and thrust while looking aside turns the path", async ({ page }) => {
    await flyingCity(page, city({ beta: "0.5" }));
    await holdKey(page, "s", () => window.orvaneLab.traveller().beta < 0.2);
    expect((await traveller(page)).heading.z).toBeGreaterThan(0.99);
    // A quarter turn to the right, then forward thrust: the heading swings towards +x.
    for (let k = 0; k < 18; ++k) await page.keyboard.press("ArrowRight");
    await holdKey(page, "w", () => window.orvaneLab.traveller().heading.x > 0.7);
    const turned = await traveller(page);
    expect(turned.heading.x).toBeGreaterThan(0.7);
    expect(turned.position.x).toBeGreaterThan(0);
    // Home looks ahead again: along the axis the flight started on.
    await page.keyboard.press("Home");
    await page.waitForFunction(() => new URLSearchParams(location.hash.slice(1)).get("yaw") === "0");
  });

  test("the buttons thrust and brake for a finger", async ({ page }) => {
    await flyingCity(page, city({ beta: "0" }));
    const forward = page.locator("#free-forward");
    await expect(forward).toBeVisible();
    const box = await forward.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await expect(forward).toHaveAttribute("aria-pressed", "true");
    await page.waitForFunction(() => window.orvaneLab.traveller().beta > 0.5);
    await page.mouse.up();
    await expect(forward).toHaveAttribute("aria-pressed", "false");
    const released = await traveller(page);
    await page.waitForFunction((tau) => window.orvaneLab.traveller().tau > tau + 0.3, released.tau);
    expect((await traveller(page)).beta).toBeCloseTo(released.beta, 12);

    const brake = await page.locator("#free-brake").boundingBox();
    await page.mouse.move(brake.x + brake.width / 2, brake.y + brake.height / 2);
    await page.mouse.down();
    await page.waitForFunction(() => window.orvaneLab.traveller().beta === 0);
    await page.mouse.up();
  });

  test("the thrust control sets the acceleration", async ({ page }) => {
    await flyingCity(page, city({ beta: "0", thrust: "5" }));
    await expect(page.locator("#thrust")).toHaveValue("5");
    await holdKey(page, "w", () => window.orvaneLab.traveller().beta > 0.3);
    const strong = await traveller(page);
    // From rest under a: β = tanh(a τ) while the key was held (then coasting).
    expect(Math.atanh(strong.beta) / strong.tau).toBeLessThanOrEqual(5 + 1e-9);
    expect(Math.atanh(strong.beta) / strong.tau).toBeGreaterThan(1);
    await page.locator("#thrust").fill("0.1");
    await page.waitForFunction(() => new URLSearchParams(location.hash.slice(1)).get("thrust") === "0.1");
  });

  test("Space pauses and resumes, Esc stops and leaves free flight", async ({ page }) => {
    await flyingCity(page, city({ beta: "0" }));
    await holdKey(page, "w", () => window.orvaneLab.traveller().beta > 0.3);
    const scroll = await page.evaluate(() => window.scrollY);
    await page.keyboard.press(" ");
    await page.waitForFunction(() => new URLSearchParams(location.hash.slice(1)).get("play") === "0");
    const paused = await traveller(page);
    const picture = await canvasPixels(page);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    expect((await traveller(page)).tau).toBe(paused.tau);
    expect(await canvasPixels(page)).toBe(picture);
    expect(await page.evaluate(() => window.scrollY)).toBe(scroll);
    await page.keyboard.press(" ");
    await page.waitForFunction((tau) => window.orvaneLab.traveller().tau > tau, paused.tau);

    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !window.orvaneLab.traveller().free);
    // The address follows once the view has settled.
    await page.waitForFunction(() => {
      const hash = new URLSearchParams(location.hash.slice(1));
      return hash.get("fly") === null && hash.get("play") === "0";
    });
  });

  test("a link takes another page to the same place, speed, heading, view and clocks", async ({ page, browser }) => {
    await flyingCity(page, city({ beta: "0", yaw: "40" }));
    await holdKey(page, "w", () => window.orvaneLab.traveller().beta > 0.6);
    await page.keyboard.press(" ");
    await page.waitForFunction(() => new URLSearchParams(location.hash.slice(1)).get("play") === "0");
    const here = await traveller(page);
    await page.waitForFunction(() => new URLSearchParams(location.hash.slice(1)).get("fly") !== null);
    const link = await page.evaluate(() => window.orvaneLab.link());
    const picture = await canvasPixels(page);

    const other = await browser.newPage();
    await flyingCity(other, link);
    const there = await traveller(other);
    expect(there.free).toBe(true);
    for (const k of ["x", "y", "z"]) {
      expect(there.position[k]).toBe(here.position[k]);
      expect(there.heading[k]).toBeCloseTo(here.heading[k], 12);
    }
    expect(there.beta).toBeCloseTo(here.beta, 12);
    expect(there.t).toBe(here.t);
    expect(there.tau).toBe(here.tau);
    expect(there.distance).toBe(here.distance);
    expect(await canvasPixels(other)).toBe(picture);
    await other.close();
  });

  test("a scene flies straight; its keys do nothing of free flight", async ({ page }) => {
    await open(page, address({ scene: "tunnel", play: "0" }));
    await page.locator("#view").focus();
    await page.keyboard.down("w");
    await expect(page.locator("#free-forward")).toHaveAttribute("aria-pressed", "true");
    await page.keyboard.up("w");
    expect(await traveller(page)).toBeNull();
    const hash = new URLSearchParams(await page.evaluate(() => location.hash.slice(1)));
    expect(hash.get("fly")).toBeNull();
    await expect(page.locator("#free-keys")).toContainText("W/S");
  });
});
