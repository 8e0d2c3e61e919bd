// The lab's page: a thin front end on the core, as the windows are. It holds
// the view in one object, mirrors it in the controls and the address, and
// draws what the core gives it. Every number of the flight comes from the core.

// Every text the page shows, in both languages.
const TEXTS = {
  ja: {
    title: "Orvane ラボ",
    languageSwitch: "English",
    flight: "飛行",
    scene: "ｼｰﾝ",
    file: "ﾌｧｲﾙを開く",
    play: "▶ 再生",
    pause: "II 一時停止",
    reverse: "◀ 逆向き",
    stop: "■ 最初へ",
    speed: "速さ (単位/秒)",
    at: "飛行距離",
    light: "光速との比",
    mode: "表示",
    mode0: "相対のみ",
    mode1: "非相対のみ",
    mode2: "相対 + 非相対",
    colour: "色",
    colour0: "白",
    colour1: "ドップラー",
    colour2: "スペクトル",
    temperature: "温度 (K)",
    searchlight: "サーチライト (D⁴)",
    view: "視線",
    yaw: "左右 (度)",
    pitch: "上下 (度)",
    zoom: "ズーム",
    turnHint: "絵をドラッグ、または矢印キーで見回す。Home で正面に戻る。",
    export: "書き出し",
    savePng: "PNG 保存",
    saveSvg: "SVG 保存",
    copyLink: "リンクをコピー",
    copied: "リンクをコピーしました",
    notCopied: "コピーできません: アドレス欄からコピーしてください",
    betaReadout: "β",
    distance: "距離",
    readouts: "表示値",
    picture: "進行方向 +z に飛ぶ旅行者が見る景色",
    fromFile: "ファイル: ",
    scenes: { tunnel: "トンネル", corridor: "廊下", helix: "らせん", lattice: "格子", road: "道" },
    worlds: "ワールド",
    worldNames: { city: "街", station: "リングステーション", lattice: "立方体の格子" },
    worldRefused: "ワールドを読めません: ",
    worldMissing: "ワールドがありません: ",
    worldScale: "ワールドの倍率",
    worldAhead: "前方に置く",
    worldMove: "ワールドの移動 (X,Y,Z)",
  },
  en: {
    title: "Orvane lab",
    languageSwitch: "日本語",
    flight: "Flight",
    scene: "Scene",
    file: "Open a file",
    play: "▶ Play",
    pause: "II Pause",
    reverse: "◀ Reverse",
    stop: "■ Stop",
    speed: "Speed (units/s)",
    at: "Distance flown",
    light: "Speed of light",
    mode: "Images",
    mode0: "Relativistic",
    mode1: "Classical",
    mode2: "Both",
    colour: "Colour",
    colour0: "Plain",
    colour1: "Doppler",
    colour2: "Spectrum",
    temperature: "Temperature (K)",
    searchlight: "Searchlight (D⁴)",
    view: "View",
    yaw: "Yaw (degrees)",
    pitch: "Pitch (degrees)",
    zoom: "Zoom",
    turnHint: "Drag the picture or use the arrow keys to look round; Home looks ahead again.",
    export: "Export",
    savePng: "Save PNG",
    saveSvg: "Save SVG",
    copyLink: "Copy link",
    copied: "Link copied",
    notCopied: "Cannot copy: take the link from the address bar",
    betaReadout: "β",
    distance: "Distance",
    readouts: "Readouts",
    picture: "What a traveller flying along +z sees",
    fromFile: "File: ",
    scenes: { tunnel: "Tunnel", corridor: "Corridor", helix: "Helix", lattice: "Lattice", road: "Road" },
    worlds: "Worlds",
    worldNames: { city: "City", station: "Ring station", lattice: "Lattice of cubes" },
    worldRefused: "The world cannot be read: ",
    worldMissing: "No worlds beside the page: ",
    worldScale: "World scale",
    worldAhead: "Set ahead",
    worldMove: "World move (X,Y,Z)",
  },
};

