// Free flight: W and S thrust along the view's centre, forward and back, B
// brakes; the buttons beside the picture do the same for a finger. The core
// flies the traveller (a world's flight answers freeFly and traveller());
// this part only says which thrust is held and shows what the core answers.
// Its state lives in the view (view.traveller, view.thrust) so that the
// address carries it. Like every feature's file it only declares; lab.js
// starts the page and calls its hooks.

const FREE_TEXTS = {
  ja: { freeThrust: "推力 (c/秒)", freeForward: "前進 W", freeBack: "後退 S", freeBrake: "制動 B",
        freeRapidity: "ラピディティ", freeOwnTime: "固有時 τ", freeSceneTime: "時刻 t", freePath: "飛行距離",
        freeKeys: "W/S 推力　B 制動　矢印 見回す　Home 正面　Space 一時停止　Esc 停止",
        freeNeedsWorld: "自由飛行はワールドで" },
  en: { freeThrust: "Thrust (c/s)", freeForward: "Forward W", freeBack: "Back S", freeBrake: "Brake B",
        freeRapidity: "Rapidity", freeOwnTime: "Own time τ", freeSceneTime: "Scene time t", freePath: "Flown",
        freeKeys: "W/S thrust · B brake · arrows look around · Home looks ahead · Space pauses · Esc stops",
        freeNeedsWorld: "Free flight flies a world" },
};

// What is held down: keys and buttons alike.
const held = { forward: false, back: false, brake: false };

function canFlyFreely() {
  return typeof flight().freeFly === "function";
}

function freeFlightElement(tag, id, attributes = {}) {
  const e = document.createElement(tag);
  e.id = id;
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  return e;
}

// The thrust's control beside β, the buttons and the readouts, each in an
// element of its own.
function buildFreeFlight() {
  const thrustLabel = freeFlightElement("label", "thrust-label", { for: "thrust" });
  const thrust = freeFlightElement("input", "thrust", {
    type: "range", min: String(limits.minThrust), max: String(limits.maxThrust),
    step: String(limits.thrustStep),
  });
  const thrustValue = freeFlightElement("output", "thrust-value", { for: "thrust" });
  $("gamma").after(thrustLabel, thrust, thrustValue);
  thrust.value = String(view.thrust);
  thrust.addEventListener("input", () => {
    view.thrust = Number(thrust.value);
    thrustValue.value = view.thrust.toFixed(2);
    settle();
  });
  thrustValue.value = view.thrust.toFixed(2);

  const panel = freeFlightElement("section", "free-flight");
  const buttons = freeFlightElement("div", "free-buttons");
  for (const what of ["forward", "back", "brake"]) {
    const b = freeFlightElement("button", "free-" + what, { type: "button", "aria-pressed": "false" });
    const hold = (on) => (event) => {
      event.preventDefault();
      setHeld(what, on);
    };
    b.addEventListener("pointerdown", hold(true));
    for (const type of ["pointerup", "pointercancel", "pointerleave"]) b.addEventListener(type, hold(false));
    buttons.append(b);
  }
  const readouts = freeFlightElement("div", "free-readouts", { "aria-live": "off" });
  for (const id of ["rapidity", "own-time", "scene-time", "path"]) {
    const span = document.createElement("span");
    span.append(freeFlightElement("span", id + "-label"), " ", freeFlightElement("output", id));
    readouts.append(span);
  }
  const keys = freeFlightElement("p", "free-keys");
  panel.append(buttons, readouts, keys);
  $("readouts").after(panel);
  canvas.addEventListener("keyup", freeFlightKeyUp);
  canvas.addEventListener("blur", () => {
    for (const what of Object.keys(held)) setHeld(what, false);
  });
  applyFreeTexts();
}

function applyFreeTexts() {
  $("thrust-label").textContent = text("freeThrust");
  $("free-forward").textContent = text("freeForward");
  $("free-back").textContent = text("freeBack");
  $("free-brake").textContent = text("freeBrake");
  $("rapidity-label").textContent = text("freeRapidity");
  $("own-time-label").textContent = text("freeOwnTime");
  $("scene-time-label").textContent = text("freeSceneTime");
  $("path-label").textContent = text("freePath");
  $("free-keys").textContent = text("freeKeys") + (canFlyFreely() ? "" : " (" + text("freeNeedsWorld") + ")");
}

function setHeld(what, on) {
  if (held[what] === on) return;
  held[what] = on;
  $("free-" + what).setAttribute("aria-pressed", String(on));
  if (on && canFlyFreely()) {
    flight().startFreeFlight();
    view.play = true;
    session.lastTime = null;
    showTransport();
    takeTraveller();
    requestFrame();
  }
}

// The keys of free flight on the picture; true when the key was one of them.
function freeFlightKey(event) {
  const keys = { w: "forward", s: "back", b: "brake" };
  const what = keys[event.key.toLowerCase()];
  if (what && !event.ctrlKey && !event.metaKey && !event.altKey) {
    setHeld(what, true);
  } else if (event.key === " ") {
    play_Click();
  } else if (event.key === "Escape") {
    stop_Click();
  } else {
    return false;
  }
  return true;
}

function freeFlightKeyUp(event) {
  const keys = { w: "forward", s: "back", b: "brake" };
  const what = keys[event.key.toLowerCase()];
  if (what) setHeld(what, false);
}

// The view follows the core's traveller, for the address and the readouts.
function takeTraveller() {
  const t = flight().traveller();
  view.traveller = t.free
    ? { position: t.position, heading: t.heading, rapidity: t.rapidity, sceneTime: t.t,
        ownTime: t.tau, distance: t.distance }
    : null;
  view.beta = core.labBeta(t.beta);
}

// A frame of free flight: `seconds` of the traveller's own time under what is held.
function freeFlightFrame(seconds) {
  const thrust = (held.forward ? 1 : 0) - (held.back ? 1 : 0);
  flight().freeFly(seconds, thrust, held.brake, view.thrust);
  takeTraveller();
  $("beta").value = String(view.beta);
  $("gamma").value = "γ " + flight().gamma().toFixed(3);
}

// The flight takes the free flight the view holds (an address, a world
// that has just taken over), or leaves it.
function applyFreeFlight() {
  if (!canFlyFreely()) {
    // A scene flies straight; a world still being read takes the address's flight when it flies.
    if (flying.wanted === null) view.traveller = null;
  } else if (view.traveller) {
    flight().setTraveller(view.traveller);
  } else {
    flight().stopFreeFlight();
  }
  $("thrust").value = String(view.thrust);
  $("thrust-value").value = view.thrust.toFixed(2);
  applyFreeTexts();
}

function showFreeReadouts() {
  if (!canFlyFreely()) {
    for (const id of ["rapidity", "own-time", "scene-time", "path"]) $(id).value = "–";
    return;
  }
  const t = flight().traveller();
  $("beta-readout").value = t.beta < 0.9995 ? t.beta.toFixed(3) : t.beta.toPrecision(8);
  $("gamma-readout").value = t.gamma.toFixed(3);
  $("rapidity").value = t.rapidity.toFixed(3);
  $("own-time").value = t.tau.toFixed(2) + " s";
  $("scene-time").value = t.t.toFixed(2) + " s";
  $("path").value = t.distance.toFixed(0);
  if (t.free) $("distance").value = t.distance.toFixed(0);
}

const freeFlightPart = {
  texts: FREE_TEXTS,
  connect: buildFreeFlight,
  keyDown: freeFlightKey,
  applyTexts: applyFreeTexts,
};
