// A model opened with the files beside it, as a .gltf comes with its
// buffers: of the files chosen or dropped together, the one that flies, and
// the others, which go to the core's reader with it by their names. The
// reader finds a buffer among them alone, by its plain file name: never a
// file the user did not give, a path with "..", an absolute path or a URL.

const MODEL_NAME = /\.(obj|ply|stl|gltf|glb)$/i;

// [the file to fly, the files given with it]: a .gltf before any other
// model, a model before a scene file.
function modelAmong(files) {
  const all = [...files];
  const model = all.find((file) => /\.gltf$/i.test(file.name))
    ?? all.find((file) => MODEL_NAME.test(file.name)) ?? all[0];
  return [model, all.filter((file) => file !== model)];
}

// The files given with a model as the core takes them: their bytes by their names.
async function givenBytes(files) {
  const bytes = {};
  for (const file of files) bytes[file.name] = new Uint8Array(await file.arrayBuffer());
  return bytes;
}
