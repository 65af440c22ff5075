#include "sources/DossierDefaut.h"
#include "sources/DocumentsDossier.h"
#include "sources/FormesSansAccents.h"

#include "ingredients/AnalyseRecette.h"
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/Categories.h"
#include "recipes/ImportRecettes.h"
#include "recipes/MagasinRecettes.h"
#include "sources/BaseIngredientsSource.h"
#include "sources/IconesDossier.h"
#include "sources/TableIngredientsSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// Any box the program's routines would show while building is a fault of the sources.
class RepondeurConstruction : public RepondeurDialogues {
public:
    explicit RepondeurConstruction(QStringList &erreurs) : erreurs_(erreurs), precedent_(RepondeurDialoguesActuel()) {
        InstalleRepondeurDialogues(this);
    }
    ~RepondeurConstruction() override { InstalleRepondeurDialogues(precedent_); }
    ReponseMessage message(const DemandeDialogue &d) override {
        erreurs_.append(QStringLiteral("message : ") + d.texte);
        return ReponseMessage::Ok;
    }
    std::optional<QString> saisie(const DemandeDialogue &d) override {
        erreurs_.append(QStringLiteral("saisie demandée : ") + d.texte);
        return std::nullopt;
    }

private:
    QStringList &erreurs_;
    RepondeurDialogues *precedent_;
};

bool ecrit(const QString &chemin, const QByteArray &octets) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

// The text files of the sources are UTF-8 or Windows-1252 with LF or CR LF; the program reads
// Windows-1252 with CR LF.
bool convertitTexte(const QString &source, const QString &cible, QStringList &erreurs) {
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) {
        erreurs.append(QStringLiteral("illisible : ") + source);
        return false;
    }
    QString texte = Codec1252::decodeForeign(f.readAll());
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bool sansPerte = true;
    const QByteArray octets = Codec1252::encode(texte, &sansPerte);
    if (!sansPerte) {
        erreurs.append(QStringLiteral("caractère hors de Windows-1252 : ") + source);
        return false;
    }
    if (!ecrit(cible, octets)) {
        erreurs.append(QStringLiteral("impossible d'écrire ") + cible);
        return false;
    }
    return true;
}

bool estTexte(const QString &nom) {
    const QString s = QFileInfo(nom).suffix().toLower();
    return s == QStringLiteral("dat") || s == QStringLiteral("txt");
}

// Every file of the sources that is not transformed goes to the same place in the folder.
bool copieSources(const QDir &sources, const QDir &cible, QStringList &erreurs) {
    bool ok = true;
    QDirIterator it(sources.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString relatif = sources.relativeFilePath(chemin);
        if (relatif.startsWith(QStringLiteral("recettes/")) || relatif == QStringLiteral("ingredients.tsv") ||
            relatif.startsWith(DossierSourcesDocumentation + QLatin1Char('/')) ||
            relatif.compare(QStringLiteral("Admin.txt"), Qt::CaseInsensitive) == 0)
            continue;
        const QString destination = cible.filePath(relatif);
        QDir().mkpath(QFileInfo(destination).path());
        if (estTexte(relatif))
            ok = convertitTexte(chemin, destination, erreurs) && ok;
        else if (!QFile::copy(chemin, destination)) {
            erreurs.append(QStringLiteral("copie impossible : ") + relatif);
            ok = false;
        }
    }
    return ok;
}

QStringList lignesDe(const QString &chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return DecoupeLignesImport(f.readAll());
}

// The icon files the two lists name, drawn unless the sources brought a picture of that name.
bool dessineIcones(const QDir &cible, QStringList &erreurs) {
    QStringList fichiers;
    for (const QString &ligne : lignesDe(cible.filePath(QStringLiteral("Icones/ListeIconesParams.dat")))) {
        if (!ligne.isEmpty())
            fichiers << ligne.section(QLatin1Char('='), 1);
    }
    for (const QString &ligne : lignesDe(cible.filePath(QStringLiteral("Icones/ListeIconesPlats.dat")))) {
        const QString reste = ligne.section(QLatin1Char('='), 1);
        if (!ligne.isEmpty())
            fichiers << reste.section(QLatin1Char('#'), 0, 0) << reste.section(QLatin1Char('#'), 2, 2);
    }
    bool ok = true;
    for (const QString &nom : fichiers) {
        const QString chemin = cible.filePath(QStringLiteral("Icones/") + nom);
        if (nom.isEmpty()) {
            erreurs.append(QStringLiteral("liste d'icônes : nom de fichier vide"));
            ok = false;
        } else if (!QFile::exists(chemin) && !DessineIcone(nom).save(chemin, "PNG")) {
            erreurs.append(QStringLiteral("icône impossible à écrire : ") + nom);
            ok = false;
        }
    }
    return ok;
}

