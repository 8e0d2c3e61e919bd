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
    worldRefused: "ワールドを読めません：",
    worldMissing: "ワールドがありません：",
    worldScale: "ワールドの倍率",
    worldAhead: "前方に置く",
    worldMove: "ワールドの移動 (X,Y,Z)",
    worldFit: "画面に合わせる",
    worldUp: "上の軸",
    worldTurn: "ワールドの回転 (ヨー,ピッチ,ロール)",
    worldEdges: "辺",
    edgesAll: "すべて",
    edgesCreases: "折り目のみ",
    worldCrease: "折り目の角度 (°)",
    readingFile: "ファイルを読込中",
    readingModel: "モデルを解析中",
    cancel: "中止",
    pictureBounded: (w, h) => `絵が大きすぎるため ${w} × ${h} 画素で描いています`,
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
    light: "Ratio to the speed of light",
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
    worldFit: "Fit to the picture",
    worldUp: "Up axis",
    worldTurn: "World turn (yaw,pitch,roll)",
    worldEdges: "Edges",
    edgesAll: "All",
    edgesCreases: "Creases only",
    worldCrease: "Crease angle (°)",
    readingFile: "Reading the file",
    readingModel: "Reading the model",
    cancel: "Cancel",
    pictureBounded: (w, h) => `The picture is too large: it is drawn at ${w} × ${h} device pixels`,
  },
};

// The page's features, each in a file of its own: their texts join the
// table, and each is connected, told of the language, of keys on the
// picture and of every picture painted.
const PARTS = [screenPart, pointersPart, probePart, helpPart, freeFlightPart, solidPart];
for (const part of PARTS)
  for (const language of Object.keys(TEXTS)) Object.assign(TEXTS[language], part.texts[language]);

const TURN_STEP_DEG = 5; // one arrow key press
const ADDRESS_INTERVAL_MS = 250; // the address follows the view at most this often
const READOUT_INTERVAL_MS = 100; // and the readouts: every write costs the page a layout

const $ = (id) => document.getElementById(id);
const core = await createOrvaneCore();
const limits = core.limits();
const shippedScenes = new Map(Object.entries(JSON.parse($("scenes").textContent)));
// The shipped worlds, by their own names: the address's and their scripts'.
const WORLDS = core.shippedWorlds();
const canvas = $("view");
const context = canvas.getContext("2d", { alpha: false });

// The view, as the address holds it: the core's own LabView, field for field.
let view = core.defaultView();
// The session's own settings and the drawing's state beside it.
const session = {
  message: null, // what the message line says, as showMessage takes it
  speed: limits.defaultSpeed,
  direction: 1,
  language: navigator.language && navigator.language.startsWith("ja") ? "ja" : "en",
  // The picture must be painted again: a frame is asked for. Nothing else
  // asks for frames but a flight playing, so a still page draws nothing.
  repaint: true,
  get dirty() { return this.repaint; },
  set dirty(value) {
    this.repaint = value;
    if (value) requestFrame();
  },
  lastTime: null,
  frameRequested: false,
  markerColour: getComputedStyle(document.documentElement).getPropertyValue("--accent"),
  lastReadout: 0,
  frameTimes: [],
  // While the benchmarks time the page: the core's drawing of each frame,
  // and the rasterising of its lines into pixels (kept only when asked for,
  // so that a page left open does not gather them for hours).
  timing: null,
  legend: null, // the legend as last painted, and for what
  ordinaryLegend: null, // with both images shaded side by side, the ordinary one's
  firstPicture: null,
  pixels: null, // the image data over the core's pixels
  pictureNote: "", // what the page says of a picture it draws smaller than asked
};
// When the address was last written, and the write waiting for its turn.
// The address as the page last wrote or read it (null: not yet).
const address = { written: -Infinity, timer: null, hash: null };
const text = (key) => TEXTS[session.language][key];

// What flies: a shipped scene, a shipped world or a file of the user's own,
// and the flight that draws it. The view names a shipped scene or world;
// while a file flies, the shipped scene flown last stands for it there.
const flying = {
  sceneFlight: new core.LabFlight(),
  flight: null,
  kind: "scene", // "scene", "world" or "file"
  name: core.defaultView().scene,
  lastScene: core.defaultView().scene,
  wanted: null, // the world or file being read, until it flies or another is chosen
  // The worlds' module and its flight, as they load; the scripts added, each
  // once; the shipped worlds' text, once read.
  worlds: null,
  scripts: new Map(),
  worldTexts: new Map(),
  model: null, // the world flying as read: its text, bytes or large file, kind and name, to read again
  reading: null, // a large model being read in a worker, until it flies or is cancelled
};
flying.flight = flying.sceneFlight;
const flight = () => flying.flight;

