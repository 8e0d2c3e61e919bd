// The probe: the light seen at one point of the picture (θ′, θ and D, from
// the core), worked out again whenever the picture changes; over shaded
// faces, also the face seen there, named as the model's file names it. It
// follows the pointer, or, pinned where it was put (the pin button or P), it
// holds the direction of the scene that point's light comes from: turned,
// zoomed, at another speed or heading, it stays on it, wherever the core
// finds it in the picture, and says when that is outside. Shift and the
// arrow keys move it, and pin it. Its numbers are also said in a sentence
// for screen readers, which the picture describes itself with.

const PROBE_TEXTS = {
  ja: {
    pin: "固定",
    probeOutside: "絵の外",
    probeOutsideAt: (seen, scene, doppler) =>
      `プローブ (固定した方向は絵の外): 見える角度 θ′ ${seen}°、シーン系の角度 θ ${scene}°、ドップラー因子 D ${doppler}`,
    probeNone: "プローブ: 絵の上にポインターを置くか、P で中央に固定します。",
    probeAt: (x, y, seen, scene, doppler) =>
      `プローブ (左から ${x} %、上から ${y} %): 見える角度 θ′ ${seen}°、` +
      `シーン系の角度 θ ${scene}°、ドップラー因子 D ${doppler}`,
    probeFace: "面",
    probeFaceSaid: (face) => `、面 ${face}`,
  },
  en: {
    pin: "Pin",
    probeOutside: "outside the picture",
    probeOutsideAt: (seen, scene, doppler) =>
      `Probe pinned outside the picture: seen at θ′ ${seen}°, from θ ${scene}° in the scene's frame, ` +
      `Doppler factor D ${doppler}`,
    probeNone: "Probe: point at the picture, or press P to pin it at the centre.",
    probeAt: (x, y, seen, scene, doppler) =>
      `Probe ${x} % from the left, ${y} % from the top: seen at θ′ ${seen}°, ` +
      `from θ ${scene}° in the scene's frame, Doppler factor D ${doppler}`,
    probeFace: "Face",
    probeFaceSaid: (face) => `, face ${face}`,
  },
};

const PROBE_KEY_STEP = 0.02; // of the picture's width or height, one Shift+arrow

// Where the probe is, as fractions of the picture's width and height (null:
// nowhere); pinned, the direction of the scene it holds (null: none), and
// whether the picture shows that direction now.
const probe = { x: null, y: null, pinned: false, direction: null, outside: false, said: "" };

// A pinned probe found again in the picture as it is now, by the core; its
// numbers, wherever it is.
function placePinnedProbe() {
  if (!probe.pinned || probe.direction === null) return null;
  const found = flight().probeOfSceneDirection(probe.direction);
  probe.outside = !found.inPicture;
  if (found.inPicture) {
    probe.x = found.x / canvas.width;
    probe.y = found.y / canvas.height;
  }
  if ($("probe-outside").hidden !== !probe.outside) $("probe-outside").hidden = !probe.outside;
  return found.probe;
}

// The names the core gives the face's part, those the file gives, in order.
const faceName = (face) => [face.object, face.group, face.material].filter((n) => n !== "").join(" · ") || "–";

function showProbe(pinned = placePinnedProbe()) {
  const none = probe.x === null;
  let numbers = ["–", "–", "–"];
  let face = null; // the face's name over shaded faces; "–" over the sky
  const found = pinned ?? (none ? null : flight().probe(probe.x * canvas.width, probe.y * canvas.height));
  if (found) numbers = [found.thetaSeen.toFixed(1), found.theta.toFixed(1), found.doppler.toFixed(3)];
  if (!none && !(probe.pinned && probe.outside)) {
    const seen = flight().faceAt?.(probe.x * canvas.width, probe.y * canvas.height); // a world's flight alone has faces
    if (seen?.shaded) face = seen.hit ? faceName(seen) : "–";
  }
  const faceBox = $("probe-face").parentElement;
  if (faceBox.hidden !== (face === null)) faceBox.hidden = face === null;
  if (face !== null && $("probe-face").value !== face) $("probe-face").value = face;
  // Each frame draws the probe's numbers again: only a changed one is written.
  ["theta-seen", "theta", "doppler"].forEach((id, i) => {
    if ($(id).value !== numbers[i]) $(id).value = numbers[i];
  });
  const said = none ? text("probeNone")
    : probe.pinned && probe.outside ? text("probeOutsideAt")(...numbers)
    : text("probeAt")(Math.round(probe.x * 100), Math.round(probe.y * 100), ...numbers) +
      (face !== null ? text("probeFaceSaid")(face) : "");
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

// Pinned at the picture's point where the probe is, it holds that point's
// direction of the scene from now on.
function pinProbe(pinned) {
  probe.pinned = pinned;
  if (pinned && probe.x === null) probe.x = probe.y = 0.5;
  holdProbeDirection();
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
    holdProbeDirection();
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

function holdProbeDirection() {
  probe.direction = probe.pinned ? flight().sceneDirectionAt(probe.x * canvas.width, probe.y * canvas.height) : null;
  probe.outside = false;
  $("probe-outside").hidden = true;
}

// A small cross where the probe is pinned, while the picture shows it.
function paintProbeMark() {
  if (!probe.pinned || probe.outside) return;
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
    // The face's readout, beside D, shown only over shaded faces.
    const box = document.createElement("span");
    box.hidden = true;
    const label = document.createElement("span");
    label.id = "probe-face-label";
    const output = document.createElement("output");
    output.id = "probe-face";
    output.setAttribute("aria-live", "off");
    box.append(label, " ", output);
    $("probe-pin").before(box);
  },
  keyDown: probe_KeyDown,
  // Every picture drawn, the probe's numbers are its.
  paint() {
    const pinned = placePinnedProbe();
    paintProbeMark();
    showProbe(pinned);
  },
  applyTexts() {
    $("probe-face-label").textContent = text("probeFace");
    probe.said = "";
    showProbe();
  },
};
