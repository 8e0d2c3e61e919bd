// The page on any screen: the picture as large as the window lets it be at
// 5 : 3, the panel of controls beside it or folded below it, and the picture
// alone with its readouts over the whole screen. Declarations only: lab.js
// runs them once the page's core and view are there.

const SCREEN_TEXTS = {
  ja: {
    controls: "操作パネル",
    fullscreen: "全画面",
    fullscreenEnd: "全画面を終える",
  },
  en: {
    controls: "Controls",
    fullscreen: "Full screen",
    fullscreenEnd: "Leave full screen",
  },
};

const SMALLEST_PICTURE_CSS = 120; // however short the window, the picture keeps this height

// The picture's size in CSS pixels: the address's fixed size, or the stage's
// width at 5 : 3, no taller than what the window shows below the picture's
// top beside the readouts (or, alone, the whole screen but the readouts).
function pictureCssSize() {
  if (view.width !== null && view.height !== null) return { width: view.width, height: view.height };
  const stage = $("stage");
  const below = $("readouts").offsetHeight + ($("message").hidden ? 0 : $("message").offsetHeight);
  const style = getComputedStyle(stage);
  const inside = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const top = stage.classList.contains("alone")
    ? parseFloat(style.paddingTop) + parseFloat(style.paddingBottom)
    : stage.getBoundingClientRect().top + window.scrollY + parseFloat(getComputedStyle(stage.parentElement).paddingBottom);
  const tallest = Math.max(SMALLEST_PICTURE_CSS, window.innerHeight - top - below - 2 * parseFloat(style.rowGap));
  const width = Math.max(1, Math.min(inside, (tallest * 5) / 3));
  return { width, height: (width * 3) / 5 };
}

function showPanel(open) {
  $("controls").classList.toggle("open", open);
  $("panel-toggle").setAttribute("aria-expanded", String(open));
}

function panelToggle_Click() {
  showPanel(!$("controls").classList.contains("open"));
}

// The stage alone over the screen, in the browser's full screen where it
// grants one; leaving the browser's full screen (Esc) leaves it too.
function showAlone(alone) {
  $("stage").classList.toggle("alone", alone);
  $("fullscreen").setAttribute("aria-pressed", String(alone));
  $("fullscreen").textContent = text(alone ? "fullscreenEnd" : "fullscreen");
  sizePicture();
}

function fullscreen_Click() {
  const alone = !$("stage").classList.contains("alone");
  showAlone(alone);
  if (alone && !document.fullscreenElement) $("stage").requestFullscreen?.().catch(() => {});
  else if (!alone && document.fullscreenElement) document.exitFullscreen().catch(() => {});
  canvas.focus();
}

function fullscreen_Change() {
  if (!document.fullscreenElement && $("stage").classList.contains("alone")) showAlone(false);
  else sizePicture();
}

const screenPart = {
  texts: SCREEN_TEXTS,
  connect() {
    $("panel-toggle").addEventListener("click", panelToggle_Click);
    $("fullscreen").addEventListener("click", fullscreen_Click);
    document.addEventListener("fullscreenchange", fullscreen_Change);
    window.addEventListener("resize", () => sizePicture());
  },
  applyTexts() {
    showAlone($("stage").classList.contains("alone"));
  },
};