// --- Texts ---------------------------------------------------------------

function applyTexts() {
  document.documentElement.lang = session.language;
  flight().setEnglish(session.language !== "ja");
  session.dirty = true;
  for (const element of document.querySelectorAll("[data-text]"))
    element.textContent = text(element.dataset.text);
  $("language").textContent = text("languageSwitch");
  canvas.setAttribute("aria-label", text("picture"));
  $("readouts").setAttribute("aria-label", text("readouts"));
  fillSceneChooser();
  showTransport();
  if (session.message) showMessage(session.message); // said again in the new language
  session.pictureNote = null;
  for (const part of PARTS) part.applyTexts?.();
  sizePicture();
}

function fillSceneChooser() {
  const chooser = $("scene");
  const names = text("scenes");
  chooser.replaceChildren();
  // The scene the page opens with comes first, the others as shipped.
  const first = core.defaultView().scene;
  const order = [first, ...[...shippedScenes.keys()].filter((name) => name !== first)];
  for (const name of order.filter((name) => shippedScenes.has(name)))
    chooser.add(new Option(Object.hasOwn(names, name) ? names[name] : name, "scene=" + name));
  const group = document.createElement("optgroup");
  group.label = text("worlds");
  for (const name of WORLDS) group.append(new Option(text("worldNames")[name], "world=" + name));
  chooser.append(group);
  if (flying.kind === "file") chooser.add(new Option(text("fromFile") + flying.name, ""));
  chooser.value = flying.kind === "file" ? "" : (view.world ? "world=" : "scene=") + view.scene;
}

// --- What flies ----------------------------------------------------------

// A message is what says it in the page's language, called again when the
// language is switched: the reason is in the message, in the same language,
// and nothing is left to a tooltip. null hides it.
function showMessage(message) {
  session.message = message;
  const element = $("message");
  element.hidden = message === null;
  element.textContent = message === null ? "" : message();
}

// What the core said (a refusal or a note), after the page's own words for `key`.
const coreSaid = (said, key) => () =>
  (key ? text(key) : "") + (session.language === "ja" ? said.japanese : said.english);

// The flight drawn from now on takes the page's whole view.
function flyWith(next) {
  if (next === flying.flight) return;
  flying.flight = next;
  $("placement").hidden = next === flying.sceneFlight;
  next.setEnglish(session.language !== "ja");
  next.setPictureSize(canvas.width, canvas.height);
  applyAll();
}

// What follows a scene, a world or a file that opened: it flies, and the view names it.
function flown(kind, name) {
  showMessage(null);
  flying.kind = kind;
  flying.name = name;
  if (kind === "scene") flying.lastScene = name;
  view.scene = kind === "file" ? flying.lastScene : name;
  view.world = kind === "world";
  const range = flight().flownRange();
  $("at").min = String(range.low);
  $("at").max = String(range.high);
  fillSceneChooser();
  // Said to screen readers: the scene flying changed.
  $("announce").textContent = text("scene") + ": " + ($("scene").selectedOptions[0]?.textContent ?? name);
  session.dirty = true;
}

// Every scene the page flies comes through here and the core's reader. A
// refused scene says why in the page's language (the Japanese page as the
// window does); the scene flying stays whole.
function flySceneText(sceneText, kind, name) {
  flying.wanted = null; // a world still loading is not wanted now
  const opened = flying.sceneFlight.openScene(sceneText);
  if (!opened.ok) {
    showMessage(coreSaid(opened));
    return false;
  }
  flyWith(flying.sceneFlight);
  flown(kind, name);
  if (opened.english) showMessage(coreSaid(opened)); // what was read of it, such as a file cut short
  return true;
}

// Only the page's own names are names: any other flies the default scene.
function flyScene(name) {
  const known = shippedScenes.has(name) ? name : core.defaultView().scene;
  return flySceneText(shippedScenes.get(known), "scene", known);
}

// What the view names flies: a shipped world, placed as the view says, or a shipped scene.
function flyNamed() {
  if (view.world && WORLDS.includes(view.scene)) return flyWorld(view.scene, view.placement);
  return flyScene(view.scene);
}

// A file, or a model with the files given beside it (a .gltf's buffers).
async function flyFile(file, given = []) {
  if (!file) return;
  if (MODEL_NAME.test(file.name)) return flyWorldFile(file, given);
  const sceneText = await file.slice(0, limits.mostSceneBytes).text();
  if (flySceneText(sceneText, "file", file.name)) {
    view.placement = core.defaultView().placement;
    flyFromTheStart();
  }
}

