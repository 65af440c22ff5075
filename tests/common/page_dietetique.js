// Runs the script of the dietetic page as a browser would, over a minimal document, and prints what
// it computed and drew as JSON. Arguments: the page file (Windows-1252, as the program writes it), then
// optionally the number of guests the reader types (3 when absent).
"use strict";
const fs = require("fs");
const vm = require("vm");

// Windows-1252: bytes 0x80-0x9F are not Latin-1 (Node's own decoder treats them as Latin-1).
const CP1252 = [0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152,
                0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122,
                0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178];
const octets = fs.readFileSync(process.argv[2]);
let html = "";
for (const b of octets)
  html += String.fromCharCode(b >= 0x80 && b <= 0x9f ? CP1252[b - 0x80] : b);

const bloc = /<script type="text\/plain" id="donnees">([\s\S]*?)<\/script>/.exec(html);
if (!bloc)
  throw new Error("bloc de données absent");
const code = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]).join("\n");

// The guest field as a browser keeps it. A "number" field of a browser whose language is not French
// takes "," for a separator of thousands and drops it ("2,5" becomes "25"), and empties a text that is
// not a number; any other field keeps what was typed.
const champConvives = /<input\b[^>]*\bid="nbConvives"[^>]*>/.exec(html);
const typeChamp = champConvives && /\btype="([^"]*)"/.exec(champConvives[0]);
function valeurDuChamp(tape) {
  if (!typeChamp || typeChamp[1] !== "number")
    return tape;
  const t = tape.trim().replace(/,/g, "");
  return /^-?(\d+|\d*\.\d+)([eE][-+]?\d+)?$/.test(t) ? t : "";
}

const elements = {};
const doc = {
  getElementById(id) {
    if (!elements[id])
      elements[id] = { id, textContent: id === "donnees" ? bloc[1] : "", innerHTML: "", value: "", ecouteurs: [],
                       addEventListener(type, f) { this.ecouteurs.push(f); } };
    return elements[id];
  },
};
const contexte = vm.createContext({ document: doc });
vm.runInContext(code, contexte);

const sortie = { affichage: {}, apresSaisie: {} };
for (const id of ["recette", "tableau", "message", "partiel", "convivesInconnus", "nbConvives"])
  sortie.affichage[id] = id === "nbConvives" ? elements[id].value : (id === "tableau" ? elements[id].innerHTML
                                                                                      : elements[id].textContent);
sortie.resultat = contexte.calculeDietetique(contexte.lireParametres(bloc[1]));
// The reader types another number of guests: the third argument, 3 when there is none.
const saisie = process.argv.length > 3 ? process.argv[3] : "3";
const champ = elements.nbConvives;
champ.value = valeurDuChamp(saisie);
// What the page computed and drew for the typed value.
const dessins = champ.ecouteurs.map((f) => f());
sortie.apresSaisie.tableau = elements.tableau.innerHTML;
sortie.apresSaisie.resultat = dessins.length ? dessins[dessins.length - 1] : null;
process.stdout.write(JSON.stringify(sortie));
