#!/usr/bin/env python3
"""Reads an RTF file through unrtf (HTML output) and prints, in UTF-8:
line 1: the bold text, runs joined by "|";
then: the whole text, with line breaks as they come."""
import html.parser
import os
import subprocess
import sys
import tempfile


class Lecteur(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.gras = 0
        self.dans_corps = False
        self.texte = []
        self.runs_gras = []
        self.run = []

    def handle_starttag(self, tag, attrs):
        if tag == "body":
            self.dans_corps = True
        elif tag == "b":
            self.gras += 1
        elif tag == "br":
            self.texte.append("\n")

    def handle_endtag(self, tag):
        if tag == "b":
            self.gras -= 1
            if self.gras == 0 and self.run:
                self.runs_gras.append("".join(self.run).strip())
                self.run = []
        elif tag == "body":
            self.dans_corps = False

    def handle_data(self, data):
        if not self.dans_corps:
            return
        data = data.replace("\n", "")
        self.texte.append(data)
        if self.gras:
            self.run.append(data)


# unrtf writes the pictures it meets as files in its working folder: a folder of its own keeps them
# out of the tests' folder, where runs at the same time would write over each other.
with tempfile.TemporaryDirectory() as dossier:
    html_rtf = subprocess.run(["unrtf", "--html", os.path.abspath(sys.argv[1])], capture_output=True, check=True,
                              cwd=dossier).stdout
lecteur = Lecteur()
lecteur.feed(html_rtf.decode("utf-8", errors="replace"))
sortie = "|".join(lecteur.runs_gras) + "\n" + "".join(lecteur.texte).replace("\xa0", " ")
sys.stdout.buffer.write(sortie.encode("utf-8"))