// A file opened flies from the beginning, as a shipped scene chosen does.
function flyFromTheStart() {
  view.at = 0;
  session.direction = 1;
  applyFlown();
  settle();
}

// A world is flown by a second module, and each shipped world is a script
// of its own beside the page: each is added once, only when a world is
// chosen or an OBJ opened, so that they weigh nothing on the page, and as
// scripts they load from file:// as from any server.
function addScriptOnce(source) {
  let loading = flying.scripts.get(source);
  if (!loading) {
    loading = new Promise((loaded, failed) => {
      const script = document.createElement("script");
      script.src = source;
      script.onload = loaded;
      script.onerror = () => {
        script.remove(); // so that a later choice tries again
        flying.scripts.delete(source);
        failed(new Error(source)); // the page's own words about it are in its language
      };
      document.head.append(script);
    });
    flying.scripts.set(source, loading);
  }
  return loading;
}

function loadWorlds() {
  flying.worlds ??= addScriptOnce("worlds/orvane-worlds.js")
    .then(() => createOrvaneWorlds())
    .then((worldsCore) => ({ core: worldsCore, flight: new worldsCore.WorldFlight() }));
  flying.worlds.catch(() => { flying.worlds = null; });
  return flying.worlds;
}

// The script hands the world's text over once; the page keeps it for the next choice.
async function shippedWorldText(name) {
  if (!flying.worldTexts.has(name)) {
    await addScriptOnce("worlds/" + name + ".js");
    const texts = globalThis.orvaneWorlds;
    if (!texts || !Object.hasOwn(texts, name)) throw new Error("worlds/" + name + ".js");
    flying.worldTexts.set(name, texts[name]);
    delete texts[name];
  }
  return flying.worldTexts.get(name);
}

// The address names the world at once; the picture follows when it is read.
async function flyWorld(name, placement) {
  flying.wanted = name;
  view.scene = name;
  view.world = true;
  view.placement = placement;
  let worlds, worldText;
  try {
    worlds = await loadWorlds();
    worldText = await shippedWorldText(name);
  } catch (error) {
    // A lab copied without its worlds folder: it says so and flies on.
    if (flying.wanted !== name) return false;
    flying.wanted = null;
    view.scene = flying.lastScene;
    view.world = false;
    view.placement = core.defaultView().placement;
    if (!flight().hasScene()) flyScene(flying.lastScene);
    fillSceneChooser();
    showMessage(() => text("worldMissing") + error.message);
    writeAddress();
    return false;
  }
  if (flying.wanted !== name) return false; // another was chosen meanwhile
  const opened = openWorld(worlds, worldText, "world", name, placement);
  if (opened) writeAddress(); // the placement it has, should the address's have been refused
  return opened;
}

async function flyWorldFile(file, given) {
  flying.wanted = file.name;
  let worlds;
  try {
    worlds = await loadWorlds();
  } catch (error) {
    showMessage(() => text("worldMissing") + error.message);
    return;
  }
  const most = worlds.core.mostWorldBytes();
  if (file.size > most) {
    showMessage(() => text("worldRefused") + file.name + " > " + most / 2 ** 20 + " MiB");
    return;
  }
  const fitted = { ...core.defaultView().placement, fit: true };
  if (file.size + given.reduce((sum, f) => sum + f.size, 0) > 4 * 2 ** 20)
    return readLarge(worlds, file, fitted, true, given);
  // OBJ as text, as the shipped worlds come, decoded from UTF-16 where it
  // is; the other formats as their bytes.
  const data = /\.obj$/i.test(file.name) ? await worldTextOf(file) : new Uint8Array(await file.arrayBuffer());
  const buffers = await givenBytes(given);
  if (flying.wanted === file.name && openWorld(worlds, data, "file", file.name, fitted, null, buffers))
    flyFromTheStart();
}

// A file's text as the core reads it: one with a UTF-16 byte-order mark is
// decoded here, as the core decodes it for kestrun-render (a lone surrogate
// as U+FFFD), since the page hands the core text, not bytes.
async function worldTextOf(file) {
  const mark = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  const utf16 = mark[0] === 0xff && mark[1] === 0xfe ? "utf-16le"
    : mark[0] === 0xfe && mark[1] === 0xff ? "utf-16be" : null;
  if (!utf16) return file.text();
  return new TextDecoder(utf16).decode(await file.arrayBuffer());
}

