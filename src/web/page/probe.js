// The probe: the light seen at one point of the picture (θ′, θ and D, from
// the core), worked out again whenever the picture changes. It follows the
// pointer, or stays pinned where it was put (the pin button or P); Shift and
// the arrow keys move it, and pin it. Its numbers are also said in a
// sentence for screen readers, which the picture describes itself with.

const PROBE_TEXTS = {
  ja: {
    pin: "固定",
    probeNone: "プローブ: 絵の上にポインターを置くか、P で中央に固定します。",
    probeAt: (x, y, seen, scene, doppler) =>
      `プローブ (左から ${x} %、上から ${y} %): 見える角度 θ′ ${seen}°、` +
      `シーン系の角度 θ ${scene}°、ドップラー因子 D ${doppler}`,
  },
  en: {
    pin: "Pin",
    probeNone: "Probe: point at the picture, or press P to pin it at the centre.",
    probeAt: (x, y, seen, scene, doppler) =>
      `Probe ${x} % from the left, ${y} % from the top: seen at θ′ ${seen}°, ` +
      `from θ ${scene}° in the scene's frame, Doppler factor D ${doppler}`,
  },
};

const PROBE_KEY_STEP = 0.02; // of the picture's width or height, one Shift+arrow

// Where the probe is, as fractions of the picture's width and height (null: nowhere).
const probe = { x: null, y: null, pinned: false, said: "" };

function showProbe() {
  const none = probe.x === null;
  let numbers = ["–", "–", "–"];
  if (!none) {
    const found = flight().probe(probe.x * canvas.width, probe.y * canvas.height);
    numbers = [found.thetaSeen.toFixed(1), found.theta.toFixed(1), found.doppler.toFixed(3)];
  }
  // Each frame draws the probe's numbers again: only a changed one is written.
  ["theta-seen", "theta", "doppler"].forEach((id, i) => {
    if ($(id).value !== numbers[i]) $(id).value = numbers[i];
  });
  const said = none
    ? text("probeNone")
    : text("probeAt")(Math.round(probe.x * 100), Math.round(probe.y * 100), ...numbers);
  if (said !== probe.said) {
    probe.said = said;
    $("probe-text").textContent = said;
  }
}

function probeAt(event) {
  if (probe.pinned || canvas.clientWidth === 0) return;
  probe.x = Math.min(1, Math.max(0, event.offsetX / canvas.clientWidth));
  probe.y = Math.min(1, Math.max(0, event.offsetY / canvas.clientHeight));
  showProbe();
}

function probeLeft() {
  if (probe.pinned) return;
  probe.x = probe.y = null;
  showProbe();
}

function pinProbe(pinned) {
  probe.pinned = pinned;
  if (pinned && probe.x === null) probe.x = probe.y = 0.5;
  $("probe-pin").setAttribute("aria-pressed", String(pinned));
  session.dirty = true; // its mark on the picture
  showProbe();
}

// Shift and an arrow move the probe (pinning it there); P pins and unpins.
function probe_KeyDown(event) {
  const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  if (event.shiftKey && Object.hasOwn(steps, event.key)) {
    if (!probe.pinned) pinProbe(true);
    const [dx, dy] = steps[event.key];
    probe.x = Math.min(1, Math.max(0, probe.x + dx * PROBE_KEY_STEP));
    probe.y = Math.min(1, Math.max(0, probe.y + dy * PROBE_KEY_STEP));
    session.dirty = true;
    showProbe();
    return true;
  }
  if ((event.key === "p" || event.key === "P") && !event.ctrlKey && !event.metaKey && !event.altKey) {
    pinProbe(!probe.pinned);
    return true;
  }
  return false;
}

// A small cross where the probe is pinned.
function paintProbeMark() {
  if (!probe.pinned) return;
  const x = probe.x * canvas.width, y = probe.y * canvas.height;
  const r = 5 * (window.devicePixelRatio || 1);
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.strokeStyle = session.markerColour;
  context.lineWidth = Math.max(1, r / 4);
  context.beginPath();
  context.moveTo(x - r, y);
  context.lineTo(x + r, y);
  context.moveTo(x, y - r);
  context.lineTo(x, y + r);
  context.stroke();
}

const probePart = {
  texts: PROBE_TEXTS,
  connect() {
    $("probe-pin").addEventListener("click", () => pinProbe(!probe.pinned));
  },
  keyDown: probe_KeyDown,
  // Every picture drawn, the probe's numbers are its.
  paint() {
    paintProbeMark();
    showProbe();
  },
  applyTexts() {
    probe.said = "";
    showProbe();
  },
};
