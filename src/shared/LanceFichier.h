// Launching documents, folders, web addresses and programs through the shell service.
#pragma once
#include <QString>

// Opens a document, folder or web address, or starts a program.
// - fichier: a path (between double quotes when it holds blanks), a command line "program arguments"
//   when parametres is empty, or a web address ("http://", "https://", "ftp://", "mailto:", "telnet://",
//   "news://", any case), which is always opened with "open" and never checked for existence.
// - verifieExistence: a missing file shows "Fichier " & path & " inexistant !" and gives false.
// - verbe: "open", "print" or "explore" for a document.
// - dossier: the working folder; "" = the file's own folder.
// - style: "1" minimized, "2" normal, "3" maximized, anything else hidden.
// - attendre: for a program, return only once it has ended; for a document a box says waiting is
//   not handled and the document is opened anyway.
// A program is a file whose extension is EXE, COM or PIF, or an executable file; it is started with
// the parameters as its arguments. Returns true only when the document really opened or the program
// really started; each refusal of the shell is told in a box.
bool LanceFichier(const QString &fichier, bool verifieExistence, const QString &verbe = QStringLiteral("open"),
                  const QString &parametres = QString(), const QString &dossier = QString(),
                  const QString &style = QStringLiteral("2"), bool attendre = false);

// Opens a document or folder with the user's application for it ("open", "print", "explore"), never
// starting it as a program, whatever its name or permissions: what comes from outside (a downloaded
// file) is only ever shown. fichier may stand between double quotes. With verifieExistence, a missing
// file shows "Fichier " & path & " inexistant !" and gives false. The shell's refusals are told as by
// LanceFichier. True when the document really opened.
bool OuvreDocument(const QString &fichier, bool verifieExistence, const QString &verbe = QStringLiteral("open"),
                   const QString &style = QStringLiteral("2"));

// Opens a web site in the browser: an http or https address; false, without a word, for anything else
// (the program has no site address of its own, so an empty one is the usual case).
bool OuvreSiteInternet(const QString &adresse);