// A large model is read away from the page (worlds/modelreading.js), which
// goes on meanwhile, showing how far the reading is; it may be cancelled.
async function readLarge(worlds, file, placement, fromTheStart = true, given = []) {
  await addScriptOnce("worlds/modelreading.js");
  flying.reading?.cancel();
  const edges = { creases: view.edges.creasesOnly, degrees: view.edges.creaseDegrees };
  const reading = globalThis.orvaneModelReading.read(file, edges, given, (share, step) => {
    $("reading").hidden = false;
    $("reading-step").textContent = text(step === "file" ? "readingFile" : "readingModel");
    if (step === "file") $("reading-bar").value = share;
    else $("reading-bar").removeAttribute("value");
  });
  flying.reading = reading;
  const answer = await reading.done;
  if (flying.reading !== reading) return;
  flying.reading = null;
  $("reading").hidden = true;
  if (answer.cancelled || flying.wanted !== file.name) return;
  if (!answer.ok) {
    flying.wanted = null;
    showMessage(coreSaid(answer, "worldRefused"));
    return;
  }
  if (!openWorld(worlds, answer.segments, "file", file.name, placement, file)) return;
  flying.model.givenFiles = given;
  if (fromTheStart) flyFromTheStart();
  else settle();
}

function readingCancel_Click() {
  flying.reading?.cancel();
  flying.reading = null;
  flying.wanted = null;
  $("reading").hidden = true;
}

// Through the core's world reader; a refused world shows its reason, with
// the line, and what was flying stays. The world is then placed: a shipped
// one as the address or the chooser says (the chooser: as it was built,
// down the city's main street, through the station's hub); a model of the
// user's own fitted, so that it fills the picture and the flight starts
// outside and flies in. A placement refused leaves the world as it was
// built, and says why.
// Its edges are all or only its creases, as the view says; a .gltf's
// buffers are found among the files given with it (the model flying read
// again keeps those it had). (A large file comes read already, as segments.)
function openWorld(worlds, worldText, kind, name, placement, largeFile,
                   given = flying.model?.data === worldText ? flying.model.given : {}) {
  flying.wanted = null;
  const keepFaces = solidKeepsFaces();
  const opened = largeFile ? worlds.flight.takeWorld(worldText)
    : worlds.flight.openModel(worldText, kind === "world" ? name + ".obj" : name,
                              view.edges.creasesOnly, view.edges.creaseDegrees, keepFaces, given);
  if (!opened.ok) {
    showMessage(coreSaid(opened, "worldRefused"));
    return false;
  }
  flying.model = { data: largeFile ?? worldText, kind, name, given };
  const placed = worlds.flight.placeWorld(placement.scale, placement.ahead, core.moveText(placement.move),
                                         placement.fit, placement.up, core.moveText(placement.turn));
  flyWith(worlds.flight);
  flown(kind, name);
  takePlacement(placed.placement);
  if (!placed.ok) showMessage(coreSaid(placed, "worldRefused"));
  return true;
}

// The placement the world flying has, in the view and the controls.
function takePlacement(placement) {
  view.placement = placement;
  $("world-scale").value = String(placement.scale);
  $("world-ahead").checked = placement.ahead;
  $("world-move").value = core.moveText(placement.move);
  $("world-fit").checked = placement.fit;
  $("world-up").value = placement.up;
  $("world-turn").value = core.moveText(placement.turn);
  const range = flight().flownRange();
  $("at").min = String(range.low);
  $("at").max = String(range.high);
  session.dirty = true;
}

// The world flying placed anew, as kestrun-render's --world-scale,
// --world-ahead, --world-move, --world-fit, --world-up and --world-turn
// place it; a placement refused leaves it where it was, and the controls as
// typed, to be put right.
function placeWorldAgain(scale, ahead, move, fit, up, turn) {
  if (flight() === flying.sceneFlight) return false;
  const placed = flight().placeWorld(scale, ahead, move, fit, up, turn);
  if (!placed.ok) {
    showMessage(coreSaid(placed, "worldRefused"));
    return false;
  }
  showMessage(null);
  takePlacement(placed.placement);
  return true;
}

const samePlacement = (a, b) =>
  a.scale === b.scale && a.ahead === b.ahead && core.moveText(a.move) === core.moveText(b.move)
  && a.fit === b.fit && a.up === b.up && core.moveText(a.turn) === core.moveText(b.turn);

// --- The view into the flight and the controls, each part as it changes ----

function applyBeta() {
  view.beta = core.labBeta(view.beta);
  flight().setBeta(view.beta);
  $("beta").value = String(view.beta);
  $("gamma").value = "γ " + flight().gamma().toFixed(3);
  session.dirty = true;
}

