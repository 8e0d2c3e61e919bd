// What the lab's two frame-time benchmarks share: the system's chromium
// drawing in software as fast as it can, a flight timed frame by frame, and
// the figures they print.
import { chromium } from "@playwright/test";
import { execSync } from "node:child_process";

export const ms = (v) => v.toFixed(2) + " ms";

export const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

export function launchSoftwareChromium() {
  return chromium.launch({
    executablePath: process.env.ORVANE_CHROMIUM || execSync("command -v chromium", { encoding: "utf8" }).trim(),
    // Software drawing, and frames as fast as they are made rather than at the display's rate.
    args: ["--no-sandbox", "--disable-gpu", "--disable-frame-rate-limit", "--disable-gpu-vsync"],
  });
}

export const newBenchPage = (browser) =>
  browser.newPage({ viewport: { width: 1400, height: 1400 }, deviceScaleFactor: 1 });

// Times `frames` frames of the flying page after ten to settle: the intervals
// between them, the core's share and the rasterising's of each, the lines the
// core handed over each frame, and the picture's size.
export async function timeFrames(page, frames) {
  const result = await page.evaluate((count) => new Promise((done) => {
    const stamps = [];
    const lines = [];
    const timing = window.orvaneLab.startTiming();
    const step = (now) => {
      stamps.push(now);
      lines.push(window.orvaneLab.linesDrawn());
      if (stamps.length <= count + 10) requestAnimationFrame(step);
      else done({ stamps: stamps.slice(10), lines: lines.slice(10),
                  core: timing.core.slice(10, 10 + count), raster: timing.raster.slice(10, 10 + count),
                  canvas: [document.getElementById("view").width, document.getElementById("view").height] });
    };
    requestAnimationFrame(step);
  }), frames);
  result.intervals = result.stamps.slice(1).map((t, i) => t - result.stamps[i]);
  return result;
}

export const frameTimeLine = (intervals) =>
  `frame time over ${intervals.length} frames: median ${ms(quantile(intervals, 0.5))}, 99th percentile ${ms(quantile(intervals, 0.99))}`;

// The page's clock ticks in steps of about a millisecond here: the mean is the sharper figure.
export function shareLine(what, times) {
  const mean = times.reduce((s, v) => s + v, 0) / times.length;
  return `${what}: mean ${ms(mean)}, median ${ms(quantile(times, 0.5))}, 99th percentile ${ms(quantile(times, 0.99))}`;
}

// The native benchmarks' worst scene (bench/worstscene.h), as a scene file.
export function worstScene() {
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
