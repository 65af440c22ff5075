// Comments of recipes, in Recettes\Commentaire.dat: pairs of CR LF lines, the key (CRCdeChaine of the
// recipe's stored text without "[Perso]", 8 hexadecimal digits) then the comment on one line, "*"
// standing for each line break. Every rewrite goes through a work file renamed over the file.
#pragma once
#include <QHash>
#include <QString>

class TransactionMagasin;

// The comment of the first pair keyed `cle`; "" when none or when the file does not exist. Answered from
// an index of the file kept in memory, checked at each call against the file on disk (device, inode, size,
// modification time), so a change made by any other means is seen at the next call.
QString LitCommentaire(const QString &cle);
// Stores, replaces (every pair of that key, in place) or, with supprime, deletes the comment of the key;
// a key not present gets a pair at the end when the text is not empty. A missing file is created
// holding the one pair, whatever the text and the flag. Line breaks in the text are stored as "*".
// False (nothing written) when the text holds a character the file cannot store or the write failed.
bool EnregistreCommentaire(const QString &cle, const QString &texte, bool supprime);
// Gives every pair keyed `ancienne` the key `nouvelle` (when a recipe text changed). Nothing happens
// when the keys are equal or the file does not exist.
bool RecopieFichier(const QString &ancienne, const QString &nouvelle);
// Adds to a change of several files the comment file with every pair keyed by a key of `cles` given that
// key's value (an empty value drops the pair). Nothing is added when no pair changes or the file does
// not exist. False when the file cannot be read.
bool RecleCommentaires(TransactionMagasin &transaction, const QHash<QString, QString> &cles);

// Whether a comment file reads as whole pairs, each key line a key as the program writes them (8
// upper-case hexadecimal digits): a line end lost or added in the middle shifts every later pair, keys
// becoming comments. False when the file cannot be read.
bool CommentairesLisibles(const QString &chemin);

// The comment window's forms: each line break (CR LF, CR or LF) becomes "*" to be stored, and each "*"
// becomes CR LF to be shown.
QString CommentaireVersStockage(const QString &texteSaisi);
QString CommentaireVersAffichage(const QString &texteStocke);