const TURN_STEP_DEG = 5; // one arrow key press
const HASH_INTERVAL_MS = 500; // the address follows a flight this often
const READOUT_INTERVAL_MS = 100; // and the readouts: every write costs the page a layout

const $ = (id) => document.getElementById(id);
const core = await createOrvaneCore();
const limits = core.limits();
let flight = new core.LabFlight(); // the scene's, or the world's while one flies
const sceneFlight = flight;
const shippedScenes = JSON.parse($("scenes").textContent);
const canvas = $("view");
const context = canvas.getContext("2d", { alpha: false });

// The view, as the address holds it; the session's own settings beside it.
let view = core.defaultView();
const session = {
  speed: limits.defaultSpeed,
  direction: 1,
  language: navigator.language && navigator.language.startsWith("ja") ? "ja" : "en",
  fileName: null,
  lastScene: core.defaultView().scene, // the shipped scene that flew last
  dirty: true,
  lastTime: null,
  lastHash: 0,
  dragging: null,
  frameRequested: false,
  markerColour: getComputedStyle(document.documentElement).getPropertyValue("--accent"),
  lastReadout: 0,
  frameTimes: [],
  // While the benchmarks time the page: the core's drawing of each frame,
  // and the rasterising of its lines into pixels (kept only when asked for,
  // so that a page left open does not gather them for hours).
  timing: null,
  legend: null, // the legend as last painted, and for what
  firstPicture: null,
  pixels: null, // the image data over the core's pixels
};
const text = (key) => TEXTS[session.language][key];

// --- Texts ---------------------------------------------------------------

function applyTexts() {
  document.documentElement.lang = session.language;
  flight.setEnglish(session.language !== "ja");
  session.dirty = true;
  for (const element of document.querySelectorAll("[data-text]"))
    element.textContent = text(element.dataset.text);
  $("language").textContent = text("languageSwitch");
  canvas.setAttribute("aria-label", text("picture"));
  $("readouts").setAttribute("aria-label", text("readouts"));
  fillSceneChooser();
  showTransport();
}

function fillSceneChooser() {
  const chooser = $("scene");
  chooser.replaceChildren();
  for (const name of Object.keys(shippedScenes)) {
    const option = new Option(text("scenes")[name] ?? name, "scene=" + name);
    chooser.add(option);
  }
  addWorldChoices(chooser);
  if (session.fileName !== null)
    chooser.add(new Option(text("fromFile") + session.fileName, ""));
  chooser.value = session.fileName !== null ? "" : (view.world ? "world=" : "scene=") + view.scene;
}

// --- Scenes --------------------------------------------------------------

// Every scene the page flies comes through here and the core's reader. A
// refused scene shows the window's message; the scene flying stays whole.
function loadSceneText(sceneText, label) {
  worlds.wanted = null; // a world still loading is not wanted now
  const opened = sceneFlight.openScene(sceneText);
  if (!opened.ok) {
    showMessage(opened.message, opened.reason);
    return false;
  }
  return flyOpened(sceneFlight, label);
}

// What follows a scene or a world that opened: the page flies it. A file of
// the user's own cannot be in the address: the last shipped scene stands for
// it there, with the placement of the world the file holds.
function flyOpened(opened, label) {
  showMessage(null);
  flyWith(opened);
  if (label.file) {
    session.fileName = label.file;
    view.scene = session.lastScene;
    view.world = false;
  } else {
    session.fileName = null;
    view.scene = label.scene;
    view.world = Boolean(label.world);
    if (!view.world) session.lastScene = label.scene;
  }
  const depth = Math.ceil(flight.sceneDepth() / 100) * 100;
  $("at").max = String(depth + 1000);
  fillSceneChooser();
  session.dirty = true;
  return true;
}

