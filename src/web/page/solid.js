// Solid worlds: a world's faces hide what lies behind them (hidden lines),
// or are drawn as lit surfaces, all of it by the worlds' core; the page only
// chooses, keeps the choice in the address, and, with both images shaded,
// holds the divider between the traveller's image (left) and the ordinary
// one (right). Declarations only: lab.js connects them.

const SOLID_TEXTS = {
  ja: {
    solid: "面",
    solidnone: "描かない (すべての辺)",
    solidlines: "隠線",
    solidshaded: "陰影",
    solidNoFaces: "この世界には面がありません: 線で描きます。",
    solidFree: "自由飛行では面を描かず、すべての辺を描きます。",
    divider: "相対論的な像と非相対論的な像の境",
  },
  en: {
    solid: "Faces",
    solidnone: "None (every edge)",
    solidlines: "Hidden lines",
    solidshaded: "Shaded",
    solidNoFaces: "This world has no faces: it is drawn as lines.",
    solidFree: "In free flight the faces are not drawn solid: every edge is.",
    divider: "Divider between the traveller's image and the ordinary one",
  },
};

const SOLID_MODES = ["none", "lines", "shaded"]; // the core's order
const DIVIDER_KEY_STEP = 0.02; // of the picture's width, one arrow key press

const solid = {
  // Whether the world flying was read with its faces: they are kept only
  // while a solid drawing is asked, so that a world of lines weighs no more.
  withFaces: false,
  reading: false,
  divider: 0.5,
  handle: null,
  dragging: null, // the pointer dragging the divider
};

const worldFlies = () => flight() !== flying.sceneFlight;

// What the world's reader is asked to keep, and remembered.
function solidKeepsFaces() {
  solid.withFaces = view.solid !== "none";
  return solid.withFaces;
}

// A solid drawing asked of a world read without its faces: read again, with them.
async function readFacesAgain() {
  // A large model came from a worker as its segments alone: it has no faces
  // to read again, and flies as lines.
  const model = flying.model;
  if (solid.reading || flying.wanted !== null || model === null || model.data instanceof File) return;
  solid.reading = true;
  try {
    const worlds = await flying.worlds;
    if (worldFlies() && view.solid !== "none" && !solid.withFaces && flying.wanted === null
        && flying.model === model)
      openWorld(worlds, model.data, model.kind, model.name, view.placement);
  } finally {
    solid.reading = false;
  }
  applySolid();
}

// Solid faces are drawn for the straight flight; a free flight draws every edge.
const freeFlying = () => worldFlies() && Boolean(view.traveller);

function dividerShown() {
  return worldFlies() && view.solid === "shaded" && view.mode === 2 && flight().hasFaces() && !freeFlying();
}

// What the page says when the faces asked for are not drawn.
function showSolidNote() {
  const asked = view.solid !== "none" && flying.wanted === null && !solid.reading;
  const note = !asked ? ""
    : !worldFlies() || (solid.withFaces && !flight().hasFaces()) ? text("solidNoFaces")
    : freeFlying() ? text("solidFree") : "";
  const element = $("solid-note");
  if (element.textContent !== note) {
    element.textContent = note;
    element.hidden = note === "";
  }
}

function applySolid() {
  if (!SOLID_MODES.includes(view.solid)) view.solid = "none";
  $("solid").value = view.solid;
  const world = worldFlies();
  if (world) {
    flight().setSolid(SOLID_MODES.indexOf(view.solid));
    flight().setDivider(solid.divider);
    if (view.solid !== "none" && !solid.withFaces) readFacesAgain();
  }
  showSolidNote();
  placeDivider();
  session.dirty = true;
}

function solid_Change() {
  view.solid = $("solid").value;
  applySolid();
  settle();
}

// The handle over the picture where the divider is, while there is one.
function placeDivider() {
  const handle = solid.handle;
  const shown = dividerShown();
  handle.hidden = !shown;
  if (!shown) return;
  // Where the picture is within what the handle is placed in: the stage
  // alone over the screen, or else the page itself.
  const picture = canvas.getBoundingClientRect();
  const parent = handle.offsetParent;
  let left = window.scrollX, top = window.scrollY;
  if (parent && getComputedStyle(parent).position !== "static") {
    const box = parent.getBoundingClientRect();
    left = parent.scrollLeft - box.left - parent.clientLeft;
    top = parent.scrollTop - box.top - parent.clientTop;
  }
  handle.style.left = left + picture.left + solid.divider * picture.width + "px";
  handle.style.top = top + picture.top + "px";
  handle.style.height = picture.height + "px";
  handle.setAttribute("aria-valuenow", String(Math.round(solid.divider * 100)));
}

