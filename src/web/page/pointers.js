// Pointers on the picture, each followed on its own: one finger or the mouse
// drags the view round, two fingers pinch to zoom (and turn nothing), and
// the wheel zooms. Declarations only: lab.js connects them.

const WHEEL_ZOOM_PER_PIXEL = 0.002; // the wheel's zoom is a factor: exp(-deltaY times this)

// Every pointer down on the picture, by its id, where it was last.
const pointers = new Map();
let pinchSpan = null; // the two fingers' distance when the zoom last followed them

// Dragging moves the world with the pointer: the view turns the other way.
function degreesPerPixel() {
  return 0.25 / view.camera.zoom;
}

function zoomBy(factor) {
  if (!(factor > 0) || !Number.isFinite(factor)) return;
  view.camera.zoom *= factor;
  applyCamera(); // which holds the zoom within the core's bounds
}

function spanOfPointers() {
  const [a, b] = [...pointers.values()];
  return Math.hypot(a.x - b.x, a.y - b.y);
}

function view_PointerDown(event) {
  canvas.setPointerCapture(event.pointerId);
  pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  pinchSpan = pointers.size === 2 ? spanOfPointers() : null;
  canvas.style.cursor = "grabbing";
}

function view_PointerMove(event) {
  probeAt(event);
  const held = pointers.get(event.pointerId);
  if (!held) return;
  const dx = event.clientX - held.x;
  const dy = event.clientY - held.y;
  held.x = event.clientX;
  held.y = event.clientY;
  if (pointers.size === 1) {
    turnBy(-dx * degreesPerPixel(), dy * degreesPerPixel());
  } else if (pointers.size === 2) {
    const span = spanOfPointers();
    if (pinchSpan > 0 && span > 0) zoomBy(span / pinchSpan);
    pinchSpan = span;
  }
}

// A finger lifted from a pinch leaves the other to drag on from where it is.
function view_PointerUp(event) {
  if (canvas.hasPointerCapture(event.pointerId)) canvas.releasePointerCapture(event.pointerId);
  if (!pointers.delete(event.pointerId)) return;
  pinchSpan = pointers.size === 2 ? spanOfPointers() : null;
  if (pointers.size === 0) {
    canvas.style.cursor = "";
    settle();
  }
}

function view_Wheel(event) {
  event.preventDefault();
  const pixels = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? event.deltaY * 16 : event.deltaY;
  zoomBy(Math.exp(-pixels * WHEEL_ZOOM_PER_PIXEL));
  settle();
}

const pointersPart = {
  texts: { ja: {}, en: {} },
  connect() {
    canvas.addEventListener("pointerdown", view_PointerDown);
    canvas.addEventListener("pointermove", view_PointerMove);
    canvas.addEventListener("pointerup", view_PointerUp);
    canvas.addEventListener("pointercancel", view_PointerUp);
    canvas.addEventListener("pointerleave", probeLeft);
    canvas.addEventListener("wheel", view_Wheel, { passive: false });
  },
};
