// Renders every format of a ZPL file to PNG pictures with an independent
// renderer: render.cjs FILE WIDTH_MM HEIGHT_MM DOTS_PER_MM OUT_PREFIX
// writes OUT_PREFIX-1.png, OUT_PREFIX-2.png, ... and prints how many.
const { ready } = require("zpl-renderer-js");
const fs = require("fs");

(async () => {
  const [file, width, height, dpmm, prefix] = process.argv.slice(2);
  const { api } = await ready;
  const zpl = fs.readFileSync(file, "latin1");
  const pictures = await api.zplToBase64MultipleAsync(zpl, Number(width), Number(height), Number(dpmm));
  pictures.forEach((b64, i) => fs.writeFileSync(`${prefix}-${i + 1}.png`, Buffer.from(b64, "base64")));
  console.log(pictures.length);
})().catch((e) => {
  console.error(String(e));
  process.exit(1);
});