function moveDivider(fraction) {
  if (!Number.isFinite(fraction)) return;
  solid.divider = Math.min(1, Math.max(0, fraction));
  flight().setDivider(solid.divider);
  placeDivider();
  session.dirty = true;
}

function divider_PointerDown(event) {
  event.preventDefault();
  solid.handle.setPointerCapture(event.pointerId);
  solid.dragging = event.pointerId;
}

function divider_PointerMove(event) {
  if (solid.dragging !== event.pointerId) return;
  const box = canvas.getBoundingClientRect();
  if (box.width > 0) moveDivider((event.clientX - box.left) / box.width);
}

function divider_PointerUp(event) {
  if (solid.dragging !== event.pointerId) return;
  solid.dragging = null;
  if (solid.handle.hasPointerCapture(event.pointerId)) solid.handle.releasePointerCapture(event.pointerId);
}

function divider_KeyDown(event) {
  const step = { ArrowLeft: -DIVIDER_KEY_STEP, ArrowRight: DIVIDER_KEY_STEP }[event.key];
  if (step === undefined) return;
  event.preventDefault();
  moveDivider(solid.divider + step);
}

// A world drawn solid on the move is drawn more cheaply than exactly; the
// frame after it, from where the view stopped, draws it exactly.
const refining = () => worldFlies() && flight().refining();

// Both images shaded side by side: a legend for each, over its pane's
// corner, laid out by the core where the divider parts them (lab.js paints
// them); null while the flight's one legend shows.
function paneLegendImages() {
  const f = flight();
  if (!worldFlies() || !f.legendsSideBySide()) return null;
  const version = `panes ${f.legendVersion()} ${f.divider()}`;
  let panes = null;
  const pane = (name) => () => (panes ??= f.paneLegends())[name];
  return [legendImage(pane("traveller"), version, "legend"), legendImage(pane("ordinary"), version, "ordinaryLegend")];
}

// What the tests and benchmarks read: how the picture last painted drew the
// faces, and how often the hidden lines were worked out.
window.orvaneSolid = {
  drawn: () => {
    if (session.dirty || solid.reading || flying.wanted !== null || refining()) return null; // not painted yet
    return worldFlies() && flight().hasFaces() && !freeFlying() ? SOLID_MODES[flight().solid()] : "none";
  },
  casts: () => (worldFlies() ? flight().visibilityCasts() : 0),
  // Where the legends painted last lie, in device pixels: one, or one a pane.
  legends: () => (paneLegendImages() ?? [legendImage()]).filter((l) => l.shown)
    .map((l) => ({ x: l.x, y: l.y, width: l.canvas.width, height: l.canvas.height })),
  divider: () => solid.divider,
};

const solidPart = {
  texts: SOLID_TEXTS,
  connect() {
    $("solid").addEventListener("change", solid_Change);
    const handle = document.createElement("div");
    handle.id = "divider";
    handle.tabIndex = 0;
    handle.hidden = true;
    handle.setAttribute("role", "separator");
    handle.setAttribute("aria-orientation", "vertical");
    handle.setAttribute("aria-valuemin", "0");
    handle.setAttribute("aria-valuemax", "100");
    handle.addEventListener("pointerdown", divider_PointerDown);
    handle.addEventListener("pointermove", divider_PointerMove);
    handle.addEventListener("pointerup", divider_PointerUp);
    handle.addEventListener("pointercancel", divider_PointerUp);
    handle.addEventListener("keydown", divider_KeyDown);
    canvas.after(handle);
    solid.handle = handle;
  },
  applyTexts() {
    solid.handle.setAttribute("aria-label", text("divider"));
    applySolid();
  },
  apply: applySolid,
  paint() {
    showSolidNote();
    placeDivider();
  },
  drawsAgain: refining,
};