// What the view names flies: a shipped world, placed as the view says, or a
// shipped scene; a name the page does not ship flies the default scene.
function flyNamed() {
  if (view.world && isShippedWorld(view.scene)) return loadShippedWorld(view.scene, placementOf(view));
  return loadShippedScene(view.scene);
}

function loadShippedScene(name) {
  const sceneText = shippedScenes[name] ?? shippedScenes[core.defaultView().scene];
  const known = name in shippedScenes ? name : core.defaultView().scene;
  return loadSceneText(sceneText, { scene: known });
}

async function loadSceneFile(file) {
  if (!file) return;
  if (isWorldFile(file)) return loadWorldFile(file);
  const sceneText = await file.slice(0, limits.mostSceneBytes).text();
  if (loadSceneText(sceneText, { file: file.name })) {
    Object.assign(view, placementOf(core.defaultView()));
    writeHash();
  }
}

function showMessage(message, reason) {
  const element = $("message");
  element.hidden = message === null;
  element.textContent = message ?? "";
  element.title = reason ?? "";
}

// --- Worlds --------------------------------------------------------------

// A world is flown by a second module, and each shipped world is a script
// of its own beside the page: both are added only when a world is chosen or
// an OBJ opened, so that they weigh nothing on the page, and as scripts they
// load from file:// as from any server.
const worlds = { core: null, flight: null, wanted: null };
// The shipped worlds, by their own names: the address's and their scripts'.
const WORLDS = core.shippedWorlds();

const isShippedWorld = (name) => WORLDS.includes(name);
const isWorldFile = (file) => /\.obj$/i.test(file.name);
// A world's placement, as the view and the address hold it.
const placementOf = (v) => ({ scale: v.scale, ahead: v.ahead, move: v.move });

function addWorldChoices(chooser) {
  const group = document.createElement("optgroup");
  group.label = text("worlds");
  for (const name of WORLDS) group.append(new Option(text("worldNames")[name], "world=" + name));
  chooser.append(group);
}

function addScript(source) {
  return new Promise((loaded, failed) => {
    const script = document.createElement("script");
    script.src = source;
    script.onload = loaded;
    script.onerror = () => failed(new Error("cannot load " + source));
    document.head.append(script);
  });
}

async function worldFlight() {
  if (worlds.flight === null) {
    await addScript("worlds/orvane-worlds.js");
    worlds.core = await createOrvaneWorlds();
    worlds.flight = new worlds.core.WorldFlight();
  }
  return worlds.flight;
}

// The flight drawn from now on takes the page's whole view.
function flyWith(next) {
  if (next === flight) return;
  flight = next;
  $("placement").hidden = flight === sceneFlight;
  flight.setEnglish(session.language !== "ja");
  flight.setPictureSize(canvas.width, canvas.height);
  applyView();
}

// Through the core's world reader; a refused world shows its reason, with
// the line, and what was flying stays. The world is then placed: a shipped
// one as the address or the chooser says (the chooser: as it was built,
// down the city's main street, through the station's hub); a model of the
// user's own set ahead, so that the flight starts outside and flies in. A
// placement refused leaves the world as it was built, and says why.
function openWorld(worldText, label, placement) {
  const opened = worlds.flight.openWorld(worldText, true);
  if (!opened.ok) {
    showMessage(text("worldRefused") + opened.message, opened.reason);
    return false;
  }
  const placed = worlds.flight.placeWorld(placement.scale, placement.ahead, placement.move);
  flyOpened(worlds.flight, label);
  takePlacement(placed);
  if (!placed.ok) showMessage(text("worldRefused") + placed.message, placed.message);
  return true;
}

// The placement the world flying has, in the view and the controls.
function takePlacement(placed) {
  Object.assign(view, placementOf(placed));
  $("world-scale").value = String(placed.scale);
  $("world-ahead").checked = placed.ahead;
  $("world-move").value = placed.move;
  $("at").max = String(Math.ceil(flight.sceneDepth() / 100) * 100 + 1000);
  session.dirty = true;
}

