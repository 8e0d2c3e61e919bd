// The CPU a still lab takes: the system's chromium, headless, with a page
// open and paused on the tunnel, its processes' CPU time (the browser and
// every process under it, from /proc) over a span of wall time, as a share
// of one core. The same span with a blank page gives the floor, and the
// page flying the scene the figure a still page must stay well below.
//
//   node tests/lab/pausebench.mjs        (after cmake --build --preset web)
import { chromium } from "@playwright/test";
import { execSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";

import { address } from "./labpage.mjs";

const SPAN_MS = 20_000;
const TICKS_PER_SECOND = Number(execSync("getconf CLK_TCK", { encoding: "utf8" }));

// Every process whose ancestry reaches `root`, with its CPU ticks so far.
function cpuTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue; // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parents.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let sum = 0;
  for (const [pid, own] of ticks) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0)
      if (p === root) {
        sum += own;
        break;
      }
  }
  return sum;
}

async function shareOfCore(browser, url, ready) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(url);
  if (ready) await page.waitForFunction(ready);
  // What opening and the first pictures cost is not the still page's.
  await page.evaluate(() => new Promise((done) => setTimeout(done, 2000)));
  const root = browserProcess();
  const before = cpuTicks(root);
  const started = performance.now();
  await page.evaluate((span) => new Promise((done) => setTimeout(done, span)), SPAN_MS);
  const seconds = (performance.now() - started) / 1000;
  const used = (cpuTicks(root) - before) / TICKS_PER_SECOND;
  await context.close();
  return (100 * used) / seconds;
}

// The browser's own process, which every other of its processes descends from.
function browserProcess() {
  const mine = readdirSync("/proc").filter((name) => /^\d+$/.test(name)).map(Number);
  const parentOf = (pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    } catch {
      return 0;
    }
  };
  const children = mine.filter((pid) => parentOf(pid) === process.pid);
  return children.find((pid) => /chrom/.test(readFileSync(`/proc/${pid}/cmdline`, "utf8")));
}

const browser = await chromium.launch({
  executablePath: process.env.ORVANE_CHROMIUM || execSync("command -v chromium", { encoding: "utf8" }).trim(),
  args: ["--no-sandbox"],
});
const pageReady = () => window.orvaneLab && window.orvaneLab.firstPicture() !== null;
const blank = await shareOfCore(browser, "about:blank", null);
const still = await shareOfCore(browser, address({ scene: "tunnel", beta: "0.8", play: "0" }), pageReady);
const flying = await shareOfCore(browser, address({ scene: "tunnel", beta: "0.8", play: "1" }), pageReady);
await browser.close();

const line = (what, share) => console.log(`${what}: ${share.toFixed(2)} % of a core over ${SPAN_MS / 1000} s`);
line("a blank page (the floor)", blank);
line("the lab paused (goal below 1 %)", still);
line("the lab flying the tunnel", flying);
