// The help panel: what the page shows, its angles and factors with their
// formulas, the keys, and guided views into the shipped scenes and worlds.
// A guided view is an address the page already follows. Declarations only:
// lab.js connects it.

const HELP_TEXTS = {
  ja: {
    help: "ヘルプ",
    helpTitle: "このラボの見方",
    helpImages: "二つの絵",
    helpImagesText:
      "白い線は相対論的な絵: 光速に近い速さで +z に飛ぶ旅行者に実際に見える景色で、光行差のため前方に集まります。" +
      "黄色い線は非相対論的な絵: 同じ場所から止まって見た、ふつうの透視図です。",
    helpAngles: "角度と因子",
    helpTerms: [
      ["θ", "シーンの静止系で、光が来る方向と進行方向 (+z) のなす角"],
      ["θ′", "旅行者に見える角度: cos θ′ = (cos θ + β) / (1 + β cos θ)"],
      ["D", "ドップラー因子: D = γ (1 + β cos θ)、γ = 1 / √(1 − β²)。D > 1 は青方偏移"],
      ["T′", "見える温度: T′ = D T (温度 T の黒体は温度 D T の黒体に見えます)"],
    ],
    helpKeys: "キーと操作",
    helpKeyList: [
      ["← → ↑ ↓", "見回す (絵にフォーカスがあるとき)"],
      ["Home", "正面を見る"],
      ["Shift + ← → ↑ ↓", "プローブを動かして固定"],
      ["P", "プローブを固定 / 解除"],
      ["ドラッグ", "見回す (指でも)"],
      ["ホイール、二本指", "ズーム"],
    ],
    helpViews: "おすすめの眺め",
    presets: [
      ["β 0.8 のトンネル、二つの絵", "scene=tunnel&beta=0.8&at=600&mode=2&colour=plain"],
      ["β 0.9 で後ろを見る: 空は前に集まる", "scene=lattice&beta=0.9&at=1000&yaw=180&colour=plain"],
      ["ドップラー色の廊下", "scene=corridor&beta=0.6&at=300&colour=doppler&mode=0"],
      ["スペクトルとサーチライト", "scene=helix&beta=0.9&colour=spectrum&searchlight=1&mode=0"],
      ["街を抜ける", "world=city&beta=0.5&colour=doppler&mode=0"],
      ["リングステーション", "world=station&beta=0.7&yaw=20&pitch=-5&mode=0"],
    ],
  },
  en: {
    help: "Help",
    helpTitle: "Reading the lab",
    helpImages: "The two images",
    helpImagesText:
      "White: the relativistic image, what a traveller flying along +z close to the speed of light " +
      "sees, crowded forwards by the aberration of light. Yellow: the classical image, the ordinary " +
      "perspective from the same place at rest.",
    helpAngles: "Angles and factors",
    helpTerms: [
      ["θ", "the angle between the light's direction and the direction of travel (+z), in the scene's frame"],
      ["θ′", "the angle the traveller sees it at: cos θ′ = (cos θ + β) / (1 + β cos θ)"],
      ["D", "the Doppler factor: D = γ (1 + β cos θ), γ = 1 / √(1 − β²); D > 1 is blue-shifted"],
      ["T′", "the temperature seen: T′ = D T (a black body at T looks like one at D T)"],
    ],
    helpKeys: "Keys and gestures",
    helpKeyList: [
      ["← → ↑ ↓", "look round (while the picture has the focus)"],
      ["Home", "look ahead again"],
      ["Shift + ← → ↑ ↓", "move the probe, and pin it"],
      ["P", "pin or free the probe"],
      ["Drag", "look round (a finger too)"],
      ["Wheel, two fingers", "zoom"],
    ],
    helpViews: "Guided views",
    presets: [
      ["The tunnel at β 0.8, both images", "scene=tunnel&beta=0.8&at=600&mode=2&colour=plain"],
      ["Looking back at β 0.9: the sky has crowded forwards", "scene=lattice&beta=0.9&at=1000&yaw=180&colour=plain"],
      ["The corridor in Doppler colours", "scene=corridor&beta=0.6&at=300&colour=doppler&mode=0"],
      ["Spectrum with the searchlight", "scene=helix&beta=0.9&colour=spectrum&searchlight=1&mode=0"],
      ["Through the city", "world=city&beta=0.5&colour=doppler&mode=0"],
      ["The ring station", "world=station&beta=0.7&yaw=20&pitch=-5&mode=0"],
    ],
  },
};

function element(tag, content, attributes = {}) {
  const made = document.createElement(tag);
  Object.assign(made, attributes);
  if (content !== undefined) made.append(...[content].flat());
  return made;
}

const termList = (terms) =>
  element("dl", terms.flatMap(([term, meaning]) => [element("dt", term), element("dd", meaning)]));

function fillHelp() {
  const views = text("presets").map(([name, hash]) => {
    const button = element("button", name, { type: "button" });
    button.dataset.view = hash;
    return element("li", button);
  });
  $("help").replaceChildren(
    element("h2", text("helpTitle")),
    element("h3", text("helpImages")), element("p", text("helpImagesText")),
    element("h3", text("helpAngles")), termList(text("helpTerms")),
    element("h3", text("helpKeys")), termList(text("helpKeyList")),
    element("h3", text("helpViews")), element("ul", views, { className: "views" }),
  );
}

function showHelp(shown) {
  $("help").hidden = !shown;
  $("help-toggle").setAttribute("aria-expanded", String(shown));
  if (shown) $("help").scrollIntoView({ block: "nearest" });
}

// A guided view is the address of that view: the page follows it as any
// address, paused or flying as the address says.
function help_Click(event) {
  const hash = event.target.closest("button")?.dataset.view;
  if (hash) location.hash = hash;
}

const helpPart = {
  texts: HELP_TEXTS,
  connect() {
    $("help-toggle").addEventListener("click", () => showHelp($("help").hidden));
    $("help").addEventListener("click", help_Click);
  },
  applyTexts: fillHelp,
};