// The dish types as the import reads them: the names of the type list, keys "T-" and the line number.
QVector<TypePlatImport> typesPlats(const QDir &cible) {
    QVector<TypePlatImport> types;
    for (const QString &ligne : lignesDe(cible.filePath(QStringLiteral("Icones/ListeIconesPlats.dat")))) {
        if (types.size() == 15)
            break;
        types.append({ligne.section(QLatin1Char('='), 0, 0), QStringLiteral("T-%1").arg(types.size() + 1)});
    }
    return types;
}

// The recipes of data/recettes in file-name order, each analysed with the folder's own base and rule
// files, appended to the store.
bool ecritMagasin(const QDir &sources, const QDir &cible, QStringList &erreurs) {
    const QVector<TypePlatImport> types = typesPlats(cible);
    QVector<RecetteImportee> recettes;
    const QDir dossier(sources.filePath(QStringLiteral("recettes")));
    for (const QString &fichier : dossier.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const ResultatImport r = LitImportRecettes(dossier.filePath(fichier), ReglagesImport(), types);
        if (r.nbErreurs > 0) {
            erreurs.append(QStringLiteral("%1 : %2 type(s) de plat inconnu(s)").arg(fichier).arg(r.nbErreurs));
            return false;
        }
        recettes += r.recettes;
    }
    if (recettes.isEmpty()) {
        erreurs.append(QStringLiteral("aucune recette dans ") + dossier.path());
        return false;
    }
    if (!ecrit(CheminsFichiers.CheminRecettes, {}) || !ecrit(CheminsFichiers.CheminRecettes2, {})) {
        erreurs.append(QStringLiteral("magasin de recettes impossible à créer"));
        return false;
    }
    OublieCachesMagasin();
    NbRecettes = 0;
    LotAnalyse lot;
    for (const RecetteImportee &r : recettes) {
        const ResultatAnalyse analyse = lot.analyseTexteStocke(r.texte, OptionsAnalyse());
        EntreeRecette e;
        e.Titre = r.titre;
        e.CodesIngredients = analyse.codes;
        e.Categorie1 = r.categorie1;
        e.Categorie2 = r.categorie2;
        e.NbIngredientsRecette = QString::number(analyse.nbIngredients);
        e.TypePlat = r.numeroType();
        if (!AjouteRecetteMagasin(e, r.texte, false)) {
            erreurs.append(QStringLiteral("recette non enregistrée : ") + r.titre);
            return false;
        }
    }
    if (!EcritIndexCategories()) {
        erreurs.append(QStringLiteral("index des catégories non écrit"));
        return false;
    }
    OublieCachesMagasin();
    return true;
}

// What the build leaves behind that the program makes itself: the index caches, the report, the
// analysis log. The working folders stay, empty.
void retireFichiersDeTravail(const QDir &cible) {
    QDir tmp(cible.filePath(QStringLiteral("Tmp")));
    for (const QString &nom : tmp.entryList(QDir::Files | QDir::Hidden))
        tmp.remove(nom);
    for (const CheminRelatif &c : CheminsRelatifs()) {
        if (QString::fromLatin1(c.nom) == QStringLiteral("CheminLogAnalyse"))
            QFile::remove(CheminsFichiers.*c.membre);
    }
    QFile::remove(cible.filePath(QStringLiteral("Admin.txt")));
}

