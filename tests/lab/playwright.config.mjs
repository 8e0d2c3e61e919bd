// The lab's browser tests run in the system's chromium, headless: Playwright
// brings no browser of its own here.
import { defineConfig } from "@playwright/test";
import { execSync } from "node:child_process";

const chromium =
  process.env.ORVANE_CHROMIUM || execSync("command -v chromium", { encoding: "utf8" }).trim();

export default defineConfig({
  testDir: ".",
  testMatch: "*.test.mjs",
  // Loaded machines: a test's and an expectation's deadlines are generous,
  // and every wait ends as soon as what it waits for is there.
  timeout: 120_000,
  expect: { timeout: 30_000 },
  workers: 2,
  reporter: "list",
  use: {
    browserName: "chromium",
    viewport: { width: 1000, height: 1000 },
    deviceScaleFactor: 1,
    acceptDownloads: true,
    launchOptions: { executablePath: chromium, args: ["--no-sandbox"] },
  },
});