function applyMode() {
  flight().setMode(view.mode);
  $("mode").value = String(view.mode);
  session.dirty = true;
}

function applyLight() {
  const light = view.light;
  flight().setLight(light.mode, light.temperature, light.searchlight);
  $("colour").value = String(light.mode);
  $("temperature").value = String(light.temperature);
  $("temperature-value").value = String(Math.round(light.temperature));
  $("searchlight").checked = light.searchlight;
  session.dirty = true;
}

function applyCamera() {
  view.camera = core.normalisedView(view.camera);
  const { yaw, pitch, zoom } = view.camera;
  flight().setView(yaw, pitch, zoom);
  $("yaw").value = String(Math.round(yaw * 10) / 10);
  $("pitch").value = String(Math.round(pitch * 10) / 10);
  $("zoom").value = String(zoom);
  $("zoom-value").value = zoom.toFixed(2);
  session.dirty = true;
}

// The edges' controls show the view's: every edge, or the creases at their angle.
function applyEdges() {
  $("world-edges").value = view.edges.creasesOnly ? "creases" : "all";
  $("world-crease").value = String(view.edges.creaseDegrees);
}

function applyFlown() {
  flight().setFlown(view.at);
  view.at = flight().flown();
  showFlown();
  session.dirty = true;
}

// The whole view, for a flight that has just taken over or an address read:
// the flight's setters cost nothing where nothing has changed.
function applyAll() {
  applyBeta();
  applyMode();
  applyLight();
  applyCamera();
  applyFlown();
  applyEdges();
  applyFreeFlight();
  for (const part of PARTS) part.apply?.();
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
  requestFrame(); // a flight set playing runs from the next frame on
}

// The page's controls take their ranges and steps from the core's limits.
function buildControls() {
  const range = (id, min, max, step) => {
    const input = $(id);
    input.min = String(min);
    input.max = String(max);
    if (step !== undefined) input.step = String(step);
  };
  range("beta", 0, limits.maxBeta, limits.betaStep);
  range("speed", 0, limits.maxSpeed, limits.speedStep);
  $("at").step = String(limits.flownStep);
  range("temperature", limits.lowestTemperature, limits.highestTemperature, limits.temperatureStep);
  range("yaw", -limits.maxYaw, limits.maxYaw);
  range("pitch", -limits.maxPitch, limits.maxPitch);
  range("zoom", limits.minZoom, limits.maxZoom, limits.zoomStep);
  $("speed").value = String(session.speed);
  $("speed-value").value = String(session.speed);
}

// --- The address -----------------------------------------------------------

function link() {
  return location.href.split("#")[0] + "#" + core.viewHash(view);
}

function writeAddress() {
  clearTimeout(address.timer);
  address.timer = null;
  address.written = performance.now();
  // An address set since (a link followed, a guided view, one typed) whose
  // hashchange has not come yet is not written over: the page reads it next.
  if (address.hash !== null && location.hash !== address.hash) return;
  const hash = "#" + core.viewHash(view);
  if (location.hash !== hash) history.replaceState(null, "", hash);
  address.hash = hash;
}

// The view has settled (a drag ended, a slider let go, a choice made): the
// address follows, at most every ADDRESS_INTERVAL_MS and always with the
// last view, so that the browser never throttles it.
function settle() {
  const wait = address.written + ADDRESS_INTERVAL_MS - performance.now();
  if (wait <= 0) writeAddress();
  else if (address.timer === null) address.timer = setTimeout(writeAddress, wait);
}

// Opening an address, or changing it by hand, shows exactly its view, and
// the address is rewritten to the view as the page took it (clamped, turned
// round); a world named in it is loaded, then placed as it says.
function readHash() {
  address.hash = location.hash;
  const next = core.parseView(location.hash, core.defaultView());
  const before = view;
  view = next;
  const named = next.scene !== before.scene || next.world !== before.world || flying.kind === "file";
  if (named) {
    flyNamed();
  } else {
    if (!samePlacement(next.placement, before.placement) && flight() !== flying.sceneFlight) {
      const p = next.placement;
      if (!placeWorldAgain(p.scale, p.ahead, core.moveText(p.move), p.fit, p.up, core.moveText(p.turn)))
        view.placement = before.placement; // the world stays where it was, and the address says so
    }
    const edges = next.edges, was = before.edges;
    if (edges.creasesOnly !== was.creasesOnly || edges.creaseDegrees !== was.creaseDegrees) readWorldAgain();
  }
  applyAll();
  writeAddress();
}

// --- Handlers, one per control event ---------------------------------------

function beta_Input() {
  view.beta = Number($("beta").value);
  applyBeta();
}