// The spellings without accents: synonyms added to the table, and rules appended to the folder's
// QTE-MotsARemplacer.dat, which is already in the program's encoding.
bool ajouteFormesSansAccents(const QDir &sources, const QDir &cible, TableIngredientsSource &table,
                             QStringList &erreurs) {
    MotsFrancais mots = MotsFrancais::lis(CheminMotsFrancais);
    if (mots.estVide()) {
        erreurs.append(QStringLiteral("liste de mots français illisible : ") + CheminMotsFrancais);
        return false;
    }
    mots.ajouteNomsDeLaBase(table);
    QStringList textesTermes;
    for (const char *nom : {"QTE-TermeUnite.dat", "QTE-TermeQte.dat", "QTE-TermeFractions.dat", "QTE-TermeDivers.dat"}) {
        QFile f(sources.filePath(QStringLiteral("Structure/") + QLatin1String(nom)));
        if (!f.open(QIODevice::ReadOnly)) {
            erreurs.append(QStringLiteral("illisible : ") + f.fileName());
            return false;
        }
        textesTermes.append(Codec1252::decodeForeign(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    const auto ajouteA = [&](const QString &nom, const std::function<QString(const QString &)> &lignes) {
        const QString chemin = cible.filePath(QStringLiteral("Structure/") + nom);
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) {
            erreurs.append(QStringLiteral("illisible : ") + chemin);
            return false;
        }
        QByteArray octets = f.readAll();
        f.close();
        if (!octets.isEmpty() && !octets.endsWith("\r\n"))
            octets += "\r\n";
        QString ajout = lignes(Codec1252::decodeForeign(octets));
        ajout.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        octets += Codec1252::encode(ajout);
        if (!ecrit(chemin, octets)) {
            erreurs.append(QStringLiteral("impossible d'écrire ") + chemin);
            return false;
        }
        return true;
    };
    if (!ajouteA(QStringLiteral("QTE-MotsARemplacer.dat"),
                 [&](const QString &) { return ReglesQuantiteSansAccents(textesTermes, table, mots); }) ||
        !ajouteA(QStringLiteral("RCT-MotsAEviter.dat"),
                 [&](const QString &texte) { return PhrasesProtegeesSansAccents(texte, mots); }))
        return false;
    AjouteSynonymesSansAccents(table, mots);
    return true;
}

}  // namespace

QStringList DossiersProgramme() {
    return {QStringLiteral("Tmp"),       QStringLiteral("Photos"), QStringLiteral("Recettes"),
            QStringLiteral("Parametres"), QStringLiteral("Structure"), QStringLiteral("Icones"),
            QStringLiteral("Cueillon")};
}

bool ConstruitDossierDefaut(const QString &sources, const QString &cible, QStringList &erreurs) {
    const QDir src(sources);
    if (!src.exists(QStringLiteral("ingredients.tsv"))) {
        erreurs.append(QStringLiteral("pas de sources dans ") + sources);
        return false;
    }
    QDir dossier(cible);
    if (dossier.exists() && !dossier.removeRecursively()) {
        erreurs.append(QStringLiteral("impossible de vider ") + cible);
        return false;
    }
    for (const QString &d : DossiersProgramme()) {
        if (!dossier.mkpath(d)) {
            erreurs.append(QStringLiteral("impossible de créer ") + dossier.filePath(d));
            return false;
        }
    }
    RepondeurConstruction repondeur(erreurs);
    if (!copieSources(src, dossier, erreurs) || !dessineIcones(dossier, erreurs)
        || !EcritDocumentsDossier(src, dossier, erreurs))
        return false;

    RemplitCheminsFichiers(dossier.absolutePath());
    TableIngredientsSource table = LitTableIngredients(src.filePath(QStringLiteral("ingredients.tsv")));
    if (!ajouteFormesSansAccents(src, dossier, table, erreurs))
        return false;
    const QHash<QString, int> categories =
        LitCodesCategories(src.filePath(QStringLiteral("Structure/ListeCategories.dat")));
    if (!EcritBaseIngredients(table, categories, CheminsFichiers.CheminIngredIndex, erreurs))
        return false;
    NbIngredients = 0;
    if (!InitialiseBaseIngredients() || !ecritMagasin(src, dossier, erreurs))
        return false;
    retireFichiersDeTravail(dossier);
    return erreurs.isEmpty();
}