// The world flying placed anew, as kestrun-render's --world-scale,
// --world-ahead and --world-move place it; a placement refused leaves it
// where it was, and the controls as typed, to be put right.
function placeWorldAgain(placement) {
  const placed = worlds.flight.placeWorld(placement.scale, placement.ahead, placement.move);
  if (!placed.ok) {
    showMessage(text("worldRefused") + placed.message, placed.message);
    return false;
  }
  showMessage(null);
  takePlacement(placed);
  return true;
}

function placeFromControls() {
  const placement = {
    scale: Number($("world-scale").value),
    ahead: $("world-ahead").checked,
    move: $("world-move").value,
  };
  if (placeWorldAgain(placement)) writeHash();
}

function worldScale_Change() {
  placeFromControls();
}

function worldAhead_Change() {
  placeFromControls();
}

function worldMove_Change() {
  placeFromControls();
}

// The address names the world at once; the picture follows when it is read.
async function loadShippedWorld(name, placement) {
  worlds.wanted = name;
  view.scene = name;
  view.world = true;
  Object.assign(view, placement);
  try {
    await worldFlight();
    if (!(globalThis.orvaneWorlds && name in globalThis.orvaneWorlds))
      await addScript("worlds/" + name + ".js");
  } catch (error) {
    // A lab copied without its worlds folder: it says so and flies on.
    if (worlds.wanted !== name) return false;
    view.scene = session.lastScene;
    view.world = false;
    Object.assign(view, placementOf(core.defaultView()));
    if (!flight.hasScene()) loadShippedScene(session.lastScene);
    fillSceneChooser();
    showMessage(text("worldMissing") + error.message, null);
    writeHash();
    return false;
  }
  if (worlds.wanted !== name) return false; // another scene was chosen meanwhile
  const opened = openWorld(globalThis.orvaneWorlds[name], { scene: name, world: true }, placement);
  delete globalThis.orvaneWorlds[name]; // the core holds the world now
  if (opened) writeHash(); // the placement it has, should the address's have been refused
  return opened;
}

async function loadWorldFile(file) {
  worlds.wanted = file.name;
  try {
    await worldFlight();
  } catch (error) {
    showMessage(text("worldMissing") + error.message, null);
    return;
  }
  const most = worlds.core.mostWorldBytes();
  if (file.size > most) {
    showMessage(text("worldRefused") + file.name + " > " + most / 2 ** 20 + " MiB", null);
    return;
  }
  const worldText = await file.text();
  const ahead = { ...placementOf(core.defaultView()), ahead: true };
  if (worlds.wanted === file.name && openWorld(worldText, { file: file.name }, ahead)) writeHash();
}

// --- The view into the core and the controls -------------------------------

function applyView() {
  view.beta = core.labBeta(view.beta);
  const turned = core.normalisedView(view.yaw, view.pitch, view.zoom);
  Object.assign(view, turned);
  flight.setBeta(view.beta);
  flight.setMode(view.mode);
  flight.setLight(view.colour, view.temperature, view.searchlight);
  flight.setView(view.yaw, view.pitch, view.zoom);
  flight.setFlown(view.at);
  showView();
  session.dirty = true;
}

function showView() {
  $("beta").value = String(view.beta);
  $("gamma").value = "γ " + flight.gamma().toFixed(3);
  $("mode").value = String(view.mode);
  $("colour").value = String(view.colour);
  $("temperature").value = String(view.temperature);
  $("temperature-value").value = String(Math.round(view.temperature));
  $("searchlight").checked = view.searchlight;
  $("yaw").value = String(Math.round(view.yaw * 10) / 10);
  $("pitch").value = String(Math.round(view.pitch * 10) / 10);
  $("zoom").value = String(view.zoom);
  $("zoom-value").value = view.zoom.toFixed(2);
  $("speed").value = String(session.speed);
  $("speed-value").value = String(session.speed);
  showFlown();
  showTransport();
  sizePicture();
}