function play_Click() {
  view.play = !view.play;
  session.lastTime = null;
  showTransport();
  settle();
}

function reverse_Click() {
  session.direction = -session.direction;
  view.play = true;
  session.lastTime = null;
  showTransport();
  settle();
}

function stop_Click() {
  view.play = false;
  view.at = 0;
  view.traveller = null;
  session.direction = 1;
  applyFlown();
  applyFreeFlight();
  showTransport();
  settle();
}

function speed_Input() {
  session.speed = Number($("speed").value);
  $("speed-value").value = String(session.speed);
}

function at_Input() {
  view.at = Number($("at").value);
  applyFlown();
}

function mode_Change() {
  view.mode = Number($("mode").value);
  applyMode();
  settle();
}

function colour_Change() {
  view.light.mode = Number($("colour").value);
  view.light.searchlight = core.defaultSearchlight(view.light.mode);
  applyLight();
  settle();
}

function temperature_Input() {
  view.light.temperature = Number($("temperature").value);
  applyLight();
}

function searchlight_Change() {
  view.light.searchlight = $("searchlight").checked;
  applyLight();
  settle();
}

function turn_Change() {
  const yaw = Number($("yaw").value);
  const pitch = Number($("pitch").value);
  view.camera.yaw = Number.isFinite(yaw) ? yaw : 0;
  view.camera.pitch = Number.isFinite(pitch) ? pitch : 0;
  view.camera.zoom = Number($("zoom").value);
  applyCamera();
}

// A slider let go, or a number typed: the view has settled.
function slider_Change() {
  settle();
}

// Chosen, a world flies as it was built.
function scene_Change() {
  const [key, name] = $("scene").value.split("=");
  if (!name) return; // the open file itself
  view.at = 0;
  if (key === "world") {
    flyWorld(name, core.defaultView().placement);
  } else {
    flyScene(name);
    view.placement = core.defaultView().placement;
  }
  applyFlown();
  settle();
}

function file_Change() {
  flyFile(...modelAmong($("file").files));
  $("file").value = "";
}

// The world flying read again with the view's edges, where it was placed.
async function readWorldAgain() {
  const model = flying.model;
  if (!model || flight() === flying.sceneFlight) return;
  const worlds = await loadWorlds();
  if (flying.model !== model) return;
  if (model.data instanceof File) {
    flying.wanted = model.name;
    return readLarge(worlds, model.data, view.placement, false, model.givenFiles);
  }
  openWorld(worlds, model.data, model.kind, model.name, view.placement);
}

function edges_Change() {
  view.edges = core.labEdges($("world-edges").value === "creases", $("world-crease").valueAsNumber);
  applyEdges();
  readWorldAgain();
  settle();
}

function placement_Change() {
  const moved = placeWorldAgain(Number($("world-scale").value), $("world-ahead").checked,
                                $("world-move").value, $("world-fit").checked, $("world-up").value,
                                $("world-turn").value);
  if (moved) settle();
}

function language_Click() {
  session.language = session.language === "ja" ? "en" : "ja";
  applyTexts();
}

function turnBy(dYaw, dPitch) {
  view.camera.yaw += dYaw;
  view.camera.pitch += dPitch;
  applyCamera();
}

// Keys that would scroll the page do not while the picture has the focus.
const SCROLLING_KEYS = new Set([" ", "PageUp", "PageDown", "End"]);

function view_KeyDown(event) {
  if (PARTS.some((part) => part.keyDown?.(event))) {
    event.preventDefault();
    return;
  }
  const turns = {
    ArrowLeft: [-TURN_STEP_DEG, 0],
    ArrowRight: [TURN_STEP_DEG, 0],
    ArrowUp: [0, TURN_STEP_DEG],
    ArrowDown: [0, -TURN_STEP_DEG],
  };
  if (Object.hasOwn(turns, event.key)) {
    turnBy(...turns[event.key]);
  } else if (event.key === "Home") {
    view.camera = core.defaultView().camera;
    applyCamera();
  } else {
    if (SCROLLING_KEYS.has(event.key)) event.preventDefault();
    return;
  }
  settle();
  event.preventDefault();
}

function view_Drop(event) {
  event.preventDefault();
  flyFile(...modelAmong(event.dataTransfer.files));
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
  download(new Blob([flight().svg(1)], { type: "image/svg+xml" }), "orvane.svg");
}

// The link is built from the view shown, whatever the address bar holds.
async function copyLink_Click() {
  writeAddress();
  try {
    await navigator.clipboard.writeText(link());
    $("export-status").value = text("copied");
  } catch {
    $("export-status").value = text("notCopied");
  }
}

