// Reads a model of one's own away from the page, so that a large one does
// not stop it: the file is read in pieces, its share read so far reported,
// and the model is then read by the worlds' module in a worker of its own,
// which hands the page the segments alone, or why the model was refused in
// each of the page's languages. Either step can be cancelled.
// This script rides beside the worlds' module and is added with it, only
// when a large model is opened; it needs that module's factory, whose text
// (one function holding its WebAssembly) becomes the worker's.
"use strict";

globalThis.orvaneModelReading = {
  // `given`: the files chosen with the model (a .gltf's buffers), read with
  // it and handed to the reader by their names.
  // progress(fraction, step): step is "file" while the bytes are read, then "model".
  read(file, edges, given, progress) {
    let cancelled = false;
    let worker = null;
    let stopReading = null;
    const cancel = () => {
      cancelled = true;
      if (worker) worker.terminate();
      if (stopReading) stopReading();
    };
    const done = (async () => {
      const files = [file, ...given];
      const total = Math.max(1, files.reduce((sum, f) => sum + f.size, 0));
      let readBefore = 0;
      progress(0, "file");
      const bytesOf = async (f) => {
        const bytes = new Uint8Array(f.size);
        const reader = f.stream().getReader();
        stopReading = () => reader.cancel();
        let at = 0;
        for (;;) {
          const { done: ended, value } = await reader.read();
          if (cancelled) return null;
          if (ended || at >= bytes.length) break; // a file grown since is read as far as it was
          bytes.set(value.subarray(0, bytes.length - at), at);
          at += value.length;
          progress(Math.min(1, (readBefore + at) / total), "file");
        }
        readBefore += f.size;
        return bytes;
      };
      const bytes = await bytesOf(file);
      const buffers = {};
      for (const f of given) {
        if (cancelled) break;
        buffers[f.name] = await bytesOf(f);
      }
      if (cancelled || bytes === null) return { cancelled: true };
      progress(0, "model");
      const source = "var _scriptDir;\nvar createOrvaneWorlds = " + globalThis.createOrvaneWorlds.toString() + ";\n" +
        "onmessage = async (event) => {\n" +
        "  const worlds = await createOrvaneWorlds();\n" +
        "  const { bytes, name, creases, degrees, given } = event.data;\n" +
        "  const read = worlds.readModel(bytes, name, creases, degrees, given);\n" +
        "  postMessage({ ok: read.ok, english: read.english, japanese: read.japanese, segments: read.segments },\n" +
        "    read.segments ? [read.segments.buffer] : []);\n" +
        "};\n";
      const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
      worker = new Worker(url);
      URL.revokeObjectURL(url);
      const answer = await new Promise((settled) => {
        worker.onmessage = (event) => settled(event.data);
        // The browser's own words when it gives them, in its language.
        worker.onerror = (event) => settled({ ok: false, english: event.message || "the worker failed",
                                              japanese: event.message || "読み込みの処理が止まりました" });
        worker.postMessage({ bytes, name: file.name, creases: edges.creases, degrees: edges.degrees, given: buffers },
          [bytes.buffer, ...Object.values(buffers).map((b) => b.buffer)]);
      });
      worker.terminate();
      return cancelled ? { cancelled: true } : answer;
    })();
    return { done, cancel };
  },
};