function showFlown() {
  $("at").value = String(view.at);
  $("at-value").value = view.at.toFixed(0);
}

function showTransport() {
  $("play").textContent = text(view.play ? "pause" : "play");
  $("play").setAttribute("aria-pressed", String(view.play));
  $("reverse").textContent = text("reverse");
  $("stop").textContent = text("stop");
  $("reverse").setAttribute("aria-pressed", String(session.direction < 0));
}

function writeHash() {
  session.lastHash = performance.now();
  const hash = "#" + core.viewHash(view);
  if (location.hash !== hash) history.replaceState(null, "", hash);
}

// Opening an address, or changing it by hand, shows exactly its view; a
// world named in it is loaded, then placed as it says.
function readHash() {
  const next = core.parseView(location.hash, core.defaultView());
  const named = next.scene !== view.scene || next.world !== view.world || session.fileName !== null;
  const placed = next.scale !== view.scale || next.ahead !== view.ahead || next.move !== view.move;
  const world = worlds.flight !== null && flight === worlds.flight;
  const before = placementOf(view);
  view = next;
  if (named) {
    flyNamed();
  } else if (placed && world && !placeWorldAgain(placementOf(view))) {
    Object.assign(view, before); // the world stays where it was, and the address says so
    writeHash();
  }
  applyView();
}

// --- Handlers, one per control event ---------------------------------------

function beta_Input() {
  view.beta = Number($("beta").value);
  applyView();
  writeHash();
}

function play_Click() {
  view.play = !view.play;
  session.lastTime = null;
  showTransport();
  writeHash();
}

function reverse_Click() {
  session.direction = -session.direction;
  view.play = true;
  session.lastTime = null;
  showTransport();
  writeHash();
}

function stop_Click() {
  view.play = false;
  view.at = 0;
  session.direction = 1;
  applyView();
  writeHash();
}

function speed_Input() {
  session.speed = Number($("speed").value);
  $("speed-value").value = String(session.speed);
}

function at_Input() {
  view.at = Number($("at").value);
  applyView();
  writeHash();
}

function mode_Change() {
  view.mode = Number($("mode").value);
  applyView();
  writeHash();
}

function colour_Change() {
  view.colour = Number($("colour").value);
  view.searchlight = core.defaultSearchlight(view.colour);
  applyView();
  writeHash();
}

function temperature_Input() {
  view.temperature = Number($("temperature").value);
  applyView();
  writeHash();
}

function searchlight_Change() {
  view.searchlight = $("searchlight").checked;
  applyView();
  writeHash();
}

function turn_Change() {
  const yaw = Number($("yaw").value);
  const pitch = Number($("pitch").value);
  view.yaw = Number.isFinite(yaw) ? yaw : 0;
  view.pitch = Number.isFinite(pitch) ? pitch : 0;
  view.zoom = Number($("zoom").value);
  applyView();
  writeHash();
}

// Chosen, a world flies as it was built.
function scene_Change() {
  const [key, name] = $("scene").value.split("=");
  if (!name) return; // the open file itself
  Object.assign(view, placementOf(core.defaultView()));
  if (key === "world") loadShippedWorld(name, placementOf(view));
  else loadShippedScene(name);
  view.at = 0;
  applyView();
  writeHash();
}

function file_Change() {
  loadSceneFile($("file").files[0]);
  $("file").value = "";
}

function language_Click() {
  session.language = session.language === "ja" ? "en" : "ja";
  applyTexts();
}

function turnBy(dYaw, dPitch) {
  view.yaw += dYaw;
  view.pitch += dPitch;
  applyView();
  writeHash();
}

// Dragging moves the world with the pointer: the view turns the other way.
function degreesPerPixel() {
  return 0.25 / view.zoom;
}