// --- The picture ---------------------------------------------------------

// The canvas is as large as the window lets it be at 5 : 3, or the size the
// address fixes, in device pixels as many as the core allows: beyond them it
// is drawn smaller and shown stretched, and the page says so.
function sizePicture() {
  const { width: cssWidth, height: cssHeight } = pictureCssSize();
  canvas.style.width = cssWidth + "px";
  canvas.style.height = cssHeight + "px";
  const picture = core.devicePicture(cssWidth, cssHeight, window.devicePixelRatio || 1);
  if (canvas.width !== picture.width || canvas.height !== picture.height) {
    canvas.width = picture.width;
    canvas.height = picture.height;
    session.dirty = true;
  }
  flight().setPictureSize(picture.width, picture.height);
  const note = picture.bounded ? text("pictureBounded")(picture.width, picture.height) : "";
  if (note !== session.pictureNote) {
    session.pictureNote = note;
    $("picture-note").hidden = !picture.bounded;
    $("picture-note").textContent = note;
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
// Another legend than the flight's one (both shaded images' own, see
// solid.js) comes from `legendOf`, made again when `version` changes, and is
// held in a slot of its own.
function legendImage(legendOf = () => flight().legend(), version = flight().legendVersion(), slot = "legend") {
  const key = `${version} ${canvas.width}x${canvas.height} ${canvas.clientWidth}`;
  const held = session[slot];
  if (held && held.flight === flight() && held.key === key) return held;
  const legend = legendOf();
  const made = { flight: flight(), key, canvas: held?.canvas ?? null, shown: false, x: 0, y: 0 };
  session[slot] = made;
  if (!legend) return made;
  // On a small picture (a phone's) the legend keeps its words legible: no
  // smaller than one CSS pixel a design pixel while it fits the picture's
  // width, its bottom-right corner where the picture's scale puts it.
  const fitted = canvas.width / 600;
  const cssPixel = canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
  const fitting = (canvas.width - 2 * (600 - legend.boxX - legend.boxWidth) * fitted) / legend.boxWidth;
  const scale = Math.max(fitted, Math.min(cssPixel, fitting));
  const right = (legend.boxX + legend.boxWidth) * fitted, bottom = (legend.boxY + legend.boxHeight) * fitted;
  const originX = right - (legend.boxX + legend.boxWidth) * scale;
  const originY = bottom - (legend.boxY + legend.boxHeight) * scale;
  // Its own canvas starts on a whole device pixel, so that laying it over
  // the frame moves no pixel by a fraction; one canvas, painted again.
  made.x = Math.floor(originX + legend.boxX * scale);
  made.y = Math.floor(originY + legend.boxY * scale);
  const own = made.canvas ?? document.createElement("canvas");
  own.width = Math.max(1, Math.ceil(right) - made.x);
  own.height = Math.max(1, Math.ceil(bottom) - made.y);
  const c = own.getContext("2d");
  c.setTransform(scale, 0, 0, scale, originX - made.x, originY - made.y);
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
  made.shown = true;
  made.fontCss = (legend.fontPixels * scale) / cssPixel;
  return made;
}

function paintLegend() {
  for (const legend of paneLegendImages() ?? [legendImage()]) {
    if (!legend.shown) continue;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.drawImage(legend.canvas, legend.x, legend.y);
  }
}

// A small ring where the direction of travel lies, while it is in view.
function paintTravelMarker() {
  const marker = flight().travelMarker();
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
  flight().draw();
  const drawn = performance.now();
  const pixels = flight().pixels();
  const rasterised = performance.now();
  putPixels(pixels);
  paintLegend();
  paintTravelMarker();
  for (const part of PARTS) part.paint?.();
  if (session.timing) {
    session.timing.core.push(drawn - started);
    session.timing.raster.push(rasterised - drawn);
  }
  if (session.firstPicture === null) session.firstPicture = performance.now();
  // A part may ask for the picture to be drawn again on the next frame.
  session.dirty = PARTS.some((part) => part.drawsAgain?.());
}

function showReadouts(now) {
  $("beta-readout").value = view.beta.toFixed(2);
  $("gamma-readout").value = flight().gamma().toFixed(3);
  $("distance").value = view.at.toFixed(0);
  const times = session.frameTimes;
  while (times.length > 0 && now - times[0] > 1000) times.shift();
  $("fps").value = view.play ? String(times.length) : "–";
  showFreeReadouts();
}

// One frame asked for at a time, however often the tab is shown again.
function requestFrame() {
  if (session.frameRequested) return;
  session.frameRequested = true;
  requestAnimationFrame(frame);
}

// Each frame moves the flight on by the time since the last one; at either
// end of the flight it stops there, as the window does. Frames follow one
// another while the flight plays; a still page asks for one only when
// something changed.
function frame(now) {
  session.frameRequested = false;
  if (view.play) {
    if (session.lastTime !== null) {
      const seconds = (now - session.lastTime) / 1000;
      if (view.traveller) freeFlightFrame(seconds);
      else view.at = flight().advance(seconds, session.speed, session.direction);
      session.dirty = true;
      const range = flight().flownRange();
      const end = session.direction > 0 ? range.high : range.low;
      if (!view.traveller && session.direction * (view.at - end) >= 0) {
        view.at = end;
        applyFlown();
        view.play = false;
        showTransport();
      }
      settle();
    }
    session.lastTime = now;
  }
  if (session.dirty) paint();
  session.frameTimes.push(now);
  if (!view.play || now - session.lastReadout > READOUT_INTERVAL_MS) {
    session.lastReadout = now;
    showFlown();
    showReadouts(now);
  }
  if (!document.hidden && view.play) requestFrame();
}

function visibility_Change() {
  session.lastTime = null; // no jump for the time the tab was hidden
  if (!document.hidden) requestFrame();
  else writeAddress();
}

// --- Start ---------------------------------------------------------------

function connect() {
  const on = (id, type, handler) => $(id).addEventListener(type, handler);
  on("language", "click", language_Click);
  on("beta", "input", beta_Input);
  on("play", "click", play_Click);
  on("reverse", "click", reverse_Click);
  on("stop", "click", stop_Click);
  on("speed", "input", speed_Input);
  on("at", "input", at_Input);
  on("mode", "change", mode_Change);
  on("colour", "change", colour_Change);
  on("temperature", "input", temperature_Input);
  on("searchlight", "change", searchlight_Change);
  on("yaw", "change", turn_Change);
  on("pitch", "change", turn_Change);
  on("zoom", "input", turn_Change);
  for (const id of ["beta", "at", "temperature", "yaw", "pitch", "zoom"]) on(id, "change", slider_Change);
  on("scene", "change", scene_Change);
  on("file", "change", file_Change);
  for (const id of ["world-scale", "world-ahead", "world-move", "world-fit", "world-up", "world-turn"])
    on(id, "change", placement_Change);
  for (const id of ["world-edges", "world-crease"]) on(id, "change", edges_Change);
  on("reading-cancel", "click", readingCancel_Click);
  on("save-png", "click", savePng_Click);
  on("save-svg", "click", saveSvg_Click);
  on("copy-link", "click", copyLink_Click);
  canvas.addEventListener("keydown", view_KeyDown);
  canvas.addEventListener("dragover", (event) => event.preventDefault());
  canvas.addEventListener("drop", view_Drop);
  window.addEventListener("hashchange", readHash);
  document.addEventListener("visibilitychange", visibility_Change);
  new ResizeObserver(() => sizePicture()).observe($("stage"));
  for (const part of PARTS) part.connect?.();
}

connect();
buildControls();
view = core.parseView(location.hash, view);
if (window.matchMedia("(prefers-reduced-motion: reduce)").matches) view.play = false;
flyNamed();
applyTexts();
applyAll();
writeAddress();
paint();
requestFrame();

// What the lab's benchmark and tests read: the times of the frames drawn,
// and the view and the link the page holds.
window.orvaneLab = {
  ready: true,
  startTiming: () => {
    session.timing = { core: [], raster: [] };
    return session.timing;
  },
  firstPicture: () => session.firstPicture,
  linesDrawn: () => flight().linesDrawn(),
  // The legend's words as shown, in CSS pixels; null while there is no legend.
  legendFont: () => (session.legend?.shown ? session.legend.fontCss : null),
  worldSegments: () => (flight() === flying.sceneFlight ? 0 : flight().segmentCount()),
  viewHash: () => core.viewHash(view),
  // The free flight's numbers as the core has them, or null with a scene.
  traveller: () => (typeof flight().traveller === "function" ? flight().traveller() : null),
  link,
  // What flies, as "scene=tunnel", "world=city" or "file=mine.txt"; null while one is being read.
  flies: () => (flying.wanted === null ? flying.kind + "=" + flying.name : null),
  // The bytes of WebAssembly memory the page's module and the worlds' hold.
  memory: async () => ({
    page: core.HEAP8.length,
    worlds: flying.worlds ? (await flying.worlds.catch(() => null))?.core.HEAP8.length ?? 0 : 0,
  }),
};