function view_PointerDown(event) {
  canvas.setPointerCapture(event.pointerId);
  session.dragging = { x: event.clientX, y: event.clientY };
  canvas.style.cursor = "grabbing";
}

function view_PointerMove(event) {
  showProbe(event);
  if (!session.dragging) return;
  const dx = event.clientX - session.dragging.x;
  const dy = event.clientY - session.dragging.y;
  session.dragging = { x: event.clientX, y: event.clientY };
  turnBy(-dx * degreesPerPixel(), dy * degreesPerPixel());
}

function view_PointerUp(event) {
  if (canvas.hasPointerCapture(event.pointerId)) canvas.releasePointerCapture(event.pointerId);
  session.dragging = null;
  canvas.style.cursor = "";
}

function view_KeyDown(event) {
  const turns = {
    ArrowLeft: [-TURN_STEP_DEG, 0],
    ArrowRight: [TURN_STEP_DEG, 0],
    ArrowUp: [0, TURN_STEP_DEG],
    ArrowDown: [0, -TURN_STEP_DEG],
  };
  if (event.key in turns) {
    turnBy(...turns[event.key]);
  } else if (event.key === "Home") {
    view.yaw = 0;
    view.pitch = 0;
    view.zoom = 1;
    applyView();
    writeHash();
  } else {
    return;
  }
  event.preventDefault();
}

function view_Drop(event) {
  event.preventDefault();
  loadSceneFile(event.dataTransfer.files[0]);
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function savePng_Click() {
  paint();
  canvas.toBlob((blob) => download(blob, "orvane.png"), "image/png");
}

function saveSvg_Click() {
  download(new Blob([flight.svg(1)], { type: "image/svg+xml" }), "orvane.svg");
}

async function copyLink_Click() {
  writeHash();
  try {
    await navigator.clipboard.writeText(location.href);
    $("export-status").value = text("copied");
  } catch {
    $("export-status").value = text("notCopied");
  }
}

// --- The picture ---------------------------------------------------------

// The canvas fills the page's width at 5 : 3, or the size the address fixes,
// in device pixels.
function sizePicture() {
  const ratio = window.devicePixelRatio || 1;
  let cssWidth, cssHeight;
  if (view.width && view.height) {
    canvas.classList.add("fixed");
    canvas.style.width = view.width + "px";
    canvas.style.height = view.height + "px";
    cssWidth = view.width;
    cssHeight = view.height;
  } else {
    canvas.classList.remove("fixed");
    canvas.style.width = "";
    canvas.style.height = "";
    cssWidth = $("stage").clientWidth;
    cssHeight = (cssWidth * 3) / 5;
  }
  const width = Math.max(1, Math.round(cssWidth * ratio));
  const height = Math.max(1, Math.round(cssHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    flight.setPictureSize(width, height);
    session.dirty = true;
  }
}

function rgb(c) {
  return `rgb(${c[0]},${c[1]},${c[2]})`;
}

// The core's drawing, already in pixels: its image data is a view of the
// core's memory, put on the canvas in one call before anything is drawn over it.
function putPixels(pixels) {
  const { width, height, rgba } = pixels;
  context.setTransform(1, 0, 0, 1, 0, 0);
  if (width !== canvas.width || height !== canvas.height) {
    context.fillStyle = "#000"; // a picture larger than the core draws
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
  // The same image data while the core's memory and the picture stay.
  const held = session.pixels;
  if (!held || held.data.buffer !== rgba.buffer || held.data.byteOffset !== rgba.byteOffset ||
      held.width !== width || held.height !== height) {
    const data = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
    session.pixels = new ImageData(data, width, height);
  }
  context.putImageData(session.pixels, 0, 0);
}

// The legend in the window's 600 x 360 design pixels, scaled to the picture,
// painted into a canvas of its own whenever it or the picture's size
// changes, and laid over each frame from there: asking the core for it and
// painting its few hundred runs and its text every frame cost a frame's
// time in garbage and text now and then.
function legendImage() {
  const key = `${flight.legendVersion()} ${canvas.width}x${canvas.height}`;
  const held = session.legend;
  if (held && held.flight === flight && held.key === key) return held;
  const legend = flight.legend();
  const made = { flight, key, canvas: null, x: 0, y: 0 };
  session.legend = made;
  if (!legend) return made;
  const scale = canvas.width / 600;
  // Its own canvas starts on a whole device pixel, so that laying it over
  // the frame moves no pixel by a fraction.
  made.x = Math.floor(legend.boxX * scale);
  made.y = Math.floor(legend.boxY * scale);
  const own = document.createElement("canvas");
  own.width = Math.max(1, Math.ceil((legend.boxX + legend.boxWidth) * scale) - made.x);
  own.height = Math.max(1, Math.ceil((legend.boxY + legend.boxHeight) * scale) - made.y);
  const c = own.getContext("2d");
  c.setTransform(scale, 0, 0, scale, -made.x, -made.y);
  c.fillStyle = rgb(legend.boxColour);
  c.globalAlpha = legend.boxOpacity / 255;
  c.fillRect(legend.boxX, legend.boxY, legend.boxWidth, legend.boxHeight);
  c.globalAlpha = 1;
  for (const run of legend.runs) {
    c.fillStyle = rgb(run.colour);
    c.fillRect(run.x, legend.barY, run.width, legend.barHeight);
  }
  c.fillStyle = rgb(legend.textColour);
  for (const tick of legend.ticks)
    c.fillRect(tick.x, legend.barY + legend.barHeight, 1, legend.tickLength);
  c.font = `${legend.fontPixels}px ${legend.fontFaces.map((f) => `"${f}"`).join(", ")}`;
  c.textBaseline = "alphabetic";
  for (const tick of legend.ticks) {
    c.textAlign = tick.align;
    c.fillText(tick.label, tick.x, legend.labelBaseline);
  }
  c.textAlign = "start";
  c.fillText(legend.title, legend.titleX, legend.titleBaseline);
  made.canvas = own;
  return made;
}

function paintLegend() {
  const legend = legendImage();
  if (!legend.canvas) return;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.drawImage(legend.canvas, legend.x, legend.y);
}

// A small ring where the direction of travel lies, while it is in view.
function paintTravelMarker() {
  const marker = flight.travelMarker();
  if (!marker || marker.x < 0 || marker.y < 0 || marker.x > canvas.width || marker.y > canvas.height)
    return;
  const r = 6 * (window.devicePixelRatio || 1);
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.strokeStyle = session.markerColour;
  context.lineWidth = Math.max(1, r / 4);
  context.beginPath();
  context.arc(marker.x, marker.y, r, 0, 2 * Math.PI);
  context.moveTo(marker.x - 2 * r, marker.y);
  context.lineTo(marker.x - r, marker.y);
  context.moveTo(marker.x + r, marker.y);
  context.lineTo(marker.x + 2 * r, marker.y);
  context.stroke();
}

function paint() {
  const started = performance.now();
  flight.draw();
  const drawn = performance.now();
  const pixels = flight.pixels();
  const rasterised = performance.now();
  putPixels(pixels);
  paintLegend();
  paintTravelMarker();
  if (session.timing) {
    session.timing.core.push(drawn - started);
    session.timing.raster.push(rasterised - drawn);
  }
  if (session.firstPicture === null) session.firstPicture = performance.now();
  session.dirty = false;
}

function showReadouts(now) {
  $("beta-readout").value = view.beta.toFixed(2);
  $("gamma-readout").value = flight.gamma().toFixed(3);
  $("distance").value = view.at.toFixed(0);
  const times = session.frameTimes;
  while (times.length > 0 && now - times[0] > 1000) times.shift();
  $("fps").value = String(times.length);
}

function showProbe(event) {
  const ratio = canvas.width / canvas.clientWidth;
  const probe = flight.probe(event.offsetX * ratio, event.offsetY * ratio);
  $("theta-seen").value = probe.thetaSeen.toFixed(1);
  $("theta").value = probe.theta.toFixed(1);
  $("doppler").value = probe.doppler.toFixed(3);
}

// One frame asked for at a time, however often the tab is shown again.
function requestFrame() {
  if (session.frameRequested) return;
  session.frameRequested = true;
  requestAnimationFrame(frame);
}

// Each frame moves the flight on by the time since the last one.
function frame(now) {
  session.frameRequested = false;
  if (view.play) {
    if (session.lastTime !== null) {
      view.at = flight.advance((now - session.lastTime) / 1000, session.speed, session.direction);
      session.dirty = true;
      if (now - session.lastHash > HASH_INTERVAL_MS) writeHash();
    }
    session.lastTime = now;
  }
  if (session.dirty) paint();
  session.frameTimes.push(now);
  if (now - session.lastReadout > READOUT_INTERVAL_MS) {
    session.lastReadout = now;
    showFlown();
    showReadouts(now);
  }
  if (!document.hidden) requestFrame();
}

function visibility_Change() {
  session.lastTime = null; // no jump for the time the tab was hidden
  if (!document.hidden) requestFrame();
  else writeHash();
}

// --- Start ---------------------------------------------------------------

function connect() {
  $("language").addEventListener("click", language_Click);
  $("beta").addEventListener("input", beta_Input);
  $("play").addEventListener("click", play_Click);
  $("reverse").addEventListener("click", reverse_Click);
  $("stop").addEventListener("click", stop_Click);
  $("speed").addEventListener("input", speed_Input);
  $("at").addEventListener("input", at_Input);
  $("mode").addEventListener("change", mode_Change);
  $("colour").addEventListener("change", colour_Change);
  $("temperature").addEventListener("input", temperature_Input);
  $("searchlight").addEventListener("change", searchlight_Change);
  $("yaw").addEventListener("change", turn_Change);
  $("pitch").addEventListener("change", turn_Change);
  $("zoom").addEventListener("input", turn_Change);
  $("scene").addEventListener("change", scene_Change);
  $("file").addEventListener("change", file_Change);
  $("world-scale").addEventListener("change", worldScale_Change);
  $("world-ahead").addEventListener("change", worldAhead_Change);
  $("world-move").addEventListener("change", worldMove_Change);
  $("save-png").addEventListener("click", savePng_Click);
  $("save-svg").addEventListener("click", saveSvg_Click);
  $("copy-link").addEventListener("click", copyLink_Click);
  canvas.addEventListener("pointerdown", view_PointerDown);
  canvas.addEventListener("pointermove", view_PointerMove);
  canvas.addEventListener("pointerup", view_PointerUp);
  canvas.addEventListener("pointercancel", view_PointerUp);
  canvas.addEventListener("keydown", view_KeyDown);
  canvas.addEventListener("dragover", (event) => event.preventDefault());
  canvas.addEventListener("drop", view_Drop);
  window.addEventListener("hashchange", readHash);
  document.addEventListener("visibilitychange", visibility_Change);
  new ResizeObserver(sizePicture).observe($("stage"));
}

connect();
view = core.parseView(location.hash, view);
if (window.matchMedia("(prefers-reduced-motion: reduce)").matches) view.play = false;
flyNamed();
applyTexts();
applyView();
writeHash();
paint();
requestFrame();

// What the lab's benchmark and tests read: the times of the frames drawn.
window.orvaneLab = {
  ready: true,
  startTiming: () => {
    session.timing = { core: [], raster: [] };
    return session.timing;
  },
  firstPicture: () => session.firstPicture,
  linesDrawn: () => flight.linesDrawn(),
  worldSegments: () => (flight === sceneFlight ? 0 : flight.segmentCount()),
};
